// Time source, message box and screen density.
#include "engine/platform/ios/CCCommon.h"

#include "engine/base/CCLog.h"
#include "host/Clock.h"
#include "host/Device.h"
#include "host/MessageBox.h"

namespace engine {

int ccGetTimeOfDay(cc_timeval* record, void* /*zone*/)
{
    // A null record is allowed; the call still returns 0.
    if (record) {
        const host::TimeValue now = host::Clock::now();
        record->tv_sec = now.seconds;
        record->tv_usec = now.microseconds;
    }
    return 0;
}

void CCMessageBox(const char* message, const char* title)
{
    const std::string titleText = title ? title : "";
    const std::string messageText = message ? message : "";
    // The text is logged before the box is shown, so it is recorded even when no window can
    // appear.
    if (titleText.empty())
        CCLogMessage("%s", messageText.c_str());
    else
        CCLogMessage("%s: %s", titleText.c_str(), messageText.c_str());
    host::showMessageBox(titleText, messageText);
}

int CCDeviceInfo::densityOf(const host::DeviceProfile& device)
{
    // Example: a phone at scale 2.0 gives (int)(2.0 × 163) = 326, and a pad at scale 2.0 gives
    // 264.
    const float base = device.idiom == host::Idiom::Pad ? 132.0f : 163.0f;
    return static_cast<int>(device.scale * base);
}

int CCDeviceInfo::screenDPI()
{
    // The -1 marks "not computed yet". Later calls return the first value, so a device change
    // after that is not seen.
    static int dpi = -1;
    if (dpi < 0)
        dpi = densityOf(host::Device::current());
    return dpi;
}

}  // namespace engine
