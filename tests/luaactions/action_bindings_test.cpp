// Action bindings: factories and their overload chains, the composite factories' engine
// arrays, call-func actions that call Lua and release their handler, the base classes'
// departures (create as a method, the base amplitude rate), speed, follow and the Bezier
// record. Actions run on nodes through an action manager stepped by the test.
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCArray.h"
#include "engine/runtime/CCNode.h"
#include "tests/luaactions/LuaBindingTestSupport.h"

namespace {

using engine::CCAction;
using engine::CCNode;

// Each test gets its own action manager, which the test steps through frames(). It also gets a
// retained node published to Lua as the global node. TearDown releases both before the base class
// checks that the Lua stack is empty.
class ActionBindingTest : public luaactions::LuaBindingTest
{
  protected:
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        manager = new engine::CCActionManager();
        node = CCNode::create();
        // Retained so the node outlives the test body and every chunk; TearDown holds the matching
        // release.
        node->retain();
        setGlobal("node", node, "CCNode");
    }
    void TearDown() override
    {
        manager->release();
        node->release();
        LuaBindingTest::TearDown();
    }
    // Runs the action held by the global `name` on the test's node.
    void runGlobal(const char* name)
    {
        CCAction* action = global<CCAction>(name);
        ASSERT_NE(action, nullptr) << name;
        // Added unpaused (false), so the next frames() call advances it.
        manager->addAction(action, node, false);
    }
    // Calls update count times with the same dt. For example, frames(3, 0.5f) gives one step that
    // starts an action and two that add 0.5 s each, enough to finish a 1 s action.
    void frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            manager->update(dt);
    }
    // An engine array handed to the script as the global `name`.
    engine::CCArray* arrayGlobal(const char* name)
    {
        engine::CCArray* array = engine::CCArray::create();
        setGlobal(name, array, "CCArray");
        return array;
    }

    engine::CCActionManager* manager = nullptr;
    CCNode* node = nullptr;
};

TEST_F(ActionBindingTest, ScaleToWithOneFactorScalesBothAxes)
{
    struct Case
    {
        const char* create;
        float x, y;
    };
    // Two arguments give one factor for both axes; three give separate x and y factors.
    for (const Case& c : {Case{"CCScaleTo:create(1, 2)", 2, 2}, Case{"CCScaleTo:create(1, 2, 3)", 2, 3}}) {
        SCOPED_TRACE(c.create);
        // Reset on each case so the second starts from scale 1, not from the first case's end
        // state.
        node->setScale(1);
        mustRun(std::string("action = ") + c.create);
        EXPECT_EQ(eval("tolua.type(action)"), "CCScaleTo");
        runGlobal("action");
        // The first 0.5 s step only starts the action and the next two reach 1 s, its end, so the
        // scale lands exactly on the target.
        frames(3, 0.5f);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.x);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.y);
    }
}

// No form takes the arguments: the form that took the most of them (on a tie the one
// registered first) reports its mismatch, and the forms follow.
TEST_F(ActionBindingTest, OverloadChainsReportTheFurthestFormAndTheForms)
{
    struct Case
    {
        const char* code;
        const char* error; // "" when the call must succeed
    };
    // Argument numbers count the class table as #1, so create(1) lacks #3. CCScaleTo lists its
    // three-number form first and CCRotateBy its two-number form. A call with a dot, as
    // CCMoveTo.create, makes the number self, hence #1. Single-form functions get no form list. A
    // colour channel of 300 is not range-checked by the binding.
    const Case cases[] = {
        {"CCRotateBy:create(1, 90)", ""},
        {"CCRotateBy:create(1, 90, 45)", ""},
        {"CCRotateBy:create(1)", "error in function 'create'.\n     argument #3 is '[no object]'; 'number' expected; "
                                 "create takes (number, number) or (number, number, number).\n"},
        {"CCScaleBy:create(1, 2, 3, 4)", "error in function 'create'.\n     argument #5 is 'number'; '[no object]' "
                                         "expected; create takes (number, number) or (number, number, number).\n"},
        {"CCScaleTo:create(1)", "error in function 'create'.\n     argument #3 is '[no object]'; 'number' expected; "
                                "create takes (number, number, number) or (number, number).\n"},
        {"CCMoveBy:create(1, nil)", "error in function 'create'.\n     argument #3 is 'nil'; 'value' expected.\n"},
        {"CCMoveTo.create(1, ccp(1, 2))",
         "error in function 'create'.\n     argument #1 is 'number'; 'CCMoveTo' expected.\n"},
        {"CCCallFunc:create('print')",
         "error in function 'create'.\n     argument #2 is 'string'; 'function' expected.\n"},
        {"CCCallFunc:create(nil)", "error in function 'create'.\n     argument #2 is 'nil'; 'function' expected.\n"},
        {"CCTintTo:create(1, 300, 2, 3)", ""},
        {"CCJumpBy:create(1, ccp(10, 0), 5, 2):reverse()", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.code), c.error) << c.code;
}

