// Scheduler and timer bindings: script functions scheduled by entry id on a scheduler ticked
// with an injected clock, paused entries, the time scale, cancelling, script timers, and the
// log of an entry that keeps failing.
#include "engine/base/CCLog.h"
#include "engine/runtime/CCScheduler.h"
#include "host/Clock.h"
#include "tests/luaactions/LuaBindingTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class SchedulerBindingTest : public luaactions::LuaBindingTest
{
  protected:
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        scheduler = new engine::CCScheduler();
        setGlobal("scheduler", scheduler, "CCScheduler");
        mustRun("calls = {}; tick = 0; record = function(dt) calls[#calls + 1] = {tick = tick, dt = dt} end");
    }
    // What standard error gets over scheduler ticks of `seconds` each, on a manual engine clock
    // that keeps pace with them.
    std::string stderrOfTicks(int ticks, float seconds)
    {
        host::Clock::useManual(0);
        testing::internal::CaptureStderr();
        for (int tick = 1; tick <= ticks; ++tick) {
            host::Clock::advanceSeconds(seconds);
            scheduler->update(seconds);
            engine::CCLogEndFrame(); // as the director ends each frame
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        host::Clock::useRealTime();
        return errors;
    }
    void TearDown() override
    {
        scheduler->unscheduleAllCallbacks();
        scheduler->update(0); // lets marked script entries go
        scheduler->release();
        LuaBindingTest::TearDown();
    }
    // One scheduler tick of `dt` seconds; the script sees the tick number in `tick`.
    void ticks(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            mustRun("tick = tick + 1");
            scheduler->update(dt);
        }
    }
    std::string callCount() { return eval("#calls"); }

    engine::CCScheduler* scheduler = nullptr;
};

TEST_F(SchedulerBindingTest, EveryFrameEntrySkipsTheFirstTickAndGetsTheScaledDelta)
{
    mustRun("scheduler:setTimeScale(2); id = scheduler:scheduleScriptFunc(record, 0, false)");
    EXPECT_EQ(eval("scheduler:getTimeScale()"), "2");
    ticks(1, 0.125f);
    EXPECT_EQ(callCount(), "0");
    ticks(3, 0.125f);
    EXPECT_EQ(callCount(), "3");
    EXPECT_EQ(eval("calls[1].tick .. ',' .. calls[2].tick .. ',' .. calls[3].tick"), "2,3,4");
    EXPECT_EQ(eval("calls[1].dt .. ',' .. calls[3].dt"), "0.25,0.25");
}

