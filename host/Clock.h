// The time source behind the engine's ccGetTimeOfDay: the system's wall clock by default,
// or a manual clock that tests and headless runs set and advance exactly.
#pragma once
#include <cstdint>

namespace host {

// A point in time as the engine sees it: whole seconds and microseconds (0..999999).
struct TimeValue {
    int32_t seconds = 0;
    int32_t microseconds = 0;
};

class Clock {
public:
    // The current time: the system time, or the manual clock while it is in use.
    static TimeValue now();
    static int64_t nowMicros();

    // Switches to the manual clock, starting at the given time (microseconds).
    static void useManual(int64_t startMicros = 0);
    // Moves the manual clock forward (a negative step moves it back). No effect on real time.
    static void advanceMicros(int64_t micros);
    // Moves the manual clock by a duration in seconds, rounded to whole microseconds.
    static void advanceSeconds(double seconds);
    // Back to the system time.
    static void useRealTime();
    static bool isManual();
};

}  // namespace host