TEST_F(ActionBindingTest, SequenceFromEngineArrayButNotFromLuaTable)
{
    // A plain Lua table is refused because the composites take only a CCArray, which the script
    // gets through arrayGlobal.
    EXPECT_EQ(run("CCSequence:create({CCDelayTime:create(1)})"),
              "error in function 'create'.\n     argument #2 is 'table'; 'CCArray' expected.\n");
    EXPECT_EQ(run("CCSpawn:create({})"),
              "error in function 'create'.\n     argument #2 is 'table'; 'CCArray' expected.\n");
    engine::CCArray* one = arrayGlobal("one");
    mustRun("move = CCMoveBy:create(1, ccp(10, 0))");
    // The action is put into the engine array from C++ after the script made it.
    one->addObject(global<CCAction>("move"));
    mustRun("seq = CCSequence:create(one)");
    EXPECT_EQ(eval("tolua.type(seq)"), "CCSequence");
    // A sequence of one 1 s move lasts 1 s.
    EXPECT_EQ(eval("seq:getDuration()"), "1");
    runGlobal("seq");
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    arrayGlobal("empty");
    // An empty array gives nil instead of a sequence.
    EXPECT_EQ(eval("CCSequence:create(empty)"), "nil");
    EXPECT_EQ(eval("tolua.type(CCSpawn:createWithTwoActions(CCFadeIn:create(1), CCDelayTime:create(2)))"), "CCSpawn");
}

TEST_F(ActionBindingTest, CallFuncCallsLuaWhenTheSequenceReachesItAndReleasesItsHandler)
{
    // call records how many arguments it gets and callN records its target, so the test can tell
    // that CCCallFunc passes none and CCCallFuncN passes the node.
    mustRun("called = {}; call = CCCallFunc:create(function(...) called[#called + 1] = select('#', ...) end);"
            "callN = CCCallFuncN:create(function(target) calledWith = target end)");
    const int handler = global<engine::CCCallFunc>("call")->getScriptHandler();
    const int handlerN = global<engine::CCCallFunc>("callN")->getScriptHandler();
    // Each call-func holds its own positive handler id; both ids are checked later to see that
    // they are dropped.
    ASSERT_TRUE(handler > 0 && handlerN > 0 && handler != handlerN);
    engine::CCArray* steps = arrayGlobal("steps");
    mustRun("delay = CCDelayTime:create(1)");
    steps->addObject(global<CCAction>("delay"));
    steps->addObject(global<CCAction>("call"));
    steps->addObject(global<CCAction>("callN"));
    mustRun("seq = CCSequence:create(steps)");
    runGlobal("seq");
    // The first step only starts the sequence, so the 1 s delay has no time yet and neither
    // call-func has fired.
    frames(1, 0.5f);
    EXPECT_EQ(eval("#called"), "0");
    // Two more 0.5 s steps bring the delay to its end and both call-funcs run. The single '0'
    // shows the plain call got zero arguments.
    frames(2, 0.5f);
    EXPECT_EQ(eval("table.concat(called, ',')"), "0");
    EXPECT_EQ(eval("calledWith == node"), "true");
    // The handler is still stored while the Lua globals, the array and the sequence hold the
    // action.
    EXPECT_TRUE(handlerStored(handler));
    // The finished sequence left the manager; the array and the pool let the rest go.
    steps->removeAllObjects();
    mustRun("call = nil; callN = nil; seq = nil; steps = nil; delay = nil");
    // With every reference dropped, draining the autorelease pools lets the actions go, and
    // handlerStored then finds neither handler.
    luatest::drainPools();
    EXPECT_FALSE(handlerStored(handler));
    EXPECT_FALSE(handlerStored(handlerN));
}

