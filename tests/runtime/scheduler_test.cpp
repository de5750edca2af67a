// The scheduler: update order by priority, timers with repeat and delay, time scale,
// changes made from inside a tick, script entries and pausing.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "tests/runtime/RuntimeTestSupport.h"

using namespace engine;
using runtimetest::Call;
using runtimetest::calls;
using runtimetest::FakeScriptEngine;
using runtimetest::Recorder;

namespace {

// Hooks are plain functions; they reach the test's objects through these.
CCScheduler* g_scheduler = nullptr;
// The recorder a hook acts on other than its own; SetUp resets it to null.
Recorder* g_other = nullptr;

// Keeps only the who field of each call, in order.
std::vector<std::string> names(const std::vector<Call>& log)
{
    std::vector<std::string> out;
    for (const Call& c : log)
        out.push_back(c.who);
    return out;
}

// Every test runs on a fresh scheduler installed as the director's, because finished
// timers unschedule themselves through the director's scheduler.
class SchedulerTest : public ::testing::Test
{
  protected:
    // The test holds its own reference to the original scheduler while a fresh one is installed in
    // its place, and gives that reference back in TearDown.
    void SetUp() override
    {
        calls().clear();
        director_ = CCDirector::sharedDirector();
        original_ = director_->getScheduler();
        original_->retain();
        scheduler_ = new CCScheduler();
        director_->setScheduler(scheduler_);
        g_scheduler = scheduler_;
        g_other = nullptr;
    }

    void TearDown() override
    {
        director_->setScheduler(original_);
        original_->release();
        scheduler_->release();
        for (Recorder* r : recorders_)
            r->release();
        CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
        // Popping the pool stack releases what was autoreleased during the test, such as removed
        // script entries, before the next test starts.
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }

    // Each recorder starts with the test's one reference, which TearDown releases.
    Recorder* make(const std::string& name)
    {
        recorders_.push_back(new Recorder(name));
        return recorders_.back();
    }

    // Drives the scheduler directly, without the director's frame loop.
    void tick(float dt) { scheduler_->update(dt); }

    CCDirector* director_ = nullptr;
    CCScheduler* original_ = nullptr;
    CCScheduler* scheduler_ = nullptr;
    std::vector<Recorder*> recorders_;
};

TEST_F(SchedulerTest, RunsUpdatesByPriorityThenTimersThenScripts)
{
    auto* engine = new FakeScriptEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(engine);

    // Registered out of order on purpose.
    scheduler_->registerFrameUpdate(make("pos5"), 5, false);
    scheduler_->registerFrameUpdate(make("zero"), 0, false);
    scheduler_->registerFrameUpdate(make("neg3a"), -3, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), make("timer"), 0.0f, false);
    scheduler_->registerFrameUpdate(make("pos1"), 1, false);
    scheduler_->registerFrameUpdate(make("neg10"), -10, false);
    scheduler_->registerFrameUpdate(make("neg3b"), -3, false);
    scheduler_->registerFrameUpdate(make("system"), INT_MIN, false);
    scheduler_->scheduleScriptFunc(7, 0.0f, false);

    tick(0.1f); // timers start their clocks on the first tick
    calls().clear();
    tick(0.1f);

    // Updates run by ascending priority from INT_MIN up, equal priorities (the two at -3) in
    // registration order, then timers, then script entries.
    std::vector<std::string> expected = {"system", "neg10", "neg3a",      "neg3b",   "zero",
                                         "pos1",   "pos5",  "timer.tick", "script:7"};
    EXPECT_EQ(names(calls()), expected);
}

TEST_F(SchedulerTest, DirectorRegistersItsActionManagerAtTheLowestPriority)
{
    CCActionManager* manager = director_->getActionManager();
    // One reference held by the director, one by the original scheduler's update record.
    EXPECT_EQ(manager->retainCount(), 2u);
    // Unregistering drops the record's reference; registering again at INT_MIN leaves the original
    // scheduler as the test found it.
    original_->unregisterFrameUpdate(manager);
    EXPECT_EQ(manager->retainCount(), 1u);
    original_->registerFrameUpdate(manager, INT_MIN, false);
    EXPECT_EQ(manager->retainCount(), 2u);
}

