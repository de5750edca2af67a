// The script-engine holder and the handler entries: engine replacement, entry ids shared by
// all kinds, handler release on destruction, and the scheduler entry's script timer.
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCScheduler.h"
#include "engine/runtime/CCScriptSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"

using namespace engine;
using runtimetest::calls;
using runtimetest::FakeScriptEngine;

namespace {

class ScriptSupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // calls() is a shared record that persists between tests, so it is emptied first;
        // otherwise calls made by an earlier test would show up here.
        calls().clear();
        engine_ = new FakeScriptEngine();
        CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
        // The flag is reset only after setEngine, because installing an engine can destroy
        // whatever engine the holder kept before; each test then sees only the destructions it
        // causes itself.
        FakeScriptEngine::destroyed() = false;
    }
    // Setting null makes the holder let go of this test's engine, so the next test starts with no
    // engine installed.
    void TearDown() override { CCScriptEngineHolder::sharedInstance()->setEngine(nullptr); }

    FakeScriptEngine* engine_ = nullptr;
};

TEST_F(ScriptSupportTest, SettingAnEngineDestroysThePreviousOne) {
    auto* next = new FakeScriptEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(next);
    EXPECT_TRUE(FakeScriptEngine::destroyed());
    EXPECT_EQ(CCScriptEngineHolder::sharedInstance()->getScriptEngine(), next);

    FakeScriptEngine::destroyed() = false;
    // Passing the pointer the holder already keeps must not destroy it, or the holder would be
    // left pointing at a freed engine.
    CCScriptEngineHolder::sharedInstance()->setEngine(next);  // the same engine again: kept
    EXPECT_FALSE(FakeScriptEngine::destroyed());
}

TEST_F(ScriptSupportTest, PurgeDestroysTheEngineAndTheHolder) {
    // After purge, sharedInstance() builds a fresh holder, which starts with no engine.
    CCScriptEngineHolder::purgeInstance();
    EXPECT_TRUE(FakeScriptEngine::destroyed());
    EXPECT_EQ(CCScriptEngineHolder::sharedInstance()->getScriptEngine(), nullptr);
}

TEST_F(ScriptSupportTest, EntryIdsAreSharedAcrossKindsAndHandlersReleasedOnDestruction) {
    CCScriptHandlerEntry* plain = CCScriptHandlerEntry::create(21);
    CCSchedulerScriptHandlerEntry* scheduled = CCSchedulerScriptHandlerEntry::create(22, 0.5f, true);
    CCTouchScriptHandlerEntry* touch = CCTouchScriptHandlerEntry::create(23, true, -128, false);
    CCScriptHandlerEntry* none = CCScriptHandlerEntry::create(0);

    // The ids are consecutive although the three entries are of different kinds, so every kind
    // draws its id from one counter.
    EXPECT_EQ(scheduled->getEntryId(), plain->getEntryId() + 1);
    EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 2);
    EXPECT_EQ(scheduled->getHandler(), 22);
    EXPECT_TRUE(scheduled->isPaused());
    EXPECT_FALSE(scheduled->isMarkedForDeletion());
    EXPECT_FLOAT_EQ(scheduled->getTimer()->getInterval(), 0.5f);
    EXPECT_TRUE(touch->isMultiTouches());
    EXPECT_EQ(touch->getPriority(), -128);
    EXPECT_FALSE(touch->getSwallowsTouches());
    EXPECT_EQ(none->getHandler(), 0);

    // Nothing is released while the entries sit alive in the autorelease pool.
    EXPECT_TRUE(engine_->releasedHandlers.empty());
    // Popping the pool drains it, and each entry's destructor hands its handler back to the
    // engine.
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    // The pool lets go last to first; handler 0 means none and is never released.
    EXPECT_EQ(engine_->releasedHandlers, (std::vector<int>{23, 22, 21}));
}

TEST_F(ScriptSupportTest, ScriptTimerTicksItsHandlerEveryIntervalWithoutEnding) {
    CCTimer* timer = CCTimer::timerWithScriptHandler(9, 0.2f);
    std::vector<std::pair<int, float>> fired;
    for (int n = 1; n <= 9; ++n) {
        calls().clear();
        // Trace at 0.1 per tick: tick 1 only starts the timer, tick 2 gathers 0.1, and tick 3
        // reaches the 0.2 interval and fires with dt 0.2. The count then starts again, so the
        // timer fires on ticks 5, 7 and 9.
        timer->update(0.1f);
        for (const auto& c : calls()) fired.push_back({n, c.dt});
    }
    // Start, then every second tick with the elapsed 0.2; repeat 0 never ends a script timer.
    const std::vector<std::pair<int, float>> expected = {{3, 0.2f}, {5, 0.2f}, {7, 0.2f}, {9, 0.2f}};
    ASSERT_EQ(fired.size(), expected.size());
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i].first, expected[i].first);
        // A tolerance is used because sums of 0.1f do not land exactly on 0.2f.
        EXPECT_NEAR(fired[i].second, expected[i].second, 1e-6);
    }
    // Drains the pool so that the autoreleased timer is destroyed before the next test.
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
}

}  // namespace
