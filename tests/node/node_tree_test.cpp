// Node tree: child order and visiting, tags, removal, life-cycle events to the script engine,
// scheduling hooks, and the loop and depth checks of what is hung in it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CCAction.h"
#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/base/ccTreeLoop.h"
#include "engine/render/CCClippingNode.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "tests/node/NodeTestSupport.h"

using namespace engine;
using nodetest::NodeTest;

namespace {

// A node that records its name into a shared log when it draws.
class DrawLogNode : public CCNode
{
  public:
    DrawLogNode(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
    static DrawLogNode* make(const char* name, std::vector<std::string>* log)
    {
        DrawLogNode* node = new DrawLogNode(name, log);
        node->autorelease();
        return node;
    }
    void draw() override { m_log->push_back(m_name); }

  private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

std::vector<int> eventsOf(const std::vector<nodetest::NodeEvent>& events, CCNode* node)
{
    std::vector<int> out;
    for (const auto& e : events)
        if (e.node == node)
            out.push_back(e.event);
    return out;
}

class NodeTreeTest : public NodeTest
{
};

// Records like the fake engine, then does what a script may do from a node's own handler:
// on one event it removes the node from its parent.
class SelfRemovingEngine : public nodetest::FakeScriptEngine
{
  public:
    explicit SelfRemovingEngine(int removeOn) : m_removeOn(removeOn) {}
    int sendNodeEvent(CCNode* node, int event) override
    {
        FakeScriptEngine::sendNodeEvent(node, event);
        if (node->getScriptHandler() != 0 && event == m_removeOn)
            node->removeFromParentAndCleanup(true);
        return 0;
    }

  private:
    int m_removeOn;
};

// Records like the fake engine; on the first exit event it sends, does what a script's exit
// handler may do to the tree. Only the first: an engine that sends the exit again must show
// it in the record, not recurse here.
class ExitReactingEngine : public nodetest::FakeScriptEngine
{
  public:
    explicit ExitReactingEngine(std::function<void(CCNode*)> reaction) : m_reaction(std::move(reaction)) {}
    int sendNodeEvent(CCNode* node, int event) override
    {
        FakeScriptEngine::sendNodeEvent(node, event);
        if (node->getScriptHandler() != 0 && event == kCCNodeOnExit && m_reaction) {
            std::function<void(CCNode*)> reaction = std::move(m_reaction);
            m_reaction = nullptr;
            reaction(node);
        }
        return 0;
    }

  private:
    std::function<void(CCNode*)> m_reaction;
};

TEST_F(NodeTreeTest, VisitDrawsNegativeZThenParentThenRestInArrivalOrder)
{
    std::vector<std::string> log;
    DrawLogNode* parent = DrawLogNode::make("parent", &log);
    DrawLogNode* a = DrawLogNode::make("a", &log);
    DrawLogNode* b = DrawLogNode::make("b", &log);
    DrawLogNode* c = DrawLogNode::make("c", &log);
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);

    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "parent", "a", "c"}));

    // The re-order is only recorded; the array changes at the next sort.
    parent->reorderChild(a, 0);
    EXPECT_EQ(parent->getChildren()->objectAtIndex(1), a);
    log.clear();
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "parent", "c", "a"}));
    EXPECT_EQ(parent->getChildren()->objectAtIndex(2), a);
}

TEST_F(NodeTreeTest, SetZOrderMovesChildAndInvisibleNodeSkipsSubtree)
{
    std::vector<std::string> log;
    DrawLogNode* parent = DrawLogNode::make("parent", &log);
    DrawLogNode* a = DrawLogNode::make("a", &log);
    DrawLogNode* b = DrawLogNode::make("b", &log);
    parent->addChild(a);
    parent->addChild(b);
    a->setZOrder(-5);
    EXPECT_EQ(a->getZOrder(), -5);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "parent", "b"}));

    log.clear();
    b->addChild(DrawLogNode::make("grandchild", &log));
    parent->reorderChild(b, 0);
    b->setVisible(false);
    parent->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "parent"}));
    // An invisible node keeps its order of arrival (only visited nodes reset it).
    EXPECT_NE(b->getOrderOfArrival(), 0u);
    EXPECT_EQ(a->getOrderOfArrival(), 0u);
}

