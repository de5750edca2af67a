// The channel kit's device questions: phone or tablet layout, iOS 7 or later, the carrier,
// the data network kind and the jailbreak state. Class operations; the only state is the
// process-wide phone-only flag.
#pragma once

#include <string>

class JQDeviceHandle
{
  public:
    enum DeviceKind { kPhone = 1, kTablet = 2 };

    // While set, the kit lays itself out as on a phone even on a tablet.
    static void setOnlySupportIPhone(bool onlyPhone);
    // kPhone while phone-only; else kTablet when the model name begins with "iPad".
    static int deviceType();
    // The system version read as a number (so "10.0" counts) is 7 or more.
    static bool isiOS7orLater();
    // "CU", "CMCC", "CT", "CTT" from the carrier's network code; "" for any other or none.
    static std::string chinaCNC();
    // "2g", "3g", "4g", "lte", "wifi" from the status bar's data network value; "0" otherwise.
    static std::string newtworkType();
    static bool isJailBroken();
};
