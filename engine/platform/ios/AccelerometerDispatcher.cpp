// AccelerometerDispatcher: see the header.
#include "engine/platform/ios/AccelerometerDispatcher.h"

namespace engine {

// The dispatcher is made with new on the first call and kept in a function-local static, so every
// later call returns the same object and nothing here deletes it.
AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather()
{
    static AccelerometerDispatcher* dispatcher = new AccelerometerDispatcher();
    return dispatcher;
}

AccelerometerDispatcher::~AccelerometerDispatcher()
{
    // The listener is cleared only when it is still this dispatcher, so a listener set by other
    // code is left in place.
    if (host::Accelerometer::shared().listener() == this)
        host::Accelerometer::shared().setListener(nullptr);
}

void AccelerometerDispatcher::addDelegate(CCAccelerometerDelegate* delegate)
{
    m_delegate = delegate;
    // A null delegate also takes the dispatcher off the device, so readings stop until a delegate
    // is set again; the delegate is not retained.
    host::Accelerometer::shared().setListener(delegate ? this : nullptr);
}

void AccelerometerDispatcher::setAccelerometerInterval(float seconds)
{
    host::Accelerometer::shared().setUpdateInterval(seconds);
}

void AccelerometerDispatcher::didAccelerate(const host::AccelerometerReading& reading)
{
    if (!m_delegate)
        return;
    m_acceleration.x = reading.x;
    m_acceleration.y = reading.y;
    m_acceleration.z = reading.z;
    m_acceleration.timestamp = reading.timestamp;
    const double x0 = reading.x;
    // Device axes are turned to the screen's: for LandscapeRight a reading (0.5, 0.2) gives (-0.2,
    // 0.5). Portrait and any other orientation keep the device's x and y; z and the timestamp are
    // never changed.
    switch (host::statusBarOrientation()) {
    case host::InterfaceOrientation::PortraitUpsideDown:
        m_acceleration.x = -reading.y;
        m_acceleration.y = -x0;
        break;
    case host::InterfaceOrientation::LandscapeRight:
        m_acceleration.x = -reading.y;
        m_acceleration.y = x0;
        break;
    case host::InterfaceOrientation::LandscapeLeft:
        m_acceleration.x = reading.y;
        m_acceleration.y = -x0;
        break;
    default:
        break;
    }
    // The delegate gets a pointer to the dispatcher's own record, which the next reading
    // overwrites.
    m_delegate->onAcceleration(&m_acceleration);
}

} // namespace engine