TEST_F(NodeTreeTest, TagsAndRemoval)
{
    CCNode* parent = CCNode::create();
    CCNode* untagged = CCNode::create();
    CCNode* tagged = CCNode::create();
    parent->addChild(untagged);
    parent->addChild(tagged, 3, 42);
    EXPECT_EQ(tagged->getZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(parent->getChildByTag(kCCNodeTagInvalid), untagged);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(tagged->getParent(), parent);

    parent->removeChildByTag(42, true);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(tagged->getParent(), nullptr);
    parent->removeChildByTag(42, true); // gone already: nothing happens
    parent->removeChild(tagged, true);  // not a child: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 1u);

    tagged->removeFromParentAndCleanup(true); // no parent: nothing happens
    untagged->removeFromParentAndCleanup(true);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTreeTest, RemoveAllChildrenKeepsTheArrayForReuse)
{
    CCNode* parent = CCNode::create();
    parent->addChild(CCNode::create());
    parent->addChild(CCNode::create());
    CCArray* children = parent->getChildren();
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->getChildren(), children);
    EXPECT_EQ(children->count(), 0u);
    parent->addChild(CCNode::create());
    EXPECT_EQ(parent->getChildren(), children);
    EXPECT_EQ(children->count(), 1u);
}

TEST_F(NodeTreeTest, DestroyedParentLeavesSurvivingChildWithoutParent)
{
    CCNode* parent = new CCNode();
    CCNode* child = new CCNode();
    child->registerScriptHandler(5);
    parent->onEnter();
    parent->addChild(child);
    engine_->nodeEvents.clear();
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(engine_->nodeEvents.empty()); // the child is not told anything
    EXPECT_EQ(child->retainCount(), 1u);
    child->release();
    EXPECT_EQ(engine_->releasedHandlers, std::vector<int>{5});
}

// A child that notes, when cleaned up, whether its parent was still alive.
class ParentWatchingChild : public CCNode
{
  public:
    explicit ParentWatchingChild(const bool* parentAlive) : m_parentAlive(parentAlive) {}
    void cleanup() override
    {
        cleanedWhileParentAlive = *m_parentAlive;
        CCNode::cleanup();
    }
    bool cleanedWhileParentAlive = false;

  private:
    const bool* m_parentAlive;
};

class WatchedParent : public CCNode
{
  public:
    explicit WatchedParent(bool* alive) : m_alive(alive) { *m_alive = true; }
    ~WatchedParent() override { *m_alive = false; }

  private:
    bool* m_alive;
};

TEST_F(NodeTreeTest, CleanupOfANodeOnlyTheSchedulerKeepsFinishesBeforeItGoes)
{
    bool parentAlive = false;
    auto* parent = new WatchedParent(&parentAlive);
    auto* child = new ParentWatchingChild(&parentAlive);
    parent->addChild(child);
    parent->scheduleFrameUpdate();
    parent->release(); // now the scheduler's entry is its only owner
    ASSERT_TRUE(parentAlive);
    parent->cleanup();
    EXPECT_TRUE(child->cleanedWhileParentAlive);
    EXPECT_FALSE(parentAlive);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeTreeTest, LifeCycleEventsReachScriptEngineByHandler)
{
    CCNode* parent = CCNode::create();
    CCNode* child = CCNode::create();
    child->registerScriptHandler(17);
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(engine_->nodeEvents.empty()); // not entered while the parent is not running

    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    EXPECT_TRUE(child->isRunning());
    parent->removeChild(child, true);
    EXPECT_FALSE(child->isRunning());

    // Kind 1 gets enter, exit and cleanup, never the transition phases.
    EXPECT_EQ(eventsOf(engine_->nodeEvents, child),
              (std::vector<int>{kCCNodeOnEnter, kCCNodeOnExit, kCCNodeOnCleanup}));
    for (const auto& e : engine_->nodeEvents)
        EXPECT_EQ(e.handler, 17);

    // Replacing the handler releases the old id.
    child->registerScriptHandler(18);
    EXPECT_EQ(engine_->releasedHandlers, std::vector<int>{17});
    child->unregisterScriptHandler();
    EXPECT_EQ(child->getScriptHandler(), 0);
    EXPECT_EQ(engine_->releasedHandlers, (std::vector<int>{17, 18}));
}