TEST_F(SchedulerTest, TimerWithRepeatTwoFiresThreeTimesThenIsRemoved)
{
    Recorder* target = make("t");
    // Interval 0.25 s, repeat 2, no delay. Tick 1 starts the clock, and with 0.125 s per tick a
    // full 0.25 s builds up by ticks 3, 5 and 7, so the timer fires once plus two repeats and its
    // entry goes away after tick 7.
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), target, 0.25f, 2, 0.0f, false);
    // The test's reference plus the timer entry's.
    EXPECT_EQ(target->retainCount(), 2u);

    std::vector<int> firedOn;
    for (int n = 1; n <= 9; ++n) {
        calls().clear();
        tick(0.125f);
        for (const Call& c : calls()) {
            // The callback receives the timer's 0.25 s interval, not the 0.125 s tick.
            EXPECT_EQ(c.dt, 0.25f) << "tick " << n;
            firedOn.push_back(n);
        }
        if (n == 7) {
            EXPECT_EQ(target->retainCount(), 1u) << "the finished timer's entry released the target";
        }
    }
    EXPECT_EQ(firedOn, (std::vector<int>{3, 5, 7}));
}

TEST_F(SchedulerTest, DelayedTimerFiresAfterTheDelayThenAtItsInterval)
{
    Recorder* target = make("t");
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), target, 0.5f, 1, 0.25f, false);
    std::vector<int> firedOn;
    for (int n = 1; n <= 8; ++n) {
        calls().clear();
        tick(0.125f);
        if (!calls().empty())
            firedOn.push_back(n);
    }
    // Start, then 0.25 s of delay (tick 3), then 0.5 s of interval (tick 7), then removed.
    EXPECT_EQ(firedOn, (std::vector<int>{3, 7}));
    // The finished timer has let go of its target.
    EXPECT_EQ(target->retainCount(), 1u);
}

// Member timers with spans at the edges, over ten ticks of 0.125 s (the first only starts the
// clock): at most one fire per tick whatever the repeat count, a zero-like delay or interval
// (NaN too) passes at once, an endless one holds, and a tick that is not a number is skipped.
TEST_F(SchedulerTest, TimersWithSpansAtTheEdgesFireAtMostOncePerTick)
{
    // Nine ticks of 0.125 s follow the one that starts the clock, and a zero or NaN interval fires
    // on each: 9. In "NaN delay" the delay passes at once, and 9 × 0.125 = 1.125 s holds four 0.25
    // s intervals: 4. "a NaN tick" skips tick 3 and leaves 8 × 0.125 = 1 s: 4. "a NaN tick in the
    // delay" also has 1 s left, which covers the 0.25 s delay and then three repeats: 4.
    struct Case
    {
        const char* name;
        float interval;
        unsigned int repeat;
        float delay;
        float nanTickAt; // the tick (1-based) whose dt is NaN, 0 for none
        int fires;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"zero interval, 2^31 repeats", 0.0f, 1u << 31, 0.0f, 0, 9},
        {"zero interval, forever", 0.0f, kCCRepeatForever, 0.0f, 0, 9},
        {"NaN interval, forever", nan, kCCRepeatForever, 0.0f, 0, 9},
        {"NaN interval, 2^31 repeats", nan, 1u << 31, 0.0f, 0, 9},
        {"endless interval, forever", inf, kCCRepeatForever, 0.0f, 0, 0},
        {"endless interval after a delay", inf, 5, 0.25f, 0, 1},
        {"NaN delay", 0.25f, kCCRepeatForever, nan, 0, 4},
        {"endless delay", 0.0f, kCCRepeatForever, inf, 0, 0},
        {"a NaN tick", 0.25f, kCCRepeatForever, 0.0f, 3, 4},
        {"a NaN tick in the delay", 0.25f, 3, 0.25f, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* target = make("t");
        scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), target, c.interval, c.repeat, c.delay,
                                          false);
        calls().clear();
        for (int n = 1; n <= 10; ++n)
            tick(n == c.nanTickAt ? nan : 0.125f);
        EXPECT_EQ(static_cast<int>(calls().size()), c.fires);
        // Clears the row's timer so it adds no calls to the rows after it.
        scheduler_->unscheduleEverythingForTarget(target);
    }
}