// Spans and scales at the edges: a zero-like interval fires every tick, an endless one never, a
// timer fires at most once per tick however small its interval or large the scale, and a scale
// that is not a finite number of at least 0 is refused, so no timer's clock is spoilt by it.
TEST_F(SchedulerBindingTest, SpansAndScalesAtTheEdgesFireAtMostOncePerTick)
{
    struct Case
    {
        const char* script;
        const char* fires; // over ten ticks of 0.1 s; the first only starts the timer
        const char* scale;
    };
    const Case cases[] = {
        {"id = scheduler:scheduleScriptFunc(record, 0, false)", "9", "1"},
        {"id = scheduler:scheduleScriptFunc(record, 0/0, false)", "9", "1"},
        {"id = scheduler:scheduleScriptFunc(record, -5, false)", "9", "1"},
        {"id = scheduler:scheduleScriptFunc(record, 1/0, false)", "0", "1"},
        {"id = scheduler:scheduleScriptFunc(record, 2^31, false)", "0", "1"},
        {"scheduler:setTimeScale(0/0); id = scheduler:scheduleScriptFunc(record, 0.25, false)", "3", "1"},
        {"scheduler:setTimeScale(-1); id = scheduler:scheduleScriptFunc(record, 0.25, false)", "3", "1"},
        {"scheduler:setTimeScale(1/0); id = scheduler:scheduleScriptFunc(record, 0.25, false)", "3", "1"},
        {"scheduler:setTimeScale(1e30); id = scheduler:scheduleScriptFunc(record, 0.25, false)", "9",
         "1.0000000150475e+30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        mustRun("calls = {}; scheduler:setTimeScale(1)");
        mustRun(c.script);
        ticks(10, 0.1f);
        EXPECT_EQ(callCount(), c.fires);
        EXPECT_EQ(eval("scheduler:getTimeScale()"), c.scale);
        mustRun("scheduler:unscheduleScriptEntry(id)");
        scheduler->update(0);
    }
}

TEST_F(SchedulerBindingTest, PausedEntryIsNeverCalled)
{
    mustRun("scheduler:scheduleScriptFunc(record, 0, true); scheduler:scheduleScriptFunc(record, 0.1, true)");
    ticks(20, 0.1f);
    EXPECT_EQ(callCount(), "0");
}

TEST_F(SchedulerBindingTest, DoubledTimeScaleFiresAOneSecondScheduleEveryHalfSecond)
{
    mustRun("scheduler:setTimeScale(2); scheduler:scheduleScriptFunc(record, 1, false)");
    ticks(32, 0.125f); // 4 s of frames: the first starts the timer, then 1 s of scaled time per 4
    EXPECT_EQ(callCount(), "7");
    mustRun("gaps = {}; for i = 2, #calls do gaps[#gaps + 1] = (calls[i].tick - calls[i - 1].tick) * 0.125 end");
    EXPECT_EQ(eval("table.concat(gaps, ',')"), "0.5,0.5,0.5,0.5,0.5,0.5");
    EXPECT_EQ(eval("calls[1].dt"), "1");
}

TEST_F(SchedulerBindingTest, PausedFlagIsRequiredButNilMeansRunning)
{
    EXPECT_EQ(run("scheduler:scheduleScriptFunc(record, 0)"),
              "error in function 'scheduleScriptFunc'.\n     argument #4 is '[no object]'; 'boolean' expected.\n");
    EXPECT_EQ(run("scheduler:scheduleScriptFunc(nil, 0, false)"),
              "error in function 'scheduleScriptFunc'.\n     argument #2 is 'nil'; 'function' expected.\n");
    mustRun("scheduler:scheduleScriptFunc(record, 0, nil)");
    ticks(2, 0.1f);
    EXPECT_EQ(callCount(), "1");
}

TEST_F(SchedulerBindingTest, UnscheduledEntryStopsAndReleasesItsHandler)
{
    mustRun("first = scheduler:scheduleScriptFunc(record, 0, false);"
            "second = scheduler:scheduleScriptFunc(function() end, 0, false)");
    EXPECT_EQ(eval("first ~= second and first > 0"), "true");
    // The handler ids are the two newest stored functions.
    lua_getglobal(L, "record");
    const int probe = toluafix_store_function(L, lua_gettop(L), 0);
    lua_settop(L, 0);
    const int recordHandler = probe - 2;
    ASSERT_TRUE(handlerStored(recordHandler));
    ticks(2, 0.1f);
    mustRun("scheduler:unscheduleScriptEntry(first); scheduler:unscheduleScriptEntry(first);"
            "scheduler:unscheduleScriptEntry(second + 1000)");
    ticks(3, 0.1f);
    EXPECT_EQ(callCount(), "1");
    luatest::drainPools(); // the removed entry goes with the pool
    EXPECT_FALSE(handlerStored(recordHandler));
    EXPECT_TRUE(handlerStored(recordHandler + 1));
}

TEST_F(SchedulerBindingTest, ScriptTimerStartsOnItsFirstUpdateThenFiresAtItsInterval)
{
    mustRun("timer = CCTimer:timerWithScriptHandler(record, 0.5); timer:retain()");
    EXPECT_EQ(eval("timer:getInterval()"), "0.5");
    mustRun("timer:update(0.4)");
    EXPECT_EQ(callCount(), "0");
    mustRun("timer:update(0.25); timer:update(0.25)");
    EXPECT_EQ(callCount(), "1");
    EXPECT_EQ(eval("calls[1].dt"), "0.5");
    mustRun("timer:setInterval(2); timer:release(); timer = nil");
    EXPECT_EQ(run("CCTimer:timerWithScriptHandler(nil, 1)"),
              "error in function 'timerWithScriptHandler'.\n     argument #2 is 'nil'; 'function' expected.\n");
}

} // namespace

// A scheduled function that fails on every frame of a game without "__G__TRACKBACK__": its
// error goes to standard error once with its traceback, then only its count, at most once a
// second of the engine's clock, not once a frame.
TEST_F(SchedulerBindingTest, FailingEntryIsWrittenOnceThenCountedAtMostOnceASecond)
{
    mustRun("__G__TRACKBACK__ = nil; scheduler:scheduleScriptFunc(function() error('no level loaded') end, 0, false)");
    const std::string errors = stderrOfTicks(101, 0.025f); // 2.5 s at 40 frames a second; the entry skips the first
    EXPECT_EQ(testsupport::countOf(errors, "Engine: [LUA ERROR] "), 3u) << errors;
    EXPECT_EQ(testsupport::countOf(errors, "no level loaded\nstack traceback:\n"), 1u) << errors;
    // Frames 3 to 42 come within the second after the first report, 43 to 82 within the next.
    EXPECT_EQ(testsupport::countOf(errors, "Engine: [LUA ERROR] 40 more times: "), 2u) << errors;
}

// An entry failing once a second: each failure comes a second after the last report, so each
// is written as a count of one, which reads "1 more time".
TEST_F(SchedulerBindingTest, ACountOfOneReadsOneMoreTime)
{
    mustRun("__G__TRACKBACK__ = nil; scheduler:scheduleScriptFunc(function() error('no save slot') end, 1, false)");
    const std::string errors = stderrOfTicks(4, 1); // the entry skips the first tick
    EXPECT_EQ(testsupport::countOf(errors, "no save slot\nstack traceback:\n"), 1u) << errors;
    EXPECT_EQ(testsupport::countOf(errors, "Engine: [LUA ERROR] 1 more time: "), 2u) << errors;
}