TEST_F(NodeTreeTest, ChildAddedToRunningNodeEntersAtOnce)
{
    CCNode* parent = CCNode::create();
    parent->onEnter();
    CCNode* child = CCNode::create();
    child->registerScriptHandler(3);
    parent->addChild(child);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(eventsOf(engine_->nodeEvents, child), std::vector<int>{kCCNodeOnEnter});
    parent->removeChild(child, false); // no cleanup asked
    EXPECT_EQ(eventsOf(engine_->nodeEvents, child), (std::vector<int>{kCCNodeOnEnter, kCCNodeOnExit}));
}

TEST_F(NodeTreeTest, HandlerRemovingItsNodeWhileItLeavesGetsEachEventOnce)
{
    struct Case
    {
        const char* name;
        int removeOn;
        bool removeAll;
    };
    const Case cases[] = {
        {"exit, removeChild", kCCNodeOnExit, false},
        {"cleanup, removeChild", kCCNodeOnCleanup, false},
        {"exit, removeAllChildren", kCCNodeOnExit, true},
        {"cleanup, removeAllChildren", kCCNodeOnCleanup, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_ = new SelfRemovingEngine(c.removeOn);
        CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
        CCNode* parent = CCNode::create();
        CCNode* child = CCNode::create();
        child->retain();
        const unsigned int heldOutside = child->retainCount();
        child->registerScriptHandler(7);
        parent->addChild(child);
        parent->addChild(CCNode::create());
        parent->onEnter();

        if (c.removeAll)
            parent->removeAllChildrenWithCleanup(true);
        else
            parent->removeChild(child, true);

        EXPECT_EQ(eventsOf(engine_->nodeEvents, child),
                  (std::vector<int>{kCCNodeOnEnter, kCCNodeOnExit, kCCNodeOnCleanup}));
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(child->retainCount(), heldOutside); // the parent gave its reference back once
        EXPECT_EQ(parent->getChildrenCount(), c.removeAll ? 0u : 1u);
        child->release();
    }
}

// A running tree: root > holder > {watched > inner, sibling}, and root > other. The exit
// handler of `watched` changes the tree while `watched` leaves; whatever it does, each node
// gets one exit per stay in the running tree, enters and exits alternate, and a node left
// running has its children running.
TEST_F(NodeTreeTest, HandlerChangingTheTreeWhileItsNodeLeavesSeesOneExitPerStay)
{
    struct Tree
    {
        CCNode *root, *holder, *watched, *inner, *sibling, *other;
    };
    const std::function<void(Tree&)> removeWatched = [](Tree& t) { t.holder->removeChild(t.watched, true); };
    const std::function<void(Tree&)> removeAll = [](Tree& t) { t.holder->removeAllChildrenWithCleanup(true); };
    const std::function<void(Tree&)> removeHolder = [](Tree& t) { t.root->removeChild(t.holder, true); };
    const std::function<void(Tree&, CCNode*)> emptyParent = [](Tree&, CCNode* node) {
        node->getParent()->removeAllChildrenWithCleanup(true);
    };
    const std::function<void(Tree&, CCNode*)> moveToOther = [](Tree& t, CCNode* node) {
        node->retain();
        node->removeFromParentAndCleanup(false);
        t.other->addChild(node);
        node->release();
    };
    const std::vector<int> once = {kCCNodeOnEnter, kCCNodeOnExit, kCCNodeOnCleanup};
    const std::vector<int> entered = {kCCNodeOnEnter};
    const std::vector<int> reentered = {kCCNodeOnEnter, kCCNodeOnEnter, kCCNodeOnExit};
    struct Case
    {
        const char* name;
        const std::function<void(Tree&)>& trigger;
        const std::function<void(Tree&, CCNode*)>& reaction;
        std::vector<int> watchedEvents, innerEvents; // sorted
        bool stillRunning;                           // `watched` and `inner`
        unsigned int holderKeeps;                    // children left to `holder`
    };
    const Case cases[] = {
        {"removeChild, the handler empties the parent", removeWatched, emptyParent, once, once, false, 0},
        {"removeAllChildren, the handler empties the parent", removeAll, emptyParent, once, once, false, 0},
        {"the parent leaves, the handler empties it", removeHolder, emptyParent, once, once, false, 0},
        {"the parent leaves, the handler moves the node to a running one", removeHolder, moveToOther, reentered,
         entered, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t{CCNode::create(), CCNode::create(), CCNode::create(),
               CCNode::create(), CCNode::create(), CCNode::create()};
        engine_ = new ExitReactingEngine([&t, &c](CCNode* node) { c.reaction(t, node); });
        CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
        for (CCNode* node : {t.watched, t.inner, t.sibling})
            node->registerScriptHandler(7);
        t.root->addChild(t.holder);
        t.root->addChild(t.other);
        t.holder->addChild(t.watched);
        t.holder->addChild(t.sibling);
        t.watched->addChild(t.inner);
        t.root->onEnter();

        c.trigger(t);

        auto sortedEvents = [this](CCNode* node) {
            std::vector<int> events = eventsOf(engine_->nodeEvents, node);
            std::sort(events.begin(), events.end());
            return events;
        };
        EXPECT_EQ(sortedEvents(t.watched), c.watchedEvents);
        EXPECT_EQ(sortedEvents(t.inner), c.innerEvents);
        EXPECT_EQ(sortedEvents(t.sibling), once);
        EXPECT_EQ(t.watched->isRunning(), c.stillRunning);
        EXPECT_EQ(t.inner->isRunning(), c.stillRunning);
        EXPECT_EQ(t.watched->getParent(), c.stillRunning ? t.other : nullptr);
        EXPECT_EQ(t.holder->getChildrenCount(), c.holderKeeps);
        t.root->onExit();
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }
}

// Records like the fake engine; the first time `node` hears `event`, does what a script's
// handler may do to the tree. Only the first: an engine that sends the event again must show
// it in the record, not recurse here.
class EventReactingEngine : public nodetest::FakeScriptEngine
{
  public:
    void reactTo(CCNode* node, int event, std::function<void()> reaction)
    {
        m_node = node;
        m_event = event;
        m_reaction = std::move(reaction);
    }
    int sendNodeEvent(CCNode* node, int event) override
    {
        FakeScriptEngine::sendNodeEvent(node, event);
        if (node == m_node && event == m_event && m_reaction) {
            std::function<void()> reaction = std::move(m_reaction);
            m_reaction = nullptr;
            reaction();
        }
        return 0;
    }

  private:
    CCNode* m_node = nullptr;
    int m_event = -1;
    std::function<void()> m_reaction;
};

// A running tree: root > parent > {c1, c2, c3}. A removal with cleanup starts, and a handler
// of one child's exit or cleanup asks for another removal with cleanup of the same children;
// however the two nest (remove-all in remove-all, one child in remove-all, remove-all in one
// child's removal, a removal in the cleanup the parent's own leaving sends), each node hears
// enter, exit and cleanup once, and the parent gives back the reference of each child that
// left it once.
TEST_F(NodeTreeTest, RemovalsNestedInHandlersSendEachNodeOneCleanup)
{
    struct Tree
    {
        CCNode *root, *parent, *c1, *c2, *c3;
    };
    using Step = std::function<void(Tree&)>;
    const Step removeAll = [](Tree& t) { t.parent->removeAllChildrenWithCleanup(true); };
    const Step removeC1 = [](Tree& t) { t.parent->removeChild(t.c1, true); };
    const Step removeC2 = [](Tree& t) { t.parent->removeChild(t.c2, true); };
    const Step removeC3 = [](Tree& t) { t.parent->removeChild(t.c3, true); };
    const Step c1Leaves = [](Tree& t) { t.c1->removeFromParentAndCleanup(true); };
    const Step c2Leaves = [](Tree& t) { t.c2->removeFromParentAndCleanup(true); };
    const Step removeByTag1 = [](Tree& t) { t.parent->removeChildByTag(1, true); };
    const Step parentLeaves = [](Tree& t) { t.root->removeChild(t.parent, true); };
    struct Case
    {
        const char* name;
        const Step& first;     // what the script does
        int watched;           // 1..3: the child whose handler reacts
        int event;             // the event it reacts to
        const Step& reaction;  // what its handler does
        std::vector<int> kept; // the children still in the parent at the end
    };
    const Case cases[] = {
        {"remove-all, c2's exit removes all", removeAll, 2, kCCNodeOnExit, removeAll, {}},
        {"remove-all, c2's cleanup removes all", removeAll, 2, kCCNodeOnCleanup, removeAll, {}},
        {"remove-all, c3's exit removes all", removeAll, 3, kCCNodeOnExit, removeAll, {}},
        {"remove-all, c2's exit removes c1", removeAll, 2, kCCNodeOnExit, removeC1, {}},
        {"remove-all, c2's exit removes c1 by tag", removeAll, 2, kCCNodeOnExit, removeByTag1, {}},
        {"remove-all, c2's cleanup takes c1 from its parent", removeAll, 2, kCCNodeOnCleanup, c1Leaves, {}},
        {"remove-all, c2's exit removes c3", removeAll, 2, kCCNodeOnExit, removeC3, {}},
        {"remove-all, c1's cleanup removes c2", removeAll, 1, kCCNodeOnCleanup, removeC2, {}},
        {"remove-all, c2's exit takes itself from its parent", removeAll, 2, kCCNodeOnExit, c2Leaves, {}},
        {"c2 removed, its exit removes all", removeC2, 2, kCCNodeOnExit, removeAll, {}},
        {"c2 removed, its cleanup removes all", removeC2, 2, kCCNodeOnCleanup, removeAll, {}},
        {"c2 takes itself away, its cleanup removes all", c2Leaves, 2, kCCNodeOnCleanup, removeAll, {}},
        {"the parent leaves, c1's cleanup removes all", parentLeaves, 1, kCCNodeOnCleanup, removeAll, {}},
        {"the parent leaves, c2's cleanup removes all", parentLeaves, 2, kCCNodeOnCleanup, removeAll, {}},
        {"the parent leaves, c1's cleanup takes c1 out", parentLeaves, 1, kCCNodeOnCleanup, c1Leaves, {2, 3}},
        {"the parent leaves, c1's exit removes all", parentLeaves, 1, kCCNodeOnExit, removeAll, {}},
    };
    const std::vector<int> once = {kCCNodeOnEnter, kCCNodeOnExit, kCCNodeOnCleanup};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t{CCNode::create(), CCNode::create(), CCNode::create(), CCNode::create(), CCNode::create()};
        auto* engine = new EventReactingEngine();
        engine_ = engine;
        CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
        CCNode* children[] = {t.c1, t.c2, t.c3};
        std::vector<unsigned int> heldOutside;
        for (int i = 0; i < 3; ++i) {
            children[i]->registerScriptHandler(7);
            children[i]->retain();
            heldOutside.push_back(children[i]->retainCount());
            t.parent->addChild(children[i], 0, i + 1);
        }
        t.root->addChild(t.parent);
        t.root->onEnter();
        engine->reactTo(children[c.watched - 1], c.event, [&t, &c] { c.reaction(t); });

        c.first(t);

        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("c" + std::to_string(i + 1));
            const bool kept = std::find(c.kept.begin(), c.kept.end(), i + 1) != c.kept.end();
            EXPECT_EQ(eventsOf(engine_->nodeEvents, children[i]), once);
            EXPECT_EQ(children[i]->getParent(), kept ? t.parent : nullptr);
            EXPECT_FALSE(children[i]->isRunning());
            EXPECT_EQ(children[i]->retainCount(), heldOutside[i] + (kept ? 1 : 0))
                << "the parent gave its reference back once";
        }
        EXPECT_EQ(t.parent->getChildrenCount(), c.kept.size());
        t.root->onExit();
        for (CCNode* child : children)
            child->release();
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }
}

