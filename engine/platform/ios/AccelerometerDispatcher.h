// AccelerometerDispatcher: the platform side of the accelerometer. It listens to the device's
// accelerometer while an engine delegate is set and hands each reading to it, rotated to the
// status bar's interface orientation.
#pragma once

#include "engine/runtime/CCAccelerometer.h"
#include "host/Accelerometer.h"

namespace engine {

class AccelerometerDispatcher : public host::AccelerometerListener
{
  public:
    // The shared dispatcher, created on first use and kept for the rest of the process.
    static AccelerometerDispatcher* sharedAccelerometerDispather();
    ~AccelerometerDispatcher() override;

    // The device's accelerometer reports here while the delegate is not null.
    void addDelegate(CCAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float seconds);
    void didAccelerate(const host::AccelerometerReading& reading) override;

    CCAccelerometerDelegate* delegate_() const { return m_delegate; }
    void setDelegate_(CCAccelerometerDelegate* delegate) { m_delegate = delegate; }
    CCAcceleration* acceleration_() { return &m_acceleration; }

  private:
    AccelerometerDispatcher() = default;

    CCAccelerometerDelegate* m_delegate = nullptr; // not retained
    CCAcceleration m_acceleration;
};

} // namespace engine
