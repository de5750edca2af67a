// The action manager (per-target lists, removal while stepping, tags, pausing), its place
// at the front of the frame, and the two actions that derive from the base directly:
// speed and follow.
#include <climits>
#include <functional>
#include <memory>

#include "engine/actions/CCFollow.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpeed.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "host/GLSurface.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

namespace {

// An interval action that runs a hook in its step and reports its destruction.
class HookAction : public CCActionInterval
{
  public:
    // Autoreleased like the engine's own creators, so the pool holds one reference until it
    // drains. destroyed may be null because the destructor checks it.
    static HookAction* create(float duration, std::function<void(HookAction*)> hook, bool* destroyed)
    {
        HookAction* action = new HookAction();
        action->initDuration(duration);
        action->hook_ = std::move(hook);
        action->destroyed_ = destroyed;
        action->autorelease();
        return action;
    }
    ~HookAction() override
    {
        if (destroyed_)
            *destroyed_ = true;
    }
    // The hook receives the action itself, so it can remove itself from the manager in the middle
    // of its own step.
    void update(float) override
    {
        if (hook_)
            hook_(this);
    }

  private:
    std::function<void(HookAction*)> hook_;
    bool* destroyed_ = nullptr;
};

// Records the position it sees in its own frame update.
class PositionProbe : public CCNode
{
  public:
    std::vector<CCPoint> seen;
    // Records the position at the moment the scheduler calls this node's frame update. The order
    // of manager and node updates within one tick therefore shows up in the values.
    void update(float) override { seen.push_back(positionRef()); }
};

// Removes the node it is called with, the usual last step of a script's sequence.
class Remover : public CCObject
{
  public:
    // Cleanup true also stops the node's actions, including the sequence that called this.
    void removeNode(CCNode* node) { node->removeFromParentAndCleanup(true); }
};

} // namespace

using ActionManagerTest = ActionTest;

TEST_F(ActionManagerTest, ActionFinishingInItsFirstStepIsStoppedAndReleasedInThatUpdate)
{
    CCNode* node = makeNode();
    CCAction* action = RecordingInstant::create(&log_, "a", 0);
    // Our extra reference keeps the action readable after the manager lets go of it.
    action->retain();
    run(action, node);
    EXPECT_EQ(action->retainCount(), 3u); // ours, the pool's, the manager's

    // One frame is enough for an instant action: start, update and stop all happen in it. The
    // target is cleared on stop while the original target stays, and the count falling from 3 to 2
    // shows the manager released it in that same update.
    frames({0.1f});
    EXPECT_EQ(namesOf(log_), (std::vector<std::string>{"a:start", "a:update", "a:stop"}));
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), node);
    EXPECT_EQ(action->retainCount(), 2u);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    action->release();
}

TEST_F(ActionManagerTest, ZeroDurationIsTheSmallestFloatAndFinishesOnTheSecondFrame)
{
    CCNode* node = makeNode();
    RecordingInterval* action = RecordingInterval::create(&log_, "a", 0);
    // A zero duration is stored as FLT_EPSILON. The first frame steps with t 0 as the start frame.
    // On the second frame the 0.1 s elapsed is far past epsilon, so t reaches 1 and the action
    // stops.
    EXPECT_EQ(action->getDuration(), FLT_EPSILON);
    run(action, node);
    frames({0.1f});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 1u);
    frames({0.1f});
    EXPECT_EQ(valuesOf(log_, "a", "update"), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(valuesOf(log_, "a", "stop").size(), 1u);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(ActionManagerTest, ActionRemovingItselfSurvivesItsStepAndTheNextActionStillRuns)
{
    CCNode* node = makeNode();
    bool destroyed = false;
    bool aliveAfterRemoval = false;
    CCActionManager* manager = manager_;
    run(HookAction::create(
            5,
            [&, manager](HookAction* self) {
                // Removing itself mid-step. aliveAfterRemoval is true only if the action is still
                // alive after the call, which means the manager did not free it right away.
                manager->removeAction(self);
                aliveAfterRemoval = !destroyed;
            },
            &destroyed),
        node);
    run(RecordingInterval::create(&log_, "next", 5), node);
    // After the pop, releasing the manager's reference would free the action. destroyed becoming
    // true inside this one frame shows it is freed once its step returns.
    CCAutoreleasePoolStack::sharedPoolStack()->pop(); // the manager holds the only references

    frames({0.1f});
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(destroyed);
    // The action after the removed one is still stepped in the same frame, so removal does not
    // skip the next entry.
    EXPECT_EQ(valuesOf(log_, "next", "update").size(), 1u);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 1u);
}

