// The interval core: per-frame ratio, sequences, spawns, repeats, repeat-forever,
// reverse-time and targeted actions, their copies and reverses.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCTargetedAction.h"
#include "engine/actions/ExtraAction.h"
#include "engine/base/CCArray.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

using IntervalCoreTest = ActionTest;

namespace {
using Names = std::vector<std::string>;
using Floats = std::vector<float>;
} // namespace

TEST_F(IntervalCoreTest, RatioIsClampedAndTheStartFrameDoesNotCount)
{
    CCNode* node = makeNode();
    RecordingInterval* action = RecordingInterval::create(&log_, "a", 2);
    run(action, node);
    // The first 5 s frame only starts the action and logs update(0); then -1 gives elapsed -1 and
    // a ratio clamped to 0, +1.5 gives elapsed 0.5 and 0.25, and +0.25 gives 0.75 and 0.375 of 2
    // s.
    frames({5.0f, -1.0f, 1.5f, 0.25f});
    // The negative frame pulls elapsed below 0, which clamps to 0.
    EXPECT_EQ(valuesOf(log_, "a", "update"), (Floats{0, 0, 0.25f, 0.375f}));
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 1u);
    // Elapsed 2.75 is past 2 s, so the ratio clamps to 1 and the action is removed.
    frames({2.0f});
    EXPECT_EQ(valuesOf(log_, "a", "update").back(), 1.0f);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalCoreTest, SequenceFinishesTheFirstActionBeforeStartingTheSecond)
{
    CCNode* node = makeNode();
    CCSequence* seq = CCSequence::createWithTwoActions(RecordingInterval::create(&log_, "a", 1),
                                                       RecordingInterval::create(&log_, "b", 3));
    // The duration is the sum 1 + 3, so the split falls at 1/4 of the sequence.
    EXPECT_FLOAT_EQ(seq->getDuration(), 4);
    seq->startWithTarget(node);
    // update is called directly, without the manager; 0.1 is below 0.25, so a gets 0.1 / 0.25 =
    // 0.4.
    seq->update(0.1f);
    // 0.6 crosses the split: a is driven to 1 and stopped before b starts, then b gets (0.6 −
    // 0.25) / 0.75 ≈ 0.467.
    seq->update(0.6f);
    EXPECT_EQ(namesOf(log_), (Names{"a:start", "a:update", "a:update", "a:stop", "b:start", "b:update"}));
    EXPECT_FLOAT_EQ(log_[1].t, 0.4f);
    EXPECT_FLOAT_EQ(log_[2].t, 1.0f);
    EXPECT_NEAR(log_[5].t, (0.6f - 0.25f) / 0.75f, 1e-6);

    log_.clear();
    // onStop stops only the part that is running, b.
    seq->onStop();
    EXPECT_EQ(namesOf(log_), (Names{"b:stop"}));
}

TEST_F(IntervalCoreTest, SequenceWhoseFirstUpdateIsPastTheSplitRunsTheFirstActionThrough)
{
    CCNode* node = makeNode();
    CCSequence* seq = CCSequence::createWithTwoActions(RecordingInterval::create(&log_, "a", 1),
                                                       RecordingInterval::create(&log_, "b", 1));
    seq->startWithTarget(node);
    // The split is at 0.5; a first update already past it gives a start, a single update(1) and a
    // stop, then b at (0.75 − 0.5) / 0.5 = 0.5.
    seq->update(0.75f);
    EXPECT_EQ(namesOf(log_), (Names{"a:start", "a:update", "a:stop", "b:start", "b:update"}));
    EXPECT_FLOAT_EQ(log_[1].t, 1);
    EXPECT_FLOAT_EQ(log_[4].t, 0.5f);
}

