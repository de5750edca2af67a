// The accelerometer stand-in and the status-bar orientation.
#include "host/Accelerometer.h"

#include "host/Clock.h"
#include "host/NotificationCenter.h"

namespace host {

namespace {
// The start values of a full-screen portrait application: portrait, and no status bar.
InterfaceOrientation g_orientation = InterfaceOrientation::Portrait;
float g_statusBarThickness = 0.0f;
} // namespace

Accelerometer& Accelerometer::shared()
{
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::inject(double x, double y, double z)
{
    // With no listener set, the reading is dropped, not kept for later.
    if (!listener_)
        return;
    AccelerometerReading reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    // The host clock counts microseconds; dividing by 1e6 gives seconds, so 2,500,000 µs becomes
    // 2.5.
    reading.timestamp = static_cast<double>(Clock::nowMicros()) / 1e6;
    listener_->didAccelerate(reading);
}

InterfaceOrientation statusBarOrientation()
{
    return g_orientation;
}

void setStatusBarOrientation(InterfaceOrientation orientation)
{
    // Setting the current orientation again posts nothing, so observers only hear real changes.
    if (orientation == g_orientation)
        return;
    g_orientation = orientation;
    NotificationCenter::post(kDidChangeStatusBarOrientationNotification);
}

float statusBarThickness()
{
    return g_statusBarThickness;
}

void setStatusBarThickness(float points)
{
    // Same rule as the orientation: an unchanged thickness posts no frame notification.
    if (points == g_statusBarThickness)
        return;
    g_statusBarThickness = points;
    NotificationCenter::post(kDidChangeStatusBarFrameNotification);
}

} // namespace host