TEST_F(SchedulerTest, SchedulingTheSameCallbackAgainOnlyChangesItsInterval)
{
    Recorder* target = make("t");
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), target, 10.0f, false);
    // The second call finds the existing timer and only sets its interval to 0, so no second timer
    // is added: two ticks (the first starting the clock) give one call, and the target keeps two
    // references.
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), target, 0.0f, false);
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"t.tick"}));
    EXPECT_EQ(target->retainCount(), 2u);
}

TEST_F(SchedulerTest, TimeScaleScalesWhatUpdatesTimersAndScriptsReceive)
{
    CCScriptEngineHolder::sharedInstance()->setEngine(new FakeScriptEngine());
    // A scale of 0.5 turns each 0.2 s tick into 0.1 s for updates, timers and scripts alike.
    scheduler_->setTimeScale(0.5f);
    scheduler_->registerFrameUpdate(make("u"), 0, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), make("t"), 0.0f, false);
    scheduler_->scheduleScriptFunc(3, 0.0f, false);

    tick(0.2f);
    calls().clear();
    tick(0.2f);

    std::vector<Call> expected = {{"u", 0.1f}, {"t.tick", 0.1f}, {"script:3", 0.1f}};
    EXPECT_EQ(calls(), expected);
}

TEST_F(SchedulerTest, UnregisteringDuringTheTickIsDeferredAndCanBeRevived)
{
    struct Case
    {
        const char* name;
        void (*hook)(Recorder*);
        std::vector<std::string> secondTick;
        unsigned int otherRetainAfter;
    };
    // The hook runs inside a's update, before b's turn at the same priority. Unregistering only
    // marks b: b is skipped in this tick and its record's reference is given up after the tick,
    // which leaves 1. Registering again in the same tick revives the record, so b still runs and
    // keeps 2.
    const Case cases[] = {
        {"unregister", [](Recorder*) { g_scheduler->unregisterFrameUpdate(g_other); }, {"a"}, 1u},
        {"unregister then register",
         [](Recorder*) {
             g_scheduler->unregisterFrameUpdate(g_other);
             g_scheduler->registerFrameUpdate(g_other, 0, false);
         },
         {"a", "b"},
         2u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder* a = make("a");
        Recorder* b = make("b");
        g_other = b;
        scheduler_->registerFrameUpdate(a, 0, false);
        scheduler_->registerFrameUpdate(b, 0, false);
        // Registration order puts a's update, and so the hook, before b's.
        a->onUpdate.push_back(c.hook);

        calls().clear();
        tick(0.1f);
        EXPECT_EQ(names(calls()), c.secondTick);
        EXPECT_EQ(b->retainCount(), c.otherRetainAfter);

        scheduler_->unscheduleEverythingForTarget(a);
        scheduler_->unscheduleEverythingForTarget(b);
    }
}

TEST_F(SchedulerTest, TimerUnschedulingItselfFinishesItsStepAndOthersStillRun)
{
    Recorder* self = make("s");
    Recorder* other = make("o");
    // self's tick removes that same timer while the scheduler is stepping through self's timers.
    self->onTick.push_back(
        [](Recorder* r) { g_scheduler->unscheduleTimerCallback(schedule_selector(Recorder::tick), r); });
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), self, 0.0f, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tock), self, 0.0f, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), other, 0.0f, false);

    // The first tick only starts the timers' clocks.
    tick(0.1f);
    calls().clear();
    tick(0.1f);
    // The removed timer's successor in the same entry still runs in this step.
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"s.tick", "s.tock", "o.tick"}));

    calls().clear();
    tick(0.1f);
    // From here on, only the removed timer is missing.
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"s.tock", "o.tick"}));
}

