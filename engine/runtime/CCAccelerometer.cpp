// CCAccelerometerBridge: forwards to the platform's accelerometer dispatcher.
#include "engine/runtime/CCAccelerometer.h"

#include "engine/platform/ios/AccelerometerDispatcher.h"

namespace engine {

// Clears the dispatcher only when it still points at this object, so destroying a delegate that
// was already replaced leaves the newer one attached.
CCAccelerometerDelegate::~CCAccelerometerDelegate()
{
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    if (dispatcher->delegate_() == this)
        dispatcher->addDelegate(nullptr);
}

void CCAccelerometerBridge::attachDelegate(CCAccelerometerDelegate* delegate)
{
    // Passing null here is also how a delegate is detached, which is the path the destructor above
    // takes.
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

void CCAccelerometerBridge::setUpdateInterval(float seconds)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(seconds);
}

} // namespace engine