TEST_F(NodeTreeTest, ChildRemovingItselfOnEnterLeavesNoSiblingUnentered)
{
    engine_ = new SelfRemovingEngine(kCCNodeOnEnter);
    CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
    CCNode* parent = CCNode::create();
    CCNode* leaving = CCNode::create();
    CCNode* second = CCNode::create();
    CCNode* third = CCNode::create();
    leaving->registerScriptHandler(7);
    for (CCNode* child : {leaving, second, third})
        parent->addChild(child);

    parent->onEnter();

    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(third->isRunning());
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    parent->onExit();
    EXPECT_FALSE(second->isRunning());
    EXPECT_FALSE(third->isRunning());
}

TEST_F(NodeTreeTest, NodeBuiltWithoutEngineSendsNoEvents)
{
    CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
    CCNode* node = CCNode::create();
    EXPECT_EQ(node->getScriptKind(), 0);
    engine_ = new nodetest::FakeScriptEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
    node->registerScriptHandler(4);
    node->onEnter();
    node->onExit();
    node->cleanup();
    EXPECT_TRUE(engine_->nodeEvents.empty());
}

TEST_F(NodeTreeTest, FrameUpdateRunsScriptHandlerOnlyWhileRunning)
{
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    CCNode* node = CCNode::create();
    node->scheduleUpdateWithPriorityLua(9, 0);
    scheduler->update(0.5f);
    EXPECT_TRUE(engine_->ticks.empty()); // registered paused: the node is not running

    node->onEnter();
    scheduler->update(0.25f);
    ASSERT_EQ(engine_->ticks.size(), 1u);
    EXPECT_EQ(engine_->ticks[0].handler, 9);
    EXPECT_FLOAT_EQ(engine_->ticks[0].dt, 0.25f);
    EXPECT_EQ(engine_->ticks[0].node, node);

    node->onExit();
    scheduler->update(0.25f);
    EXPECT_EQ(engine_->ticks.size(), 1u);

    node->cleanup(); // unschedules everything
    node->onEnter();
    scheduler->update(0.25f);
    EXPECT_EQ(engine_->ticks.size(), 1u);
    node->unscheduleUpdate();
    EXPECT_EQ(engine_->releasedHandlers, std::vector<int>{9});
}