TEST_F(SchedulerTest, LastTimerRemovedDuringItsStepRemovesTheEntryAfterTheStep)
{
    Recorder* self = make("s");
    // Removing every timer of self from inside its own tick leaves the entry in place until the
    // step ends; the other target still runs, and afterwards the entry's reference is gone.
    self->onTick.push_back([](Recorder* r) { g_scheduler->unscheduleEverythingForTarget(r); });
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), self, 0.0f, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), make("o"), 0.0f, false);
    tick(0.1f);
    calls().clear();
    tick(0.1f);
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"s.tick", "o.tick"}));
    EXPECT_EQ(self->retainCount(), 1u);
}

TEST_F(SchedulerTest, ScriptEntriesRunLastToFirstAndAreRemovedAtTheNextTick)
{
    auto* engine = new FakeScriptEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(engine);
    // Handlers 11, 12 and 13; the ids are handed out consecutively.
    unsigned int first = scheduler_->scheduleScriptFunc(11, 0.0f, false);
    unsigned int second = scheduler_->scheduleScriptFunc(12, 0.0f, false);
    // The entry scheduled with true never shows up in these ticks.
    scheduler_->scheduleScriptFunc(13, 0.0f, true);
    EXPECT_EQ(second, first + 1);

    tick(0.1f);
    tick(0.1f);
    // Entries run from the last scheduled to the first.
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"script:12", "script:11"}));

    // The removed entry is dropped at the next tick; an unknown id changes nothing.
    scheduler_->unscheduleScriptEntry(first);
    scheduler_->unscheduleScriptEntry(99999); // unknown: ignored
    calls().clear();
    tick(0.1f);
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"script:12"}));

    // The removed entry gives its handler back once nothing holds it any more.
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    EXPECT_EQ(engine->releasedHandlers, (std::vector<int>{11}));
}

TEST_F(SchedulerTest, PausedTargetsGetNeitherUpdatesNorTimers)
{
    Recorder* target = make("t");
    scheduler_->registerFrameUpdate(target, 0, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), target, 0.0f, false);
    tick(0.1f);

    // Pausing stops both the target's update and its timer; resuming brings them back in the usual
    // order, update first.
    scheduler_->pauseTarget(target);
    calls().clear();
    tick(0.1f);
    EXPECT_TRUE(calls().empty());

    scheduler_->resumeTarget(target);
    tick(0.1f);
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"t", "t.tick"}));
}

TEST_F(SchedulerTest, UnscheduleFromPriorityKeepsLowerUpdatesButDropsTimerTargetsAndScripts)
{
    CCScriptEngineHolder::sharedInstance()->setEngine(new FakeScriptEngine());
    scheduler_->registerFrameUpdate(make("neg"), -1, false);
    scheduler_->registerFrameUpdate(make("zero"), 0, false);
    scheduler_->registerFrameUpdate(make("pos1"), 1, false);
    scheduler_->registerFrameUpdate(make("pos2"), 2, false);
    Recorder* timed = make("timed");
    scheduler_->registerFrameUpdate(timed, -5, false);
    scheduler_->scheduleTimerCallback(schedule_selector(Recorder::tick), timed, 0.0f, false);
    scheduler_->scheduleScriptFunc(5, 0.0f, false);

    // Removes the updates at priority 2 and above, the script entries, and every target that has a
    // timer, including that target's own update at -5; the updates at -1, 0 and 1 remain.
    scheduler_->unscheduleAllFromPriority(2);
    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(names(calls()), (std::vector<std::string>{"neg", "zero", "pos1", "neg", "zero", "pos1"}));
    // Nothing but the test holds the timed target any more.
    EXPECT_EQ(timed->retainCount(), 1u);
}

} // namespace
