// Durations at the edges in every action that takes or composes one: an endless action
// never ends and what follows it never runs, while the finite parts before or beside it
// still play in their time; NaN, negatives and -inf end like 0; zero-length rounds, however
// many, all end in the step after the start and run a bounded number of times.
#include <cfloat>
#include <cmath>
#include <functional>

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCSpeed.h"
#include "engine/actions/CCTargetedAction.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

namespace {

// Infinite duration used for every endless action below; negating it gives the -inf case.
constexpr float kEndless = INFINITY;
// A round count of 2^31 for the zero-length repeat cases; the 1u keeps the shift unsigned, since 1
// << 31 would overflow an int.
constexpr unsigned int k2To31 = 1u << 31;

// Moves along x only, so each case can check the node's place through getPositionX alone.
CCFiniteTimeAction* move(float duration, float x)
{
    return CCMoveBy::create(duration, CCPoint(x, 0));
}
// Two-action sequence; nesting calls to then() builds the deeper sequences that the cases need.
CCFiniteTimeAction* then(CCFiniteTimeAction* first, CCFiniteTimeAction* second)
{
    return CCSequence::createWithTwoActions(first, second);
}
// CCEaseIn, CCSpeed and CCRepeatForever take a CCActionInterval, while then() and move() return
// CCFiniteTimeAction; the static cast relies on the object being an interval.
CCActionInterval* interval(CCFiniteTimeAction* action)
{
    return static_cast<CCActionInterval*>(action);
}

class DurationEdgesTest : public ActionTest
{
  protected:
    // An instant action that records each time it runs: what follows in a sequence.
    CCFiniteTimeAction* follower() { return RecordingInstant::create(&log_, "f", 0); }
    // Counts the updates logged under "f", which is how many times the follower ran; zero means
    // the sequence never got past the part before it.
    size_t followed() const { return valuesOf(log_, "f", "update").size(); }
};

} // namespace