// A node whose destruction is seen from outside.
class WatchedNode : public CCNode
{
  public:
    explicit WatchedNode(bool* gone) : m_gone(gone) {}
    ~WatchedNode() override { *m_gone = true; }

  private:
    bool* m_gone;
};

TEST_F(NodeTreeTest, UnscheduleUpdateMayEndANodeOnlyTheSchedulerHeld)
{
    bool gone = false;
    CCNode* node = new WatchedNode(&gone);
    node->scheduleUpdateWithPriorityLua(9, 0);
    node->scheduleUpdateWithPriorityLua(10, 0); // replaces the registration: the node stays
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine_->releasedHandlers, std::vector<int>{9});
    node->release(); // the scheduler's reference is the last one now
    EXPECT_FALSE(gone);
    node->unscheduleUpdate(); // the handler goes first, then the node with the registration
    EXPECT_TRUE(gone);
    EXPECT_EQ(engine_->releasedHandlers, (std::vector<int>{9, 10}));
}

class TimerNode : public CCNode
{
  public:
    int fired = 0;
    void tick(float) { ++fired; }
};

TEST_F(NodeTreeTest, TimersStartPausedAndResumeOnEnter)
{
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    TimerNode* node = new TimerNode();
    node->autorelease();
    node->scheduleTimer(schedule_selector(TimerNode::tick));
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(node->fired, 0);
    node->onEnter();
    scheduler->update(0.1f); // first tick starts the timer
    scheduler->update(0.1f);
    EXPECT_EQ(node->fired, 1);
    node->unscheduleTimer(schedule_selector(TimerNode::tick));
    scheduler->update(0.1f);
    EXPECT_EQ(node->fired, 1);
    node->onExit();
}

