// What the host tells about the device beyond its screen: the machine name of the current
// device profile, the hardware addresses of the network interfaces, the advertising
// identifier, and the idle timer (screen dimming) of the running application.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// One network interface with a link-level address.
struct NetworkInterface
{
    std::string name;
    bool loopback = false;
    std::vector<uint8_t> address; // link-level (hardware) address bytes
};

class DeviceInfo
{
  public:
    // The machine identifier of the current device profile ("iPhone6,1"); the profile's
    // name for a profile without one.
    static std::string machineName();

    // The interfaces that have a link-level address, in the system's order.
    static std::vector<NetworkInterface> networkInterfaces();

    // A stable identifier of this machine in UUID text form (36 characters, upper case),
    // derived from the system's machine id; all zeros when there is none, as the platform
    // reports when advertising tracking is limited.
    static std::string advertisingIdentifier();

    // Disabling the idle timer keeps the screen from blanking while the application runs.
    static void setIdleTimerDisabled(bool disabled);
    static bool isIdleTimerDisabled();
};

} // namespace host