// Each case builds an action, runs it on a fresh node for one starting step plus a number of 1/8 s
// steps, then checks the x position, whether the action is still running and how often the
// follower ran.
TEST_F(DurationEdgesTest, EveryCompositionFollowsTheSameRule)
{
    struct Case
    {
        const char* name;
        // Called once per case, after forced is set to that case's node, so every case gets new
        // action objects.
        std::function<CCAction*()> make; // run on a fresh node
        // For example, 2 steps is a quarter second, so a 0.5 s move by 100 has reached 50.
        int steps;                       // of 1/8 s, after the step that starts the action
        float x;                         // where the node is then
        // True when the action manager has nothing left running on the node.
        bool done;
        // How many updates of the follower were logged.
        size_t followed;
    };
    // Captured by reference in the lambdas, so the loop can point it at each case's node before
    // make() runs and the targeted case drives the node it runs on.
    CCNode* forced = nullptr;
    const Case cases[] = {
        {"endless move, then f", [&] { return then(move(kEndless, 100), follower()); }, 40, 0, false, 0},
        {"finite part of a nested endless sequence plays",
         [&] { return then(then(move(0.5f, 100), CCDelayTime::create(kEndless)), follower()); }, 2, 50, false, 0},
        {"... and stays played", [&] { return then(then(move(0.5f, 100), CCDelayTime::create(kEndless)), follower()); },
         40, 100, false, 0},
        {"endless delay, then move", [&] { return then(CCDelayTime::create(kEndless), move(1, 100)); }, 40, 0, false,
         0},
        {"spawn of endless and finite plays the finite one in its time",
         [&] { return CCSpawn::createWithTwoActions(CCDelayTime::create(kEndless), move(0.5f, 100)); }, 2, 50, false,
         0},
        {"spawn, then f",
         [&] {
             // Here the endless part comes second in the spawn, so the move finishes by 0.5 s and
             // stays at 100, while the follower never runs.
             return then(CCSpawn::createWithTwoActions(move(0.5f, 100), CCDelayTime::create(kEndless)), follower());
         },
         40, 100, false, 0},
        {"repeat of endless", [&] { return CCRepeat::create(move(kEndless, 100), 3); }, 40, 0, false, 0},
        {"repeat of a sequence ending endless",
         [&] { return CCRepeat::create(then(move(0.5f, 100), CCDelayTime::create(kEndless)), 2); }, 40, 100, false, 0},
        {"ease of an endless sequence runs by plain time",
         [&] { return CCEaseIn::create(interval(then(move(0.5f, 100), CCDelayTime::create(kEndless))), 3); }, 2, 50,
         false, 0},
        {"targeted endless sequence",
         [&] {
             // The forced target is the same node as the runner here, so the position check sees
             // the inner move at 50 after 0.25 s.
             return then(CCTargetedAction::create(forced, then(move(0.5f, 100), CCDelayTime::create(kEndless))),
                         follower());
         },
         2, 50, false, 0},
        {"reverse time of endless starts at the far end, never comes back",
         [&] { return then(CCReverseTime::create(move(kEndless, 100)), follower()); }, 40, 100, false, 0},
        {"endless speed never ends an endless action",
         [&] { return CCSpeed::create(interval(then(move(kEndless, 100), follower())), kEndless); }, 40, 0, false, 0},
        {"endless speed ends a finite action in one step",
         [&] { return CCSpeed::create(interval(move(1, 100)), kEndless); }, 1, 100, true, 0},
        {"NaN speed stalls", [&] { return CCSpeed::create(interval(move(1, 100)), NAN); }, 40, 0, false, 0},
        {"zero speed stalls", [&] { return CCSpeed::create(interval(move(1, 100)), 0); }, 40, 0, false, 0},
        {"reverse of endless move, then f", [&] { return then(move(kEndless, -100)->reverse(), follower()); }, 40, 0,
         false, 0},
        {"reverse of (endless delay, then move) moves back first",
         [&] { return then(CCDelayTime::create(kEndless), move(1, 100))->reverse(); }, 2, -25, false, 0},
        {"reverse of a spawn: the padded part never runs",
         [&] { return CCSpawn::createWithTwoActions(CCDelayTime::create(kEndless), move(1, 100))->reverse(); }, 40, 0,
         false, 0},
        {"a sum too large for a float is endless",
         [&] { return then(then(CCDelayTime::create(FLT_MAX), CCDelayTime::create(FLT_MAX)), follower()); }, 40, 0,
         false, 0},
        {"a product too large for a float is endless",
         [&] { return then(CCRepeat::create(CCDelayTime::create(1e30f), 4000000000u), follower()); }, 40, 0, false, 0},
        {"-inf is zero", [&] { return then(move(-kEndless, 100), follower()); }, 1, 100, true, 1},
        {"NaN is zero", [&] { return then(move(NAN, 100), follower()); }, 1, 100, true, 1},
        {"2^31 zero-length rounds end in one step",
         [&] { return then(CCRepeat::create(CCDelayTime::create(0), k2To31), follower()); }, 1, 0, true, 1},
        {"so do 2^32 - 1 rounds of zero-length sequences",
         [&] {
             // Each round is two zero-length delays, and 4294967295 is the largest unsigned count;
             // the whole repeat still ends in the first step after the start.
             return then(CCRepeat::create(then(CCDelayTime::create(0), CCDelayTime::create(0)), 4294967295u),
                         follower());
         },
         1, 0, true, 1},
        {"and repeats of them",
         [&] { return then(CCRepeat::create(CCRepeat::create(CCDelayTime::create(0), k2To31), k2To31), follower()); },
         1, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        CCNode* node = makeNode();
        // Must come before make(), because the targeted case reads forced when its lambda runs.
        forced = node;
        CCAction* action = c.make();
        ASSERT_NE(action, nullptr);
        run(action, node);
        // One frame to start the action, then c.steps frames of 0.125 s; with 40 steps that is 5
        // s, far past every finite part in these cases.
        frames(1 + c.steps, 0.125f);
        EXPECT_FLOAT_EQ(node->getPositionX(), c.x);
        // A running count of 1 means the outermost action is still in the manager; 0 means it
        // finished and was removed.
        EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), c.done ? 0u : 1u);
        EXPECT_EQ(followed(), c.followed);
    }
}

TEST_F(DurationEdgesTest, ZeroLengthPartsAddUpToNothing)
{
    // The stored length of a zero delay, which the checks below expect to be FLT_EPSILON rather
    // than 0.
    const float zero = CCDelayTime::create(0)->getDuration();
    EXPECT_EQ(zero, FLT_EPSILON);
    // Two such epsilons still sum to a single epsilon, not two.
    EXPECT_EQ(CCSequence::createWithTwoActions(CCDelayTime::create(0), CCDelayTime::create(0))->getDuration(), zero);
    // The -1 ends like 0, and the spawn takes the longer of two equal epsilons.
    EXPECT_EQ(CCSpawn::createWithTwoActions(CCDelayTime::create(0), CCDelayTime::create(-1))->getDuration(), zero);
    // 2^31 rounds of epsilon also stay at epsilon instead of being multiplied out.
    EXPECT_EQ(CCRepeat::create(CCDelayTime::create(0), k2To31)->getDuration(), zero);
    // Next to a real 1 s move, the zero part adds nothing, giving exactly 1.
    EXPECT_EQ(CCSequence::createWithTwoActions(CCDelayTime::create(0), move(1, 0))->getDuration(), 1.0f);
    EXPECT_TRUE(CCSequence::createWithTwoActions(move(kEndless, 0), CCDelayTime::create(0))->isEndless());
    EXPECT_FALSE(CCRepeat::create(move(kEndless, 0), 0)->isEndless()) << "no rounds of forever are none";
}

