// The device facts the host states (see DeviceFacts.h).
#include "host/DeviceFacts.h"

#include "host/Device.h"

#include <mutex>

namespace host {

namespace {

// Keeps one Values record in a function-local static behind a function-local mutex, so any thread
// may set or read it. Each getter copies the whole record through get(), so a reader never sees
// half of a concurrent set. model and systemVersion fill an empty field from the current device
// profile at read time, so selecting another profile changes them unless they were set.
std::mutex& factsMutex()
{
    static std::mutex mutex;
    return mutex;
}

DeviceFacts::Values& facts()
{
    static DeviceFacts::Values values;
    return values;
}

} // namespace

std::string DeviceFacts::model()
{
    std::string model = get().model;
    if (model.empty())
        model = Device::current().idiom == Idiom::Pad ? "iPad" : "iPhone";
    return model;
}

std::string DeviceFacts::systemVersion()
{
    std::string version = get().systemVersion;
    if (version.empty())
        version = Device::current().systemVersion;
    return version;
}

std::string DeviceFacts::mobileNetworkCode()
{
    return get().mobileNetworkCode;
}

int DeviceFacts::dataNetworkType()
{
    return get().dataNetworkType;
}

bool DeviceFacts::isReachable()
{
    return get().reachable;
}

bool DeviceFacts::isJailbroken()
{
    return get().jailbroken;
}

void DeviceFacts::set(const Values& values)
{
    std::lock_guard<std::mutex> lock(factsMutex());
    facts() = values;
}

DeviceFacts::Values DeviceFacts::get()
{
    std::lock_guard<std::mutex> lock(factsMutex());
    return facts();
}

void DeviceFacts::reset()
{
    set(Values());
}

} // namespace host
