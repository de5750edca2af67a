// Small platform services: the time source, the message box and the screen density.
#pragma once
#include <cstdint>

namespace host {
struct DeviceProfile;
}

namespace engine {

struct cc_timeval {
    int32_t tv_sec;   // seconds
    int32_t tv_usec;  // microseconds
};

// Fills the record (when not null) with the current time from host::Clock; the zone is
// ignored. Always returns 0.
int ccGetTimeOfDay(cc_timeval* record, void* zone = nullptr);

// Logs the message and shows it in a non-blocking box when a window can be shown; either
// text may be null.
void CCMessageBox(const char* message, const char* title);

class CCDeviceInfo {
public:
    // Screen density in dots per inch of the current device, computed on the first call
    // and cached.
    static int screenDPI();
    // (int)(scale × base), base 132 for a pad, 163 for a phone.
    static int densityOf(const host::DeviceProfile& device);
};

}  // namespace engine