TEST_F(ActionBindingTest, IntervalCreateIsAMethodAndTheAmplitudeRateIsTheBaseOne)
{
    // Called with a colon, create gets the class table as self and fails on #1. Here create is a
    // method on an existing interval, not a factory.
    EXPECT_EQ(run("CCActionInterval:create(1)"),
              "error in function 'create'.\n     argument #1 is 'class CCActionInterval'; 'CCActionInterval' "
              "expected.\n");
    // With a dot and nil as self, the self check fails before any argument check.
    EXPECT_EQ(run("CCActionInterval.create(nil, 1)"),
              "invalid 'self' in function 'create': nil was given instead of an object");
    // create on an existing interval answers a new CCActionInterval of the given duration,
    // separate from base.
    mustRun("base = CCDelayTime:create(3); made = CCActionInterval.create(base, 2)");
    EXPECT_EQ(eval("tolua.type(made) .. ' ' .. made:getDuration() .. ' ' .. tostring(made ~= base)"),
              "CCActionInterval 2 true");
    mustRun("made:setAmplitudeRate(5)");
    // The base class keeps no rate of its own: after setAmplitudeRate(5) it still reports 0.
    EXPECT_EQ(eval("made:getAmplitudeRate()"), "0");
    EXPECT_EQ(eval("made:getElapsed()"), "0");
}