TEST_F(IntervalCoreTest, SequenceOfInstantActionsRunsEachOnce)
{
    CCNode* node = makeNode();
    run(CCSequence::create(RecordingInstant::create(&log_, "a", 0), RecordingInstant::create(&log_, "b", 0), nullptr),
        node);
    // Four 0.1 s frames: each instant logs start, update and stop once, in order, and the sequence
    // is gone.
    frames(4, 0.1f);
    EXPECT_EQ(namesOf(log_), (Names{"a:start", "a:update", "a:stop", "b:start", "b:update", "b:stop"}));
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalCoreTest, SequenceFactoriesFoldLeftAndRejectEmptyInput)
{
    // A null array, an empty array, and a null first or second action all give null.
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSequence::create(static_cast<CCArray*>(nullptr)), nullptr);
    EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSequence::createWithTwoActions(CCDelayTime::create(1), nullptr), nullptr);
    // Anything but a timed action spoils a script's array.
    EXPECT_EQ(CCSequence::create(CCArray::createWithObject(makeNode())), nullptr);

    // A single element gives a sequence of just that action, lasting 2 s.
    CCSequence* single = CCSequence::create(CCArray::createWithObject(CCDelayTime::create(2)));
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 2);

    CCArray* four = CCArray::create();
    for (const char* name : {"a", "b", "c", "d"})
        four->addObject(RecordingInterval::create(&log_, name, 1));
    // Four 1 s actions fold into nested sequences that last 4 s in total.
    CCSequence* folded = CCSequence::create(four);
    EXPECT_FLOAT_EQ(folded->getDuration(), 4);
    CCNode* node = makeNode();
    run(folded, node);
    // A start frame, then 4.5 s of frames, past 4 s: d ends at 1, and a and c each stop exactly
    // once.
    frames({0, 1.5f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(valuesOf(log_, "d", "update").back(), 1.0f);
    EXPECT_EQ(valuesOf(log_, "a", "stop").size(), 1u);
    EXPECT_EQ(valuesOf(log_, "c", "stop").size(), 1u);
}

TEST_F(IntervalCoreTest, SequenceReverseAndCopy)
{
    CCSequence* seq =
        CCSequence::createWithTwoActions(CCMoveBy::create(1, CCPoint(10, 0)), CCMoveBy::create(1, CCPoint(0, 20)));
    seq->setTag(5);
    CCNode* node = makeNode();
    // The reverse and a copy of the forward sequence run together on one node over 2 s, so their
    // moves cancel.
    run(seq->reverse(), node);
    CCSequence* copy = static_cast<CCSequence*>(seq->copy());
    // The copy keeps tag 5.
    EXPECT_EQ(copy->getTag(), 5);
    run(copy, node);
    copy->release();
    frames({0, 1, 1});
    // Forward and reverse cancel out.
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
}

TEST_F(IntervalCoreTest, SpawnPadsTheShorterActionAndGivesBothTheSameProgress)
{
    CCNode* node = makeNode();
    CCSpawn* spawn =
        CCSpawn::create(RecordingInterval::create(&log_, "a", 1), RecordingInterval::create(&log_, "b", 2), nullptr);
    // A spawn lasts as long as its longer part, 2 s.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
    run(spawn, node);
    // Frames of 0.5 s, 0.5 s and 1 s give spawn ratios 0.25, 0.5 and 1, which b sees directly.
    frames({0, 0.5f, 0.5f, 1.0f});
    // "a" runs inside a sequence with a 1 s delay, so it sees twice the progress.
    EXPECT_EQ(valuesOf(log_, "a", "update"), (Floats{0, 0.5f, 1}));
    EXPECT_EQ(valuesOf(log_, "b", "update"), (Floats{0, 0.25f, 0.5f, 1}));
    EXPECT_EQ(valuesOf(log_, "a", "stop").size(), 1u);
    EXPECT_EQ(valuesOf(log_, "b", "stop").size(), 1u);
    // An empty array gives null; a spawn of one element takes that element's duration.
    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);
    EXPECT_FLOAT_EQ(CCSpawn::create(CCArray::createWithObject(CCDelayTime::create(3)))->getDuration(), 3);
}