// An action that never finishes and counts its steps.
class CountingAction : public CCAction
{
  public:
    int steps = 0;
    void advance(float) override { ++steps; }
    bool isDone() override { return false; }
};

TEST_F(NodeTreeTest, ActionsRegisteredPausedStartWhenTheNodeEnters)
{
    CCActionManager* manager = CCDirector::sharedDirector()->getActionManager();
    CCNode* parent = CCNode::create();
    parent->onEnter();
    CCNode* child = CCNode::create();
    CountingAction* action = new CountingAction();
    action->autorelease();
    action->setTag(3);
    EXPECT_EQ(child->runAction(action), action);
    EXPECT_EQ(action->getTarget(), child);
    EXPECT_EQ(child->numberOfRunningActions(), 1u);
    EXPECT_EQ(child->getActionByTag(3), action);
    EXPECT_EQ(child->getActionByTag(4), nullptr);
    manager->update(0.1f);
    EXPECT_EQ(action->steps, 0);

    parent->addChild(child);
    manager->update(0.1f);
    EXPECT_EQ(action->steps, 1);

    parent->removeChild(child, true); // cleanup stops the actions for good
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    manager->update(0.1f);
    EXPECT_EQ(action->steps, 1);
    parent->onExit();
}

TEST_F(NodeTreeTest, SceneIsCentredAndSizedToWindow)
{
    CCScene* scene = CCScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().y, 0.5f);
    EXPECT_TRUE(scene->getContentSize().equals(CCDirector::sharedDirector()->getWinSize()));
}

