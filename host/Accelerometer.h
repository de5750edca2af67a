// The device's accelerometer stand-in: one listener at a time hears readings, which come from
// inject() (tests, or keys of the window's input handling). The update interval is kept for
// whoever asks; readings arrive when injected.
#pragma once

namespace host {

// x, y, z in units of g (device axes, portrait), timestamp in seconds of the host clock.
struct AccelerometerReading
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class AccelerometerListener
{
  public:
    virtual ~AccelerometerListener() = default;
    virtual void didAccelerate(const AccelerometerReading& reading) = 0;
};

class Accelerometer
{
  public:
    static Accelerometer& shared();

    // Null stops the readings.
    void setListener(AccelerometerListener* listener) { listener_ = listener; }
    AccelerometerListener* listener() const { return listener_; }
    void setUpdateInterval(double seconds) { interval_ = seconds; }
    double updateInterval() const { return interval_; }

    // Delivers one reading, stamped with the current host clock time, to the listener.
    void inject(double x, double y, double z);

  private:
    AccelerometerListener* listener_ = nullptr;
    double interval_ = 0.0;
};

// The interface orientation the status bar reports (values as the platform numbers them).
enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

InterfaceOrientation statusBarOrientation();
// The application is portrait only; tests turn it to check the orientation-dependent paths.
// A change posts kDidChangeStatusBarOrientationNotification.
void setStatusBarOrientation(InterfaceOrientation orientation);

// The status bar's thickness in points: its frame's height in portrait, its width in
// landscape; 0 (the default) while hidden, as the game's full-screen window has it. A change
// posts kDidChangeStatusBarFrameNotification.
float statusBarThickness();
void setStatusBarThickness(float points);

constexpr const char* kDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";
constexpr const char* kDidChangeStatusBarFrameNotification = "UIApplicationDidChangeStatusBarFrameNotification";

} // namespace host
