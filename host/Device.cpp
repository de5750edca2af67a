// The built-in device profiles and the current choice.
#include "host/Device.h"

namespace host {

namespace {
// Holds five fixed profiles in a function-local static table built on first use, with g_current
// indexing it. The index starts at 0, so "iphone" is current until select finds another name by
// exact, linear comparison.
const std::vector<DeviceProfile>& table()
{
    // Bounds in points; pixels = bounds × scale.
    static const std::vector<DeviceProfile> profiles = {
        {"iphone", 320, 568, 2, Idiom::Phone, "7.0"},    // 640 × 1136
        {"iphone4", 320, 480, 2, Idiom::Phone, "6.1"},   // 640 × 960
        {"iphone3gs", 320, 480, 1, Idiom::Phone, "5.1"}, // 320 × 480
        {"ipad", 768, 1024, 2, Idiom::Pad, "7.0"},       // 1536 × 2048
        {"ipad2", 768, 1024, 1, Idiom::Pad, "6.1"},      // 768 × 1024
    };
    return profiles;
}

// Only select writes this, and only with an index it found, so current() stays in range.
size_t g_current = 0;
}  // namespace

const DeviceProfile& Device::current()
{
    return table()[g_current];
}

bool Device::select(const std::string& name)
{
    const auto& profiles = table();
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].name == name) {
            g_current = i;
            return true;
        }
    }
    return false;
}

const std::vector<DeviceProfile>& Device::profiles()
{
    return table();
}

}  // namespace host