TEST_F(NodeTreeTest, DescriptionShowsTag)
{
    CCNode* node = CCNode::create();
    node->setTag(12);
    EXPECT_STREQ(node->description()->getCString(), "<CCNode | Tag = 12>");
}

// The loop check counted in steps (parents and child lists looked at): building a chain from
// either end stays a few steps a node however deep the chain, and loops are still refused.
TEST_F(NodeTreeTest, LoopCheckOfAChainIsShortFromEitherEnd)
{
    size_t steps = 0;
    const auto parentOf = [&steps](const CCNode* node) {
        ++steps;
        return const_cast<CCNode*>(node)->getParent();
    };
    const auto childrenOf = [&steps](const CCNode* node) {
        ++steps;
        return const_cast<CCNode*>(node)->getChildren();
    };
    const int depth = 500; // built from both ends: 1,000 levels, within the depth bound
    CCNode* top = CCNode::create();
    CCNode* bottom = top;
    size_t most = 0;
    for (int i = 0; i < depth; ++i) {
        CCNode* fresh = CCNode::create();
        steps = 0;
        EXPECT_FALSE(ccWouldCloseLoop(bottom, fresh, parentOf, childrenOf));
        most = std::max(most, steps);
        bottom->addChild(fresh);
        ASSERT_EQ(fresh->getParent(), bottom);
        bottom = fresh;
    }
    EXPECT_LE(most, 4u) << "adding under the deepest node";

    most = 0;
    for (int i = 0; i < depth; ++i) {
        CCNode* fresh = CCNode::create();
        steps = 0;
        EXPECT_FALSE(ccWouldCloseLoop(fresh, top, parentOf, childrenOf));
        most = std::max(most, steps);
        fresh->addChild(top);
        ASSERT_EQ(top->getParent(), fresh);
        top = fresh;
    }
    EXPECT_LE(most, 4u) << "adding the chain under a new top";

    EXPECT_TRUE(ccWouldCloseLoop(bottom, top, parentOf, childrenOf));
    bottom->addChild(top);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(bottom->getChildren(), nullptr);
    bottom->addChild(bottom);
    EXPECT_EQ(bottom->getParent()->getParent()->getChildren()->count(), 1u);
    // A node under a parentless subtree's own branch is found from the subtree's side too.
    CCNode* branch = CCNode::create();
    CCNode* leaf = CCNode::create();
    branch->addChild(leaf);
    EXPECT_TRUE(ccWouldCloseLoop(leaf, branch, parentOf, childrenOf));
    EXPECT_FALSE(ccWouldCloseLoop(bottom, branch, parentOf, childrenOf));
}