TEST_F(ActionManagerTest, RemovingAllActionsOfTheTargetBeingSteppedDropsItsEntryAfterItsTurn)
{
    CCNode* node = makeNode();
    CCNode* other = makeNode();
    // Baseline count. Adding actions gives the node's entry one extra reference (checked below),
    // and it must go back to this value once the entry is dropped.
    const unsigned int nodeRefs = node->retainCount();
    CCActionManager* manager = manager_;
    run(HookAction::create(
            5, [manager, node](HookAction*) { manager->removeAllActionsFromTarget(node); }, nullptr),
        node);
    run(RecordingInterval::create(&log_, "sibling", 5), node);
    run(RecordingInterval::create(&log_, "other", 5), other);
    EXPECT_EQ(node->retainCount(), nodeRefs + 1);

    // The hook empties its own target on the first frame. The sibling gets no update in either
    // frame and no stop call, while the other target keeps being stepped.
    frames({0.1f, 0.1f});
    EXPECT_TRUE(valuesOf(log_, "sibling", "update").empty());
    EXPECT_TRUE(valuesOf(log_, "sibling", "stop").empty()); // removal does not stop
    EXPECT_EQ(valuesOf(log_, "other", "update").size(), 2u);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(node->retainCount(), nodeRefs); // the entry let go of the target
}

TEST_F(ActionManagerTest, ActionsAddedDuringAStepRunInTheSameFrame)
{
    CCNode* node = makeNode();
    CCActionManager* manager = manager_;
    CallLog* log = &log_;
    bool added = false;
    run(HookAction::create(
            5,
            [&added, manager, node, log](HookAction*) {
                // The hook runs on every frame. This flag makes sure only one "late" action is
                // ever added.
                if (added)
                    return;
                added = true;
                manager->addAction(RecordingInterval::create(log, "late", 5), node, false);
            },
            nullptr),
        node);
    frames({0.1f});
    // The late action starts and gets its first update in the frame it was added, and the hook
    // itself logs nothing.
    EXPECT_EQ(namesOf(log_), (std::vector<std::string>{"late:start", "late:update"}));
}

TEST_F(ActionManagerTest, PausedFlagBelongsToTheEntryAndPausedTargetsAreNotStepped)
{
    CCNode* node = makeNode();
    // The paused flag of the first add decides the state of the whole entry. So "b", added later
    // with false, is not stepped either until resumeTarget resumes the node.
    manager_->addAction(RecordingInterval::create(&log_, "a", 5), node, true);
    manager_->addAction(RecordingInterval::create(&log_, "b", 5), node, false);
    frames({0.1f});
    EXPECT_TRUE(valuesOf(log_, "a", "update").empty());
    EXPECT_TRUE(valuesOf(log_, "b", "update").empty());

    manager_->resumeTarget(node);
    frames({0.1f});
    EXPECT_EQ(valuesOf(log_, "a", "update").size(), 1u);
    EXPECT_EQ(valuesOf(log_, "b", "update").size(), 1u);
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstActionAddedWithTheTag)
{
    CCNode* node = makeNode();
    CCAction* first = RecordingInterval::create(&log_, "first", 5);
    CCAction* second = RecordingInterval::create(&log_, "second", 5);
    first->setTag(7);
    second->setTag(7);
    run(first, node);
    run(second, node);

    EXPECT_EQ(manager_->getActionByTag(7, node), first);
    EXPECT_EQ(manager_->getActionByTag(8, node), nullptr);
    manager_->removeActionByTag(7, node);
    EXPECT_EQ(manager_->getActionByTag(7, node), second);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 1u);
}