TEST_F(IntervalCoreTest, RepeatStopsAndRestartsTheInnerActionAtEachBoundary)
{
    CCNode* node = makeNode();
    CCRepeat* repeat = CCRepeat::create(RecordingInterval::create(&log_, "a", 1), 3);
    // Three rounds of 1 s.
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3);
    run(repeat, node);
    // Elapsed 0, 0.5, 1.5 and 2.5: each boundary logs update(1), stop and start, then the
    // remainder, 0.5.
    frames({0, 0.5f, 1.0f, 1.0f});
    EXPECT_EQ(namesOf(log_), (Names{"a:start", "a:update", "a:update", "a:update", "a:stop", "a:start", "a:update",
                                    "a:update", "a:stop", "a:start", "a:update"}));
    EXPECT_FLOAT_EQ(log_[3].t, 1.0f);
    // Half-way through the repeat is half-way through the second round.
    EXPECT_NEAR(log_[6].t, 0.5f, 1e-6);
    EXPECT_NEAR(log_[10].t, 0.5f, 1e-6);
    // At 2.5 s the repeat is still running; the last 0.5 s ends it with a stop.
    EXPECT_FALSE(repeat->isDone());
    frames({0.5f});
    EXPECT_EQ(namesOf(log_).back(), "a:stop");
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalCoreTest, RepeatPassingSeveralBoundariesInOneFrameEndsEachRound)
{
    CCNode* node = makeNode();
    run(CCRepeat::create(RecordingInterval::create(&log_, "a", 1), 3), node);
    // One 10 s frame passes all three boundaries, and each round gets update(1).
    frames({0, 10});
    // Three rounds end inside the update; the repeat's own stop stops the inner action again.
    EXPECT_EQ(valuesOf(log_, "a", "stop").size(), 4u);
    EXPECT_EQ(valuesOf(log_, "a", "update"), (Floats{0, 1, 1, 1}));
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalCoreTest, RepeatOfAnInstantActionCountsOneLessAndRefusesZero)
{
    // Zero rounds of an instant and a null inner action are both refused with null.
    EXPECT_EQ(CCRepeat::create(RecordingInstant::create(&log_, "a", 0), 0), nullptr);
    EXPECT_EQ(CCRepeat::create(nullptr, 2), nullptr);

    CCNode* node = makeNode();
    CCRepeat* repeat = CCRepeat::create(RecordingInstant::create(&log_, "a", 0), 3);
    run(repeat, node);
    // Three rounds of an instant log only two updates, one fewer than the count.
    frames(3, 0.1f);
    EXPECT_EQ(valuesOf(log_, "a", "update"), (Floats{1, 1}));
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);

    // A copy counts like the original.
    log_.clear();
    CCRepeat* copy = static_cast<CCRepeat*>(repeat->copy());
    run(copy, node);
    copy->release();
    frames(3, 0.1f);
    // The copy's recorder logs under "a'", and it also runs twice.
    EXPECT_EQ(valuesOf(log_, "a'", "update").size(), 2u);
}

TEST_F(IntervalCoreTest, RepeatOfZeroIntervalRoundsIsDoneAtOnce)
{
    CCNode* node = makeNode();
    // Zero rounds of an interval are accepted, unlike for an instant, and the repeat is gone
    // within two frames.
    run(CCRepeat::create(RecordingInterval::create(&log_, "a", 1), 0), node);
    frames(2, 0.1f);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(IntervalCoreTest, NegativeAndNaNDurationsEndLikeZero)
{
    for (const float duration : {-1.0f, -1000.0f, NAN}) {
        SCOPED_TRACE(duration);
        log_.clear();
        CCNode* node = makeNode();
        CCMoveBy* move = CCMoveBy::create(duration, CCPoint(100, 0));
        // Given at creation, each of these durations becomes FLT_EPSILON.
        EXPECT_FLOAT_EQ(move->getDuration(), FLT_EPSILON);
        run(CCSequence::createWithTwoActions(move, RecordingInstant::create(&log_, "f", 0)), node);
        // A start frame, then one 1/60 s frame: the move completes to 100 and f runs once.
        frames(2, 1.0f / 60);
        EXPECT_EQ(valuesOf(log_, "f", "update"), (Floats{1}));
        EXPECT_FLOAT_EQ(node->getPositionX(), 100);
        EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);

        // Set afterwards, the duration is taken as 0: update(1) still comes before the end.
        RecordingInterval* later = RecordingInterval::create(&log_, "a", 1);
        later->setDuration(duration);
        // Through setDuration, the same values become 0 instead of epsilon.
        EXPECT_EQ(later->getDuration(), 0.0f);
        run(later, node);
        frames(2, 1.0f / 60);
        // The start logs update(0), the next frame logs update(1), and then the action is removed.
        EXPECT_EQ(valuesOf(log_, "a", "update"), (Floats{0, 1}));
        EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    }
}

