// Instant actions: visibility, place, flips and call-function actions with member callbacks
// and script handlers.
#include <algorithm>
#include <typeinfo>

#include "engine/actions/CCFlipX.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCAutoreleasePool.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

namespace {

// Receives member callbacks and writes them into a shared trace.
class Receiver : public CCObject
{
  public:
    // Does not own the trace, which must outlive the receiver.
    explicit Receiver(std::vector<std::string>* trace) : trace_(trace) {}
    void hit() { trace_->push_back("member"); }
    // Keeps the node it is given, so the test can check which node a CallFuncN passes.
    void hitNode(CCNode* node)
    {
        trace_->push_back("member-node");
        nodes.push_back(node);
    }
    // Public, so the test reads it directly.
    std::vector<CCNode*> nodes;

  private:
    std::vector<std::string>* trace_;
};

// A call-function action with both a member callback and a script handler.
class BothCallFunc : public CCCallFunc
{
  public:
    // Writes the protected callback and handler fields directly, so one action carries both;
    // autorelease leaves the object to the current pool, so the caller does not release it.
    static BothCallFunc* create(CCObject* target, SEL_CallFunc callback, int handler)
    {
        BothCallFunc* action = new BothCallFunc();
        action->setSelectorTarget(target);
        action->m_pCallFunc = callback;
        action->m_nScriptHandler = handler;
        action->autorelease();
        return action;
    }
};

} // namespace

using InstantActionsTest = ActionTest;

TEST_F(InstantActionsTest, VisibilityActionsAndTheirReverses)
{
    CCNode* node = makeNode();
    run(CCHide::create(), node);
    frames({0.1f});
    EXPECT_FALSE(node->isVisible());
    run(CCShow::create(), node);
    frames({0.1f});
    EXPECT_TRUE(node->isVisible());

    // Two toggles queued in the same frame cancel out; the third one hides the node.
    run(CCToggleVisibility::create(), node);
    run(CCToggleVisibility::create(), node);
    frames({0.1f});
    EXPECT_TRUE(node->isVisible());
    run(CCToggleVisibility::create(), node);
    frames({0.1f});
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);

    // Show and hide reverse to each other, and a toggle reverses to a toggle.
    EXPECT_NE(dynamic_cast<CCHide*>(CCShow::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCShow*>(CCHide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCToggleVisibility*>(CCToggleVisibility::create()->reverse()), nullptr);
}

TEST_F(InstantActionsTest, PlaceMovesInOneFrameAndReversesToTheSamePlace)
{
    CCNode* node = makeNode();
    CCPlace* place = CCPlace::create(CCPoint(30, 40));
    place->setTag(3);
    run(place, node);
    frames({0.1f});
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_FLOAT_EQ(node->getPositionY(), 40);

    CCActionInstant* reversed = place->reverse();
    // The reverse is a place to the same point and keeps tag 3.
    EXPECT_EQ(reversed->getTag(), 3);
    // Moving the node to the origin first shows that the reverse really moves it back to (30, 40).
    node->setPosition(CCPoint(0, 0));
    run(reversed, node);
    frames({0.1f});
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(InstantActionsTest, FlipReversesItsFlagAndLeavesNonSpritesAlone)
{
    CCFlipX* flipX = CCFlipX::create(true);
    CCFlipY* flipY = CCFlipY::create(false);
    CCNode* node = makeNode();
    // The node is a plain node, not a sprite; both flips still finish and leave the manager.
    run(flipX, node);
    run(flipY, node);
    frames({0.1f});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    EXPECT_NE(dynamic_cast<CCFlipX*>(flipX->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCFlipY*>(flipY->reverse()), nullptr);
}

TEST_F(InstantActionsTest, CallFuncCallsTheMemberFirstThenTheScriptHandler)
{
    std::vector<std::string> trace;
    Receiver* receiver = new Receiver(&trace);
    CCNode* node = makeNode();
    run(BothCallFunc::create(receiver, callfunc_selector(Receiver::hit), 7), node);
    frames({0.1f});
    // The member callback ran first; the script event then follows with handler 7 and no node,
    // since a plain CallFunc passes none.
    EXPECT_EQ(trace, (std::vector<std::string>{"member"}));
    ASSERT_EQ(engine_->callFuncEvents.size(), 1u);
    EXPECT_EQ(engine_->callFuncEvents[0].handler, 7);
    EXPECT_EQ(engine_->callFuncEvents[0].node, nullptr);

    // The action keeps its selector target alive.
    const unsigned int refs = receiver->retainCount();
    CCCallFunc* call = CCCallFunc::create(receiver, callfunc_selector(Receiver::hit));
    // Creating the action retains the receiver once more.
    EXPECT_EQ(receiver->retainCount(), refs + 1);
    EXPECT_EQ(call->getSelectorTarget(), receiver);
    EXPECT_NE(dynamic_cast<CCCallFunc*>(call->reverse()), nullptr);
    // Balances the reference the receiver got from new.
    receiver->release();
}

TEST_F(InstantActionsTest, CallFuncNPassesTheTargetNodeToMemberAndScript)
{
    std::vector<std::string> trace;
    Receiver* receiver = new Receiver(&trace);
    CCNode* node = makeNode();
    // A member callback first, then a script-only CallFuncN with handler 9; two frames let both
    // instants run.
    run(CCSequence::create(CCCallFuncN::create(receiver, callfuncN_selector(Receiver::hitNode)), CCCallFuncN::create(9),
                           nullptr),
        node);
    frames({0.1f, 0.1f});
    // The member callback got exactly the node the sequence runs on.
    EXPECT_EQ(receiver->nodes, (std::vector<CCNode*>{node}));
    ASSERT_EQ(engine_->callFuncEvents.size(), 1u);
    EXPECT_EQ(engine_->callFuncEvents[0].node, node);
    EXPECT_EQ(engine_->callFuncEvents[0].handler, 9);
    receiver->release();
}

TEST_F(InstantActionsTest, CopiedScriptCallGetsItsOwnHandlerAndEachReleasesOnlyItsOwn)
{
    CCCallFuncN* scripted = CCCallFuncN::create(42);
    CCCallFuncN* copy = static_cast<CCCallFuncN*>(scripted->copy());
    // The copy gets a handler of its own (1000), not the original's 42.
    EXPECT_EQ(copy->getScriptHandler(), 1000);

    // Retaining before the pool is popped keeps scripted alive through the pop, so the single
    // release afterwards destroys it.
    scripted->retain();
    engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
    scripted->release(); // destroyed here
    // Destroying the original releases only its own handler, 42.
    EXPECT_EQ(engine_->releasedHandlers, (std::vector<int>{42}));

    CCNode* node = makeNode();
    run(copy, node);
    frames({0.1f});
    ASSERT_EQ(engine_->callFuncEvents.size(), 1u);
    // The copy still runs, with its own handler.
    EXPECT_EQ(engine_->callFuncEvents[0].handler, 1000);
    copy->release();
    // Releasing the copy then adds 1000.
    EXPECT_EQ(engine_->releasedHandlers, (std::vector<int>{42, 1000}));
}

TEST_F(InstantActionsTest, CallFuncNSharesTheClassIdOfCallFunc)
{
    CCCallFuncN* call = CCCallFuncN::create(1);
    // A CallFuncN's class id equals the id built from CCCallFunc's typeid name, not from its own.
    EXPECT_EQ(call->getClassTypeInfo(), ccClassTypeId(typeid(CCCallFunc).name()));
    EXPECT_NE(call->getClassTypeInfo(), ccClassTypeId(typeid(CCCallFuncN).name()));
}
