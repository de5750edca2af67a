// The engine side of the accelerometer: the reading record, the delegate interface and the
// bridge object the director owns. Forwarding readings to a delegate arrives with the
// platform's accelerometer dispatcher.
#pragma once

namespace engine {

// One reading: x, y, z in units of g, timestamp in seconds as the platform reports it.
struct CCAcceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class CCAccelerometerDelegate {
public:
    virtual ~CCAccelerometerDelegate() {}
    virtual void onAcceleration(CCAcceleration* acceleration) = 0;
};

// Owned and deleted by the director; not reference counted.
class CCAccelerometerBridge {
public:
    CCAccelerometerBridge() = default;
    ~CCAccelerometerBridge() = default;
};

}  // namespace engine