TEST_F(ActionBindingTest, SpeedAndFollow)
{
    // A speed of 2 plays the 2 s move in 1 s, so after the starting step two 0.5 s frames finish
    // it.
    mustRun("speed = CCSpeed:create(CCMoveBy:create(2, ccp(20, 0)), 2)");
    EXPECT_EQ(eval("speed:getSpeed()"), "2");
    EXPECT_EQ(eval("tolua.type(speed:reverse())"), "CCSpeed");
    // A nil inner action gives nil instead of a CCSpeed.
    EXPECT_EQ(eval("CCSpeed:create(nil, 2)"), "nil");
    runGlobal("speed");
    frames(3, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
    EXPECT_EQ(eval("speed:isDone()"), "true");

    mustRun("follow = CCFollow:create(node)");
    EXPECT_EQ(eval("follow:isBoundarySet()"), "false");
    mustRun("bounded = CCFollow:create(node, CCRect(0, 0, 100, 100))");
    EXPECT_EQ(eval("bounded:isBoundarySet()"), "true");
    // Clearing the flag makes isBoundarySet false again, even though a rect was given at create.
    mustRun("bounded:setBoudarySet(false)");
    EXPECT_EQ(eval("bounded:isBoundarySet()"), "false");
    // A CCSize is not taken where the rect goes, so the message lists both forms.
    EXPECT_EQ(run("CCFollow:create(node, CCSize(1, 1))"), "error in function 'create'.\n     argument #3 is 'CCSize'; "
                                                          "'CCRect' expected; create takes (CCNode, CCRect) or "
                                                          "(CCNode).\n");
}

TEST_F(ActionBindingTest, TagsTargetsAndDurations)
{
    mustRun("action = CCRotateTo:create(2, 90)");
    EXPECT_EQ(eval("action:getTag() == kCCActionTagInvalid"), "true");
    // setDuration(1) shortens the 2 s rotation. After the starting step one 0.25 s step counts, so
    // the rotation is 90 * 0.25 / 1 = 22.5.
    mustRun("action:setTag(7); action:setDuration(1)");
    EXPECT_EQ(eval("action:getTag() .. ' ' .. action:getDuration()"), "7 1");
    // A target is set only once the manager runs the action.
    EXPECT_EQ(eval("action:getTarget()"), "nil");
    runGlobal("action");
    frames(2, 0.25f);
    EXPECT_EQ(eval("action:getTarget() == node and action:getOriginalTarget() == node"), "true");
    EXPECT_FLOAT_EQ(node->getRotation(), 22.5f);
    // reverse answers the base type: CCFiniteTimeAction for an instant action and CCActionInterval
    // for an interval one.
    EXPECT_EQ(eval("tolua.type(CCShow:create():reverse())"), "CCFiniteTimeAction");
    EXPECT_EQ(eval("tolua.type(CCFadeIn:create(1):reverse())"), "CCActionInterval");
}

// Scripts reach the duration edges with 1/0 and 0. An endless action never ends and what
// follows it never runs (the finite parts before it still play in their time); zero-length
// rounds, however many, end in the step after the start.
TEST_F(ActionBindingTest, EndlessActionsNeverEndAndZeroLengthRoundsEndInOneStep)
{
    struct Case
    {
        const char* action; // may use `follow`, a call-func that counts in `followed`
        int steps;          // of 1/8 s after the start
        const char* state;  // "x opacity followed done"
    };
    // Each case runs 1 + steps updates of 0.125 s. The 0.5 s move given 2 counted steps reaches
    // 0.25 s, half of 100, which is 50. The reversed sequence begins with the reversed 1 s move,
    // so 0.25 s gives -25. A zero delay repeated 2^31 times still ends after one step and then
    // runs follow.
    const Case cases[] = {
        {"CCSequence:createWithTwoActions(CCMoveBy:create(1/0, ccp(100, 0)), follow)", 40, "0 255 0 false"},
        {"CCSequence:createWithTwoActions(CCFadeTo:create(1/0, 0), follow)", 40, "0 255 0 false"},
        {"CCSequence:createWithTwoActions(CCSequence:createWithTwoActions(CCMoveBy:create(0.5, ccp(100, 0)), "
         "CCDelayTime:create(1/0)), follow)",
         2, "50 255 0 false"},
        {"CCSpawn:createWithTwoActions(CCFadeTo:create(1/0, 0), CCMoveBy:create(0.5, ccp(100, 0)))", 2,
         "50 255 0 false"},
        {"CCRepeat:create(CCMoveBy:create(1/0, ccp(100, 0)), 3)", 40, "0 255 0 false"},
        {"CCSpeed:create(CCSequence:createWithTwoActions(CCMoveBy:create(1/0, ccp(100, 0)), follow), 1/0)", 40,
         "0 255 0 false"},
        {"CCSpeed:create(CCMoveBy:create(1, ccp(100, 0)), 0/0)", 40, "0 255 0 false"},
        {"CCSequence:createWithTwoActions(CCMoveBy:create(1/0, ccp(-100, 0)):reverse(), follow)", 40, "0 255 0 false"},
        {"CCSequence:createWithTwoActions(CCDelayTime:create(1/0), CCMoveBy:create(1, ccp(100, 0))):reverse()", 2,
         "-25 255 0 false"},
        {"CCSequence:createWithTwoActions(CCRepeat:create(CCDelayTime:create(0), 2^31), follow)", 1, "0 255 1 true"},
        {"CCRepeat:create(CCDelayTime:create(0), 2^53)", 1, "0 255 0 true"},
    };
    // state() prints x, opacity, the follow count and the done flag in the order of Case::state.
    // The target is a CCLayerRGBA so that FadeTo has an opacity to change.
    mustRun("target = CCLayerRGBA:create(); followed = 0; "
            "function state() return string.format('%g %d %d %s', target:getPositionX(), target:getOpacity(), "
            "followed, tostring(action:isDone())) end");
    engine::CCNode* target = global<CCNode>("target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Position, opacity, counter and follow are reset on every case so no earlier case shows
        // in the state.
        mustRun(std::string("target:setPositionX(0); target:setOpacity(255); followed = 0;"
                            "follow = CCCallFunc:create(function() followed = followed + 1 end);"
                            "action = ") +
                c.action);
        manager->addAction(global<CCAction>("action"), target, false);
        frames(1 + c.steps, 0.125f);
        EXPECT_EQ(eval("state()"), c.state);
        // Removing the target's actions before the next case stops an endless action from still
        // moving target.
        manager->removeAllActionsFromTarget(target);
    }
}

TEST_F(ActionBindingTest, BezierConfigFieldsAreViewsOfPoints)
{
    // Writing a field of controlPoint_1 through its view changes config itself, and an unset point
    // reads 0.
    mustRun("config = ccBezierConfig(); config.endPosition = ccp(30, 0); config.controlPoint_1.x = 5");
    EXPECT_EQ(eval("config.controlPoint_1.x .. ',' .. config.controlPoint_2.y"), "5,0");
    EXPECT_EQ(run("config.controlPoint_1 = CCSize(1, 2)"),
              "invalid type in variable assignment.\n     value is 'CCSize'; 'CCPoint' expected.\n");
    // A field's view keeps its record alive, whatever peer table a script gives the view.
    mustRun("local c = ccBezierConfig(); c.controlPoint_2.x = 7; view = c.controlPoint_2; c = nil;"
            "tolua.setpeer(view, {}); collectgarbage(); collectgarbage();"
            "fresh = {}; for i = 1, 8 do fresh[i] = ccBezierConfig() end");
    // The collections and the eight fresh configs come between dropping c and this read, which
    // must still see the 7 written through c.
    EXPECT_EQ(eval("view.x"), "7");
    mustRun("bezier = CCBezierBy:create(1, config)");
    runGlobal("bezier");
    frames(3, 0.5f);
    // After the starting step, two 0.5 s steps finish the 1 s curve at endPosition.x = 30.
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

} // namespace
