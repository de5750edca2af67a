// ZAVAZ: the channel kit's facade.
#include "kits/channel/ZAVAZ.h"

#include <mutex>

#include "host/NotificationCenter.h"
#include "kits/channel/JQCountTXZlog.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQStatisticalReport.h"

namespace {

std::mutex delegateMutex;
// Only a weak reference is kept, so the kit never keeps the game's delegate alive. The mutex
// guards every read and write of it.
std::weak_ptr<ZAVAZDelegate> currentDelegate;

} // namespace

ZAVAZ& ZAVAZ::instance()
{
    // The facade is made on the first call and kept for the life of the process. The start
    // reports, the observers and the installer cleanup therefore run only once.
    static ZAVAZ* facade = nullptr;
    if (!facade) {
        facade = new ZAVAZ;
        JQCountTXZlog::countTXZLog();
        JQCountTXZlog::reportTimespanOfRunning();
        facade->foregroundObserver_ =
            host::NotificationCenter::addObserver(host::kWillEnterForegroundNotification, [] { instance().willEnterForeground(); });
        facade->backgroundObserver_ =
            host::NotificationCenter::addObserver(host::kDidEnterBackgroundNotification, [] { instance().didEnterBackground(); });
        JQStatisticalReport::initReport("0");
        JQCountTXZlog::deleteIPA();
    }
    return *facade;
}

ZAVAZ::ZAVAZ() = default;

ZAVAZ::~ZAVAZ()
{
    host::NotificationCenter::removeObserver(foregroundObserver_);
    host::NotificationCenter::removeObserver(backgroundObserver_);
}

void ZAVAZ::setSdkdelegate(const std::shared_ptr<ZAVAZDelegate>& delegate)
{
    std::lock_guard<std::mutex> lock(delegateMutex);
    currentDelegate = delegate;
}

std::shared_ptr<ZAVAZDelegate> ZAVAZ::delegate()
{
    std::lock_guard<std::mutex> lock(delegateMutex);
    // This returns null once the game has released its delegate, and every caller checks for that.
    return currentDelegate.lock();
}

ZAVAZHandle& ZAVAZ::SDKHandle()
{
    // The handler is made lazily. Its constructor sets up the kit's database on the first
    // SDKHandle call.
    if (!handle_)
        handle_ = std::make_shared<ZAVAZHandle>();
    return *handle_;
}

void ZAVAZ::setOnlySupportIPhone(bool onlyPhone)
{
    JQDeviceHandle::setOnlySupportIPhone(onlyPhone);
}

void ZAVAZ::willEnterForeground()
{
    JQCountTXZlog::reportTimespanOfRunning();
}

void ZAVAZ::didEnterBackground()
{
    JQCountTXZlog::recordBackTime();
}