// Rounds that all fall in one step run at most a bounded number of times; the rest are
// counted, an even number of them, so a toggle ends where it would have.
TEST_F(IntervalCoreTest, RepeatRunsABoundedNumberOfRoundsPerStep)
{
    CCNode* node = makeNode();
    // 100001 rounds of an instant would be 100000 updates in full; the step logs at most 4097 of
    // them, an even count.
    run(CCRepeat::create(RecordingInstant::create(&log_, "a", 0), 100001), node);
    frames(2, 1.0f / 60);
    const size_t instantRounds = valuesOf(log_, "a", "update").size();
    EXPECT_LE(instantRounds, 4097u);
    EXPECT_EQ(instantRounds % 2, 0u) << "100000 rounds, an even number";
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);

    CCNode* toggled = makeNode();
    // Repeating a toggle 100000 times gives 99999 toggles, an odd number, so the node ends hidden.
    run(CCRepeat::create(CCToggleVisibility::create(), 100000), toggled);
    frames(2, 1.0f / 60);
    EXPECT_FALSE(toggled->isVisible()) << "toggled an odd number of times";
    CCNode* shown = makeNode();
    shown->setVisible(false);
    // Show repeated 4294967295 times needs only one run of show to take effect, and still ends
    // within the step.
    run(CCRepeat::create(CCShow::create(), 4294967295u), shown);
    frames(2, 1.0f / 60);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(shown), 0u);

    // 2^20 rounds of 2^-10 s each (exact in binary): an eighth of them passes per frame.
    log_.clear();
    CCNode* mover = makeNode();
    // The total is 2^20 × 2^-10 = 1024 s.
    run(CCRepeat::create(RecordingInterval::create(&log_, "b", 1.0f / 1024), 1u << 20), mover);
    // Start frame only.
    frames({0});
    size_t most = 0;
    for (int frame = 0; frame < 8; ++frame) {
        const size_t before = log_.size();
        // Each 128 s frame covers 131072 rounds, yet the log entries per frame must stay under 3 ×
        // 4098.
        frames({128});
        most = std::max(most, log_.size() - before);
    }
    EXPECT_LE(most, 3 * 4098u);
    // After 8 × 128 = 1024 s the repeat is done, and its last round ends at 1.
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(mover), 0u);
    EXPECT_EQ(valuesOf(log_, "b", "update").back(), 1.0f);
}

TEST_F(IntervalCoreTest, RepeatForeverCarriesTheOvershootIntoTheNextRound)
{
    CCNode* node = makeNode();
    CCRepeatForever* forever = CCRepeatForever::create(RecordingInterval::create(&log_, "a", 1));
    run(forever, node);
    // At elapsed 1.2 the round ends with update(1), and the inner action is restarted with no stop
    // in between, gets update(0), then the carried 0.2.
    frames({0, 0.5f, 0.7f});
    EXPECT_EQ(namesOf(log_), (Names{"a:start", "a:update", "a:update", "a:update", "a:start", "a:update", "a:update"}));
    EXPECT_FLOAT_EQ(log_[3].t, 1);
    EXPECT_FLOAT_EQ(log_[5].t, 0);
    EXPECT_NEAR(log_[6].t, 0.2f, 1e-6);
    // Another 15 s, and the forever action still runs.
    frames(50, 0.3f);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 1u);
    // A null inner action is refused.
    EXPECT_EQ(CCRepeatForever::create(nullptr), nullptr);
}

