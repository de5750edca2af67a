// Device facts from the device profile, the system's interfaces and machine id, and the
// idle timer on top of SDL's screen saver switch.
#include "host/DeviceInfo.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cctype>
#include <fstream>

#include "host/Device.h"

namespace host {

namespace {

struct MachineOfProfile
{
    const char* profile;
    const char* machine;
};

// The hardware each built-in profile stands for.
const MachineOfProfile kMachines[] = {
    {"iphone", "iPhone6,1"}, {"iphone4", "iPhone3,1"}, {"iphone3gs", "iPhone2,1"},
    {"ipad", "iPad3,4"},     {"ipad2", "iPad2,1"},
};

bool g_idleTimerDisabled = false;

// 32 hexadecimal digits from the first line of the file, or the empty text.
std::string readMachineId(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::string digits;
    for (char c : line) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::string();
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return digits.size() == 32 ? digits : std::string();
}

} // namespace

std::string DeviceInfo::machineName()
{
    const std::string& profile = Device::current().name;
    for (const auto& entry : kMachines) {
        if (profile == entry.profile)
            return entry.machine;
    }
    return profile;
}

std::vector<NetworkInterface> DeviceInfo::networkInterfaces()
{
    std::vector<NetworkInterface> interfaces;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkInterface interface;
        interface.name = entry->ifa_name ? entry->ifa_name : "";
        interface.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        const size_t length = link->sll_halen < sizeof(link->sll_addr) ? link->sll_halen : sizeof(link->sll_addr);
        interface.address.assign(link->sll_addr, link->sll_addr + length);
        interfaces.push_back(std::move(interface));
    }
    freeifaddrs(list);
    return interfaces;
}

std::string DeviceInfo::advertisingIdentifier()
{
    std::string digits = readMachineId("/etc/machine-id");
    if (digits.empty())
        digits = readMachineId("/var/lib/dbus/machine-id");
    if (digits.empty())
        digits.assign(32, '0');
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) +
           "-" + digits.substr(20);
}

// Before video starts the choice goes to SDL as a hint; once it runs, to the screen saver.
void DeviceInfo::setIdleTimerDisabled(bool disabled)
{
    g_idleTimerDisabled = disabled;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, disabled ? "0" : "1");
        return;
    }
    if (disabled)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool DeviceInfo::isIdleTimerDisabled()
{
    return g_idleTimerDisabled;
}

} // namespace host
