// host::Clock: manual time is exact and splits into seconds and microseconds correctly.
#include <gtest/gtest.h>

#include <sys/time.h>

#include "host/Clock.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    // Manual time is process-wide, so each test returns to real time to keep later tests
    // unaffected.
    void TearDown() override { host::Clock::useRealTime(); }
};

TEST_F(ClockTest, ManualTimeMovesOnlyWhenAdvanced)
{
    // 5,999,990 µs splits into 5 s and 999,990 µs.
    host::Clock::useManual(5 * 1000000 + 999990);
    EXPECT_TRUE(host::Clock::isManual());
    host::TimeValue t = host::Clock::now();
    EXPECT_EQ(t.seconds, 5);
    EXPECT_EQ(t.microseconds, 999990);

    // 999,990 + 25,000 = 1,024,990 µs, which becomes 6 s and 24,990 µs.
    host::Clock::advanceSeconds(0.025);  // carries into the seconds
    t = host::Clock::now();
    EXPECT_EQ(t.seconds, 6);
    EXPECT_EQ(t.microseconds, 24990);

    for (int i = 0; i < 40; ++i)  // 40 × 0.025 s is exactly one second, no drift
        host::Clock::advanceSeconds(0.025);
    // 6,024,990 µs plus exactly 1,000,000 µs.
    EXPECT_EQ(host::Clock::nowMicros(), 7 * 1000000 + 24990);
}

TEST_F(ClockTest, TimesBeforeTheStartKeepMicrosecondsInRange)
{
    host::Clock::useManual(0);
    // One microsecond before zero is -1 s plus 999,999 µs, so the microseconds stay within 0 to
    // 999,999.
    host::Clock::advanceMicros(-1);
    const host::TimeValue t = host::Clock::now();
    EXPECT_EQ(t.seconds, -1);
    EXPECT_EQ(t.microseconds, 999999);
}

TEST_F(ClockTest, RealTimeFollowsTheSystemClock)
{
    host::Clock::useManual(0);
    // Switching back clears manual mode; the result may differ from gettimeofday by up to 2 s.
    host::Clock::useRealTime();
    EXPECT_FALSE(host::Clock::isManual());
    timeval tv;
    gettimeofday(&tv, nullptr);
    const host::TimeValue t = host::Clock::now();
    EXPECT_LE(std::abs(t.seconds - static_cast<int32_t>(tv.tv_sec)), 2);
    EXPECT_GE(t.microseconds, 0);
    EXPECT_LT(t.microseconds, 1000000);
}

}  // namespace
