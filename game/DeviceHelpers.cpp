// Device helpers on top of the host's device information.
#include "game/DeviceHelpers.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "host/Device.h"

namespace {
const char kHiddenAddress[] = "020000000000";
constexpr size_t kAddressBytes = 6;

// Usable means not loopback, exactly six address bytes, and at least one non-zero byte.
bool usable(const host::NetworkInterface& interface)
{
    if (interface.loopback || interface.address.size() != kAddressBytes)
        return false;
    for (uint8_t byte : interface.address) {
        if (byte != 0)
            return true;
    }
    return false;
}
} // namespace

void setKeepScreenOn()
{
    host::DeviceInfo::setIdleTimerDisabled(true);
}

std::string getPhoneModel()
{
    const std::string model = "iPhone/" + host::DeviceInfo::machineName();
    engine::CCLogMessage("phoneModel is : %s", model.c_str());
    return model;
}

std::string getMacAddress()
{
    return deviceAddressOf(host::DeviceInfo::networkInterfaces(), host::Device::current().systemVersion,
                           host::DeviceInfo::advertisingIdentifier());
}

std::string deviceAddressOf(const std::vector<host::NetworkInterface>& interfaces, const std::string& systemVersion,
                            const std::string& advertisingIdentifier)
{
    // Only the first usable interface decides the result, as every path after the check returns.
    for (const auto& interface : interfaces) {
        if (!usable(interface))
            continue;
        const std::vector<uint8_t>& a = interface.address;
        // Twelve hexadecimal digits plus the terminating null.
        char text[13];
        std::snprintf(text, sizeof(text), "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        // A real address is returned as its text, e.g. bytes 1, 35, 69, 103, 137, 171 give
        // "0123456789AB".
        if (kHiddenAddress != std::string(text))
            return text;
        // For the fixed address, atof reads the leading number of the version: "6.1" gives 6.1 and
        // the identifier, "5.1" the empty text.
        return std::atof(systemVersion.c_str()) >= 6 ? advertisingIdentifier : std::string();
    }
    // Reached only when no interface is usable, an empty list included; the identifier is then
    // returned whatever the system version.
    std::fprintf(stderr, "Error: if_nametoindex error\n");
    return advertisingIdentifier;
}