// A chain of `levels` nodes under `top`; the bottom one.
CCNode* chainUnder(CCNode* top, int levels)
{
    CCNode* bottom = top;
    for (int i = 0; i < levels; ++i) {
        CCNode* next = CCNode::create();
        bottom->addChild(next);
        bottom = next;
    }
    return bottom;
}

// A subtree `levels` deep below the node returned: a chain whose nodes each hold a leaf beside
// the next one, reached in turn through a child edge and through a stencil, ending in two leaves
// or in a fork of a one-level branch and a ten-level one.
CCNode* leafyChain(int levels, bool fork)
{
    CCNode* top = CCNode::create();
    CCNode* bottom = top;
    for (int i = 0, chain = fork ? levels - 10 : levels - 1; i < chain; ++i) {
        CCClippingNode* next = CCClippingNode::create();
        bottom->addChild(CCNode::create());
        if (auto* clip = dynamic_cast<CCClippingNode*>(bottom); clip && i % 2 == 1)
            clip->setStencil(next);
        else
            bottom->addChild(next);
        bottom = next;
    }
    if (!fork) {
        bottom->addChild(CCNode::create());
        bottom->addChild(CCNode::create());
        return top;
    }
    CCNode* shortBranch = CCNode::create();
    shortBranch->addChild(CCNode::create());
    bottom->addChild(shortBranch);
    CCNode* longBranch = CCNode::create();
    chainUnder(longBranch, 9);
    bottom->addChild(longBranch);
    return top;
}

// A subtree counts by its deepest level, whatever leaves hang beside its chain, whichever edges
// lead down and wherever it forks: it fits exactly while that level stays within the bound.
TEST_F(NodeTreeTest, ASubtreeFitsExactlyWhileItsDeepestLevelIsWithinTheBound)
{
    for (const bool fork : {false, true}) {
        for (const int levels : {923, 924}) {
            SCOPED_TRACE(testing::Message() << (fork ? "forked, " : "plain, ") << levels << " levels");
            CCNode* bottom = chainUnder(CCNode::create(), 100);
            CCNode* top = leafyChain(levels, fork);
            bottom->addChild(top);
            // The top lies 101 levels below the root, its deepest level `levels` further down.
            EXPECT_EQ(top->getParent() == bottom, 101 + levels <= 1024);
        }
    }
}

} // namespace
