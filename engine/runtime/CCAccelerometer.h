// The engine side of the accelerometer: the reading record, the delegate interface and the
// bridge the director owns, which hands the one delegate to the platform's accelerometer
// dispatcher. Readings arrive rotated to the interface orientation.
#pragma once

namespace engine {

// One reading: x, y, z in units of g, timestamp in seconds as the platform reports it.
struct CCAcceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// The dispatcher does not hold its delegate: a delegate that goes while attached detaches
// itself, whatever left it attached.
class CCAccelerometerDelegate
{
  public:
    virtual ~CCAccelerometerDelegate();
    // The same record every time; copy what must outlive the call.
    virtual void onAcceleration(CCAcceleration* acceleration) = 0;
};

// Owned and deleted by the director; not reference counted.
class CCAccelerometerBridge
{
  public:
    CCAccelerometerBridge() = default;
    ~CCAccelerometerBridge() = default;

    // The delegate replaces the previous one (not retained); null stops the readings.
    void attachDelegate(CCAccelerometerDelegate* delegate);
    void setUpdateInterval(float seconds);
};

} // namespace engine
