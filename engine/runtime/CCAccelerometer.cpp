// CCAccelerometerBridge: forwards to the platform's accelerometer dispatcher.
#include "engine/runtime/CCAccelerometer.h"

#include "engine/platform/ios/AccelerometerDispatcher.h"

namespace engine {

void CCAccelerometerBridge::attachDelegate(CCAccelerometerDelegate* delegate)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

void CCAccelerometerBridge::setUpdateInterval(float seconds)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(seconds);
}

} // namespace engine
