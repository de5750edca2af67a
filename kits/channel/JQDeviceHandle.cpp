// JQDeviceHandle over the host's device facts.
#include "kits/channel/JQDeviceHandle.h"

#include "host/DeviceFacts.h"

#include <atomic>
#include <cstdlib>

namespace {

// Atomic, so the setter and the readers may run on different threads.
std::atomic<bool> s_onlyPhone{false};

} // namespace

void JQDeviceHandle::setOnlySupportIPhone(bool onlyPhone)
{
    s_onlyPhone = onlyPhone;
}

int JQDeviceHandle::deviceType()
{
    if (s_onlyPhone)
        return kPhone;
    // Only the first four characters are compared; a shorter model name simply does not match.
    return host::DeviceFacts::model().compare(0, 4, "iPad") == 0 ? kTablet : kPhone;
}

// Text that does not begin with a number reads as 0 and gives false.
bool JQDeviceHandle::isiOS7orLater()
{
    // Read as a floating-point number, as the platform reads a version text: "10.0" is 10.
    return std::strtod(host::DeviceFacts::systemVersion().c_str(), nullptr) >= 7.0;
}

std::string JQDeviceHandle::chinaCNC()
{
    // Only the network code is looked at, not the country; an empty code gives "".
    const std::string code = host::DeviceFacts::mobileNetworkCode();
    if (code == "01" || code == "06")
        return "CU";
    if (code == "00" || code == "02" || code == "07")
        return "CMCC";
    if (code == "03" || code == "05")
        return "CT";
    if (code == "20")
        return "CTT";
    return "";
}

std::string JQDeviceHandle::newtworkType()
{
    static const char* const kNames[] = {"2g", "3g", "4g", "lte", "wifi"};
    const int value = host::DeviceFacts::dataNetworkType();
    // Value 1 gives "2g" and 5 gives "wifi"; 0, negatives and anything above 5 give "0".
    return value >= 1 && value <= 5 ? kNames[value - 1] : "0";
}

bool JQDeviceHandle::isJailBroken()
{
    return host::DeviceFacts::isJailbroken();
}