// The rounds a step runs are bounded across nested repeats; an instant inner action still
// runs once per round up to that bound, and an even number of rounds is skipped past it.
TEST_F(DurationEdgesTest, ZeroLengthRoundsRunABoundedNumberOfTimes)
{
    struct Case
    {
        const char* name;
        std::function<CCAction*()> make;
        size_t most; // updates of the recorder in the step that ends the repeat
    };
    const Case cases[] = {
        {"zero-length interval", [&] { return CCRepeat::create(RecordingInterval::create(&log_, "a", 0), k2To31); },
         4097},
        {"zero-length sequence of an instant",
         [&] {
             // Each round is an instant followed by a zero delay, repeated 4294967295 times.
             return CCRepeat::create(then(RecordingInstant::create(&log_, "a", 0), CCDelayTime::create(0)),
                                     4294967295u);
         },
         4097},
        {"nested",
         [&] {
             // Three levels of 2^31 rounds; the test allows twice the single-level bound here.
             return CCRepeat::create(
                 CCRepeat::create(CCRepeat::create(RecordingInterval::create(&log_, "a", 0), k2To31), k2To31), k2To31);
         },
         2 * 4097},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        CCNode* node = makeNode();
        run(c.make(), node);
        // The first step only starts the repeat; the second one is measured.
        frames(1, 1.0f / 60);
        const size_t before = valuesOf(log_, "a", "update").size();
        frames(1, 1.0f / 60);
        // Counts only the updates logged during the second step.
        const size_t ran = valuesOf(log_, "a", "update").size() - before;
        // At least two, so the recorder really ran more than once in the step that ends the
        // repeat.
        EXPECT_GE(ran, 2u);
        EXPECT_LE(ran, c.most);
        // Every case ends within that step, however many rounds it nominally has.
        EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    }

    // A toggle repeated an even number of zero-length times ends where it began.
    CCNode* toggled = makeNode();
    // Each round is a toggle followed by a zero delay, for 2^31 rounds, which is an even count.
    run(CCRepeat::create(then(CCToggleVisibility::create(), CCDelayTime::create(0)), k2To31), toggled);
    // One frame to start, one in which all rounds end.
    frames(2, 1.0f / 60);
    EXPECT_TRUE(toggled->isVisible());
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(toggled), 0u);
}

TEST_F(DurationEdgesTest, RepeatForeverOfZeroLengthRoundsEndsOneRoundPerStep)
{
    CCNode* node = makeNode();
    // Each pass of the forever action runs 2^31 zero-length rounds and then the follower, so every
    // finished pass logs one "f".
    CCRepeatForever* forever = CCRepeatForever::create(
        interval(then(CCRepeat::create(RecordingInterval::create(&log_, "a", 0), k2To31), follower())));
    run(forever, node);
    // Start step only.
    frames(1, 1.0f / 60);
    // In each of four steps at least one more full pass must finish, so the forever action keeps
    // making progress.
    for (int step = 1; step <= 4; ++step) {
        const size_t before = valuesOf(log_, "a", "stop").size();
        frames(1, 1.0f / 60);
        // The round that ends carries its overshoot into the next, which ends at once too.
        EXPECT_GE(followed(), static_cast<size_t>(step)) << "all 2^31 rounds ended in this step";
        // At most one pass beyond the step number, because the carried overshoot can finish only
        // one extra pass.
        EXPECT_LE(followed(), static_cast<size_t>(step) + 1);
        // The inner recorder's stops in this step stay within twice the per-level bound, as in the
        // nested case above.
        EXPECT_LE(valuesOf(log_, "a", "stop").size() - before, 2 * 4097u);
    }
    // Zero-length rounds never make the forever action itself done.
    EXPECT_FALSE(forever->isDone());
}