TEST_F(ActionManagerTest, PauseAllThenResumeTargetsRestoresExactlyTheRunningTargets)
{
    CCNode* running = makeNode();
    CCNode* paused = makeNode();
    manager_->addAction(RecordingInterval::create(&log_, "running", 5), running, false);
    manager_->addAction(RecordingInterval::create(&log_, "paused", 5), paused, true);

    // Only the target that was running goes into the returned set. Resuming exactly that set
    // leaves the already paused target paused.
    CCSet* stopped = manager_->pauseAllRunningActions();
    EXPECT_EQ(stopped->count(), 1);
    EXPECT_TRUE(stopped->containsObject(running));
    frames({0.1f});
    // Starts are logged when the actions are added, so while both targets are paused the log holds
    // nothing else.
    EXPECT_TRUE(log_.size() == 2); // only the two starts

    manager_->resumeTargets(stopped);
    frames({0.1f});
    EXPECT_EQ(valuesOf(log_, "running", "update").size(), 1u);
    EXPECT_TRUE(valuesOf(log_, "paused", "update").empty());
}

TEST_F(ActionManagerTest, ManagerIgnoresNullActionsTargetsAndUnknownTargets)
{
    CCNode* node = makeNode();
    // Each of these calls with a null argument or an unknown target is expected to do nothing.
    // None of them adds an entry, fails or logs.
    manager_->addAction(nullptr, node, false);
    manager_->addAction(RecordingInterval::create(&log_, "a", 1), nullptr, false);
    manager_->removeAction(nullptr);
    manager_->removeAllActionsFromTarget(nullptr);
    manager_->removeActionByTag(1, node);
    manager_->pauseTarget(node);
    EXPECT_EQ(manager_->getActionByTag(1, node), nullptr);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ActionManagerTest, ManyActionsOnOneTargetGrowTheListAndAllRun)
{
    CCNode* node = makeNode();
    // Nine actions on one target, all with a duration of 1 s.
    for (int i = 0; i < 9; ++i)
        run(RecordingInterval::create(&log_, "a" + std::to_string(i), 1), node);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 9u);
    // The first frame starts them at t 0. The 1.0 s frame reaches the full duration, so all nine
    // stop in the same update.
    frames({0.1f, 1.0f});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(valuesOf(log_, "a8", "update"), (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(ActionManagerTest, RemovedTargetStopsCleanly)
{
    CCNode* parent = makeNode();
    CCNode* child = makeNode();
    parent->addChild(child);
    // The manager must be set before runAction, or the child would run its action on some other
    // manager.
    child->setActionManager(manager_);
    parent->onEnter();
    child->runAction(CCMoveBy::create(1, CCPoint(10, 0)));
    frames({0.1f, 0.25f});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(child), 1u);

    // removeChild with cleanup removes the child's actions. Our reference keeps the child alive so
    // the test can check that later frames no longer move it.
    child->retain();
    parent->removeChild(child, true);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(child), 0u);
    const float x = child->getPositionX();
    frames({0.25f, 1.0f});
    EXPECT_EQ(child->getPositionX(), x);
    child->release();
}

TEST_F(ActionManagerTest, SequenceRemovingItsOwnTargetEndsCleanly)
{
    CCNode* parent = makeNode();
    CCNode* child = makeNode();
    parent->addChild(child);
    child->setActionManager(manager_);
    parent->onEnter();
    Remover* remover = new Remover();
    // The move lasts 1 s, then the call-func removes the child, then "after" would run. The 2.0 s
    // frame finishes the move and reaches the removal while the sequence is still being stepped.
    child->runAction(CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)),
                                        CCCallFuncN::create(remover, callfuncN_selector(Remover::removeNode)),
                                        RecordingInstant::create(&log_, "after", 0), nullptr));
    run(RecordingInterval::create(&log_, "other", 5), parent);
    remover->release();

    // The parent's own action must be stepped in all three frames even though its child's action
    // list was torn down during the second one.
    frames({0.1f, 2.0f, 0.1f});
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(child), 0u);
    EXPECT_EQ(valuesOf(log_, "other", "update").size(), 3u);
    // The move completed to its full 10 before the child was removed.
    EXPECT_FLOAT_EQ(child->getPositionX(), 10);
    parent->onExit();
}

