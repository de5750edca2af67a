// The accelerometer stand-in and the status-bar orientation.
#include "host/Accelerometer.h"

#include "host/Clock.h"

namespace host {

namespace {
InterfaceOrientation g_orientation = InterfaceOrientation::Portrait;
}

Accelerometer& Accelerometer::shared()
{
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::inject(double x, double y, double z)
{
    if (!listener_)
        return;
    AccelerometerReading reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    reading.timestamp = static_cast<double>(Clock::nowMicros()) / 1e6;
    listener_->didAccelerate(reading);
}

InterfaceOrientation statusBarOrientation()
{
    return g_orientation;
}

void setStatusBarOrientation(InterfaceOrientation orientation)
{
    g_orientation = orientation;
}

} // namespace host
