// What the host tells about the device's hardware and network beyond its screen profile: the
// model name and system version, the subscriber's carrier, the status bar's data network indicator, whether the
// network is reachable, and whether the system is jailbroken. A desktop has no telephony and
// no status bar, so these are facts the host states (tests and runs set them); they default to
// the current device profile's model and version, no carrier, a wifi indicator, reachable, not jailbroken.
// Any thread.
#pragma once

#include <string>

namespace host {

class DeviceFacts
{
  public:
    struct Values
    {
        std::string model;             // "iPhone", "iPad"; empty: from the current device profile
        std::string systemVersion;     // "7.0.4"; empty: the current device profile's
        std::string mobileNetworkCode; // the carrier's network code; empty: no carrier or no code
        int dataNetworkType = 5;       // the status bar's indicator value; kNoIndicator: none shown
        bool reachable = true;
        bool jailbroken = false;
    };
    static constexpr int kNoIndicator = -1;

    // "iPad" on a tablet profile, "iPhone" otherwise, unless a model was set.
    static std::string model();
    static std::string systemVersion();
    static std::string mobileNetworkCode();
    static int dataNetworkType();
    static bool isReachable();
    static bool isJailbroken();

    static void set(const Values& values);
    static Values get();
    // Back to the defaults.
    static void reset();
};

} // namespace host