TEST_F(IntervalCoreTest, ReverseTimePlaysBackwardsAndItsReverseIsTheForwardAction)
{
    CCNode* node = makeNode();
    CCReverseTime* back = CCReverseTime::create(CCMoveBy::create(1, CCPoint(10, 0)));
    run(back, node);
    frames({0});
    EXPECT_FLOAT_EQ(node->getPositionX(), 10); // update(1 - 0)
    // After 1 s, update(0) returns the node to 0.
    frames({1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);

    // Reversing a reverse-time gives a CCMoveBy that moves forward again by 10.
    CCActionInterval* forward = back->reverse();
    ASSERT_NE(dynamic_cast<CCMoveBy*>(forward), nullptr);
    run(forward, node);
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(IntervalCoreTest, ReverseTimeSwitchesBackThroughASequence)
{
    CCNode* node = makeNode();
    CCSequence* seq = CCSequence::createWithTwoActions(RecordingInterval::create(&log_, "a", 1),
                                                       RecordingInterval::create(&log_, "b", 1));
    run(CCReverseTime::create(seq), node);
    // The duration is 2, and the start gives update(1), which runs a through and b to 1. Elapsed
    // 0.75 reverses to 0.625, putting b at 0.25. Elapsed 1.75 reverses to 0.125, crossing the
    // split: b gets 0 and stops, and a gets 0.25. Elapsed 2.75 clamps, so a gets 0 and stops.
    frames({0, 0.75f, 1.0f, 1.0f});
    // Backwards: "b" runs first, then is closed with update(0) when time crosses the split.
    EXPECT_EQ(namesOf(log_), (Names{"a:start", "a:update", "a:stop", "b:start", "b:update", "b:update", "b:update",
                                    "b:stop", "a:start", "a:update", "a:update", "a:stop"}));
    EXPECT_FLOAT_EQ(log_[5].t, 0.25f);
    EXPECT_FLOAT_EQ(log_[6].t, 0);
    EXPECT_FLOAT_EQ(log_[9].t, 0.25f);
    EXPECT_FLOAT_EQ(log_[10].t, 0);
}

TEST_F(IntervalCoreTest, TargetedActionDrivesItsForcedTargetAndKeepsItsOwnTargetOnStop)
{
    CCNode* runner = makeNode();
    CCNode* forced = makeNode();
    // The move runs on forced, not on the node the action is run on.
    CCTargetedAction* targeted = CCTargetedAction::create(forced, CCMoveBy::create(1, CCPoint(5, 0)));
    EXPECT_EQ(targeted->getForcedTarget(), forced);
    run(targeted, runner);
    frames({0, 1});
    EXPECT_FLOAT_EQ(forced->getPositionX(), 5);
    EXPECT_FLOAT_EQ(runner->getPositionX(), 0);
    // After the stop, getTarget still names the runner.
    EXPECT_EQ(targeted->getTarget(), runner);
    // A targeted action has no reverse.
    EXPECT_EQ(targeted->reverse(), nullptr);

    CCTargetedAction* copy = static_cast<CCTargetedAction*>(targeted->copy());
    EXPECT_EQ(copy->getForcedTarget(), forced); // shared, not copied
    // Clearing the forced target on the copy.
    copy->setForcedTarget(nullptr);
    EXPECT_EQ(copy->getForcedTarget(), nullptr);
    copy->release();
    // A null inner action is refused.
    EXPECT_EQ(CCTargetedAction::create(forced, nullptr), nullptr);
}

TEST_F(IntervalCoreTest, DelayAndFillerActions)
{
    CCDelayTime* delay = CCDelayTime::create(2);
    // A delay reverses to a delay of the same 2 s.
    EXPECT_FLOAT_EQ(delay->reverse()->getDuration(), 2);
    ExtraAction* extra = ExtraAction::create();
    // ExtraAction has zero duration, is done at once, has a reverse, and copies to its own type.
    EXPECT_EQ(extra->getDuration(), 0);
    EXPECT_TRUE(extra->isDone());
    EXPECT_NE(extra->reverse(), nullptr);
    CCObject* copy = extra->copy();
    EXPECT_NE(dynamic_cast<ExtraAction*>(copy), nullptr);
    copy->release();
    CCActionInterval* plain = CCActionInterval::create(0);
    // A plain interval created with 0 gets epsilon as its duration, has no reverse, and has an
    // amplitude rate of 0.
    EXPECT_EQ(plain->getDuration(), FLT_EPSILON);
    EXPECT_EQ(plain->reverse(), nullptr);
    EXPECT_EQ(plain->getAmplitudeRate(), 0);
}

TEST_F(IntervalCoreTest, CompositesOfActionsWithoutReverseGiveNull)
{
    CCActionInterval* plain = CCActionInterval::create(1);
    // A plain interval with no reverse makes the reverse of every composite that holds it null.
    EXPECT_EQ(CCSequence::createWithTwoActions(plain, CCDelayTime::create(1))->reverse(), nullptr);
    EXPECT_EQ(CCSpawn::createWithTwoActions(plain, CCDelayTime::create(1))->reverse(), nullptr);
    EXPECT_EQ(CCRepeat::create(plain, 2)->reverse(), nullptr);
    EXPECT_EQ(CCRepeatForever::create(plain)->reverse(), nullptr);
}