TEST_F(ActionManagerTest, MovesStepBeforePriorityZeroUpdatesOfTheSameFrame)
{
    CCScheduler* scheduler = new CCScheduler();
    // The manager is registered at INT_MIN so that it is stepped before priority-zero frame
    // updates such as the probe's.
    scheduler->registerFrameUpdate(manager_, INT_MIN, false);
    PositionProbe* probe = new PositionProbe();
    probe->autorelease();
    probe->setScheduler(scheduler);
    probe->setActionManager(manager_);
    probe->onEnter();
    probe->scheduleFrameUpdate();
    probe->runAction(CCMoveBy::create(1, CCPoint(100, 0)));

    // On the first tick the move starts, and the probe reads 0. On the second tick 0.5 s of the 1
    // s move (100 × 0.5 = 50) is applied before the probe's update reads the position.
    scheduler->update(0.1f); // first tick: the move starts at 0
    scheduler->update(0.5f);
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_FLOAT_EQ(probe->seen[0].x, 0);
    EXPECT_FLOAT_EQ(probe->seen[1].x, 50);

    // Exit and cleanup come before unregistering, so the probe's action and frame update are gone
    // before the scheduler is released.
    probe->onExit();
    probe->cleanup();
    scheduler->unregisterFrameUpdate(manager_);
    scheduler->release();
}

// ---- speed ----

TEST_F(ActionManagerTest, SpeedTwoFinishesAOneSecondActionAfterHalfASecond)
{
    CCNode* node = makeNode();
    run(CCSpeed::create(RecordingInterval::create(&log_, "a", 1), 2), node);
    // With speed 2 each 0.125 s frame advances the inner action by 0.25 s. t runs 0.25, 0.5, 0.75
    // over three frames, and the fifth frame reaches 1, so the action finishes 0.5 s after the
    // start.
    frames({0.125f}); // the start frame does not count
    frames(3, 0.125f);
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 1u);
    frames({0.125f});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_EQ(valuesOf(log_, "a", "update"), (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(valuesOf(log_, "a", "stop").size(), 1u);
}

TEST_F(ActionManagerTest, SpeedReverseRunsTheReversedInnerActionAtTheSameSpeed)
{
    // The inner action moves 10 over 1 s, and its reverse moves −10.
    CCSpeed* speed = CCSpeed::create(CCMoveBy::create(1, CCPoint(10, 0)), 2);
    CCSpeed* reversed = speed->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getSpeed(), 2);
    CCNode* node = makeNode();
    run(reversed, node);
    // Frame 0 is the start. Then 0.25 s at speed 2 is 0.5 s of the inner move, which gives −10 ×
    // 0.5 = −5.
    frames({0, 0.25f});
    EXPECT_FLOAT_EQ(node->getPositionX(), -5);

    // Without an inner action no speed action is created.
    EXPECT_EQ(CCSpeed::create(nullptr, 2), nullptr);
    CCSpeed* copy = static_cast<CCSpeed*>(speed->copy());
    EXPECT_EQ(copy->getSpeed(), 2);
    // The copy gets its own inner action rather than sharing the original one.
    EXPECT_NE(copy->getInnerAction(), speed->getInnerAction());
    copy->release();
}

// ---- follow ----

