// System and manual time for host::Clock.
#include "host/Clock.h"

#include <sys/time.h>

#include <atomic>
#include <cmath>

namespace host {

namespace {
// Atomic: background threads read the time (timers, time stamps) while tests move it.
std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_manualMicros{0};

int64_t systemMicros()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}
}  // namespace

int64_t Clock::nowMicros()
{
    return g_manual ? g_manualMicros.load() : systemMicros();
}

TimeValue Clock::now()
{
    const int64_t micros = nowMicros();
    int64_t seconds = micros / 1000000;
    int64_t rest = micros % 1000000;
    if (rest < 0) {  // keep microseconds in 0..999999 before the epoch too
        rest += 1000000;
        --seconds;
    }
    TimeValue value;
    value.seconds = static_cast<int32_t>(seconds);
    value.microseconds = static_cast<int32_t>(rest);
    return value;
}

void Clock::useManual(int64_t startMicros)
{
    g_manualMicros = startMicros;
    g_manual = true;
}

void Clock::advanceMicros(int64_t micros)
{
    g_manualMicros += micros;
}

void Clock::advanceSeconds(double seconds)
{
    advanceMicros(static_cast<int64_t>(std::llround(seconds * 1e6)));
}

void Clock::useRealTime()
{
    g_manual = false;
}

bool Clock::isManual()
{
    return g_manual;
}

}  // namespace host
