// Device profiles: the main screen (bounds in points, scale), the device idiom and the system
// version that the platform layer reports. One profile is current; "iphone" by default.
#pragma once
#include <string>
#include <vector>

namespace host {

enum class Idiom { Phone = 0, Pad = 1 };

struct DeviceProfile {
    std::string name;
    float boundsWidth;   // points
    float boundsHeight;  // points
    float scale;         // pixels per point
    Idiom idiom;
    std::string systemVersion;

    int pixelWidth() const { return static_cast<int>(boundsWidth * scale); }
    int pixelHeight() const { return static_cast<int>(boundsHeight * scale); }
};

class Device {
public:
    static const DeviceProfile& current();
    // Makes the named profile current; false (and no change) for an unknown name.
    static bool select(const std::string& name);
    static const std::vector<DeviceProfile>& profiles();
};

}  // namespace host