class FollowTest : public ActionTest
{
  protected:
    // Sets up one GL surface and view for the whole suite, with a 960 × 640 design size. Its
    // centre (480, 320) is what the expected follow positions below are built from.
    static void SetUpTestSuite()
    {
        std::string error;
        surface_ = host::GLSurface::create(960, 640, &error).release();
        ASSERT_NE(surface_, nullptr) << error;
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setSurface(surface_);
        CCDirector::sharedDirector()->attachGLView(view);
        view->setDesignResolutionSize(960, 640, kResolutionShowAll);
    }
    static host::GLSurface* surface_;
};

host::GLSurface* FollowTest::surface_ = nullptr;

TEST_F(FollowTest, BoundedFollowClampsTheLayerInsideTheWorld)
{
    ASSERT_EQ(CCDirector::sharedDirector()->getWinSize().width, 960);
    CCNode* hero = makeNode();
    CCNode* layer = makeNode();
    hero->onEnter();
    // The world is 2000 × 1000.
    run(CCFollow::create(hero, CCRect(0, 0, 2000, 1000)), layer);

    struct Case
    {
        CCPoint hero;
        CCPoint layer;
    };
    // The expected values equal screen centre minus hero position, clamped to the range [screen −
    // world, 0]. That range is [−1040, 0] on x and [−360, 0] on y. Hero (100, 100) gives (380,
    // 220), which clamps to (0, 0). Hero (1500, 500) gives (−1020, −180). Hero (5000, 5000) clamps
    // to (−1040, −360).
    for (const Case& c : {Case{CCPoint(100, 100), CCPoint(0, 0)}, Case{CCPoint(1500, 500), CCPoint(-1020, -180)},
                          Case{CCPoint(5000, 5000), CCPoint(-1040, -360)}}) {
        hero->setPosition(c.hero);
        frames({0.1f});
        EXPECT_FLOAT_EQ(layer->getPositionX(), c.layer.x) << c.hero.x;
        EXPECT_FLOAT_EQ(layer->getPositionY(), c.layer.y) << c.hero.y;
    }
    hero->onExit();
}

TEST_F(FollowTest, UnboundedFollowCentresTheNodeAndEndsWhenItStopsRunning)
{
    CCNode* hero = makeNode();
    CCNode* layer = makeNode();
    hero->onEnter();
    CCFollow* follow = CCFollow::create(hero);
    EXPECT_FALSE(follow->isBoundarySet());
    run(follow, layer);
    hero->setPosition(CCPoint(1000, 100));
    frames({0.1f});
    // Without bounds the layer is simply offset by centre minus hero, with no clamping.
    EXPECT_FLOAT_EQ(layer->getPositionX(), 480 - 1000);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 320 - 100);

    hero->onExit();
    // Once the followed node has exited, the follow is expected to finish on the next frame.
    frames({0.1f});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(layer), 0u);
}

TEST_F(FollowTest, WorldSmallerThanTheScreenNeverMovesTheLayer)
{
    CCNode* hero = makeNode();
    CCNode* layer = makeNode();
    hero->onEnter();
    layer->setPosition(CCPoint(7, 9));
    // The 500 × 300 world fits inside the 960 × 640 screen, so the layer keeps the position it was
    // given.
    run(CCFollow::create(hero, CCRect(0, 0, 500, 300)), layer);
    hero->setPosition(CCPoint(400, 200));
    frames({0.1f, 0.1f});
    EXPECT_FLOAT_EQ(layer->getPositionX(), 7);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 9);

    // A copy follows the same node in the same world.
    CCFollow* copy = static_cast<CCFollow*>(CCFollow::create(hero, CCRect(0, 0, 2000, 1000))->copy());
    // The copy was taken from a 2000 × 1000 follow, so hero x 1500 gives 480 − 1500 = −1020, the
    // same as the bounded case above.
    CCNode* other = makeNode();
    run(copy, other);
    copy->release();
    hero->setPosition(CCPoint(1500, 500));
    frames({0.1f});
    EXPECT_FLOAT_EQ(other->getPositionX(), -1020);
    hero->onExit();
    // Without a node to follow, no follow action is created.
    EXPECT_EQ(CCFollow::create(nullptr), nullptr);
}
