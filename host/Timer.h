// Timers on host::Clock: a task runs on the main thread once the clock reaches its time, once
// or at a fixed interval. The main run loop fires due timers every turn; under the manual
// clock, time moves only when the clock is advanced, so tests advance it and call fireDue().
#pragma once

#include <functional>

namespace host {

class Timer
{
  public:
    // Schedules `task` `delaySeconds` after the clock's current time (a negative delay counts
    // as 0); a repeating timer runs again every `delaySeconds` (at least one microsecond)
    // until cancelled. Any thread. Returns the timer's id, never 0.
    static int schedule(double delaySeconds, std::function<void()> task, bool repeats = false);
    // Stops a timer; unknown or finished ids are ignored. Any thread.
    static void cancel(int id);
    // Stops every timer and lets go of its task (the client's exit, once its loop has ended).
    static void cancelAll();
    // Runs the tasks due at the clock's time, earliest first; a task may schedule or cancel
    // timers. Main thread. Returns how many ran.
    static int fireDue();
    // Microseconds until the earliest timer is due (0 when overdue), or -1 without timers.
    static long long microsUntilNext();
};

} // namespace host
