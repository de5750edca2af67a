// The director, application and touch dispatcher from Lua, and the node bindings: positions
// and overloads, children and description, life-cycle and update handlers with their ids,
// the colour node and its views.
#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCScheduler.h"
#include "tests/luascene/luascene_support.h"

using namespace engine;

namespace {

using DirectorBindings = luascene::SceneTest;
using NodeBindings = luascene::SceneTest;

// The director is a singleton, so each call returns the same userdata. Comparing the two results
// with == therefore gives true.
TEST_F(DirectorBindings, OneDirectorUserdataAndEndNamesItsOperation) {
    EXPECT_EQ(eval("CCDirector:sharedDirector() == CCDirector:sharedDirector()"), "true");
    EXPECT_EQ(eval("tolua.type(CCDirector:sharedDirector())"), "CCDirector");
    // A nil self is refused by the self check, which names the operation 'end'. The argument check
    // below names the binding endToLua instead.
    EXPECT_EQ(errorOf("CCDirector.endToLua, nil"),
              "invalid 'self' in function 'end': nil was given instead of an object");
    // A second argument of any kind is refused, because endToLua takes only self.
    EXPECT_EQ(errorOf("CCDirector.endToLua, CCDirector:sharedDirector(), 1"),
              "error in function 'endToLua'.\n     argument #2 is 'number'; '[no object]' expected.\n");
    // A call through '.' with no object reaches the argument check with nothing in slot 1. The
    // message then suggests ':' as the likely mistake.
    EXPECT_EQ(errorOf("CCDirector.sharedDirector"),
              "error in function 'sharedDirector'.\n     argument #1 is '[no object]'; 'CCDirector' expected: the object "
              "is missing (was '.' used where ':' calls a method?).\n");
    // convertToGL needs a point value in slot 2, so nil is refused with 'value' expected.
    EXPECT_EQ(errorOf("CCDirector.convertToGL, CCDirector:sharedDirector(), nil"),
              "error in function 'convertToGL'.\n     argument #2 is 'nil'; 'value' expected.\n");
}

TEST_F(DirectorBindings, WindowGeometryProjectionAndOwnedObjects) {
    ASSERT_EQ(run("d = CCDirector:sharedDirector()"), "");
    // The window is 640 by 960 points.
    EXPECT_EQ(eval("d:getWinSize().width .. 'x' .. d:getWinSize().height"), "640x960");
    // The eye distance is the one at which a 60-degree vertical field of view spans the 960-point
    // height: 960 / (2 tan 30°). A tolerance of 1e-3 absorbs float rounding.
    EXPECT_EQ(eval("math.abs(d:getZEye() - 960 / (2 * math.tan(math.pi / 6))) < 1e-3"), "true");
    // The OpenGL view is also one shared object, and Lua sees it under its protocol type.
    EXPECT_EQ(eval("d:getOpenGLView() == d:getOpenGLView() and tolua.type(d:getOpenGLView())"), "CCEGLViewProtocol");
    EXPECT_EQ(eval("tolua.type(d:getScheduler()) .. tolua.type(d:getTouchDispatcher())"),
              "CCSchedulerCCTouchDispatcher");
    // The scheduler is owned by the director, so repeated calls give the same userdata.
    EXPECT_EQ(eval("d:getScheduler() == d:getScheduler()"), "true");
    // Converted points are new records each call.
    EXPECT_EQ(eval("d:convertToGL(ccp(1, 2)) ~= d:convertToGL(ccp(1, 2))"), "true");
    // The projection is saved here and restored at the end, so later tests start from the same
    // state.
    const ccDirectorProjection before = CCDirector::sharedDirector()->getProjection();
    // The fractional argument is dropped, so 0.9 lands on the 2D projection.
    ASSERT_EQ(run("d:setProjection(0.9)"), "");
    EXPECT_EQ(CCDirector::sharedDirector()->getProjection(), kCCDirectorProjection2D);
    ASSERT_EQ(run("d:setProjection(1.9)"), "");
    // Likewise 1.9 reads back as 1.
    EXPECT_EQ(eval("d:getProjection()"), "1");
    CCDirector::sharedDirector()->setProjection(before);
}

TEST_F(DirectorBindings, ApplicationAndDispatchSwitch) {
    EXPECT_EQ(eval("tolua.type(CCApplication:sharedApplication())"), "CCApplication");
    EXPECT_EQ(eval("CCApplication:sharedApplication():getTargetPlatform()"),
              std::to_string(CCApplication::sharedApplication()->getTargetPlatform()));
    EXPECT_EQ(eval("CCApplication:sharedApplication():getCurrentLanguage()"),
              std::to_string(CCApplication::sharedApplication()->getCurrentLanguage()));
    // The current dispatch flag is kept in `was` so that it can be restored afterwards.
    ASSERT_EQ(run("td = CCDirector:sharedDirector():getTouchDispatcher(); was = td:isDispatchEvents()"
                  "; td:setDispatchEvents(false)"),
              "");
    EXPECT_EQ(eval("td:isDispatchEvents()"), "false");
    // Restoring the flag keeps touch dispatch as it was for later tests.
    ASSERT_EQ(run("td:setDispatchEvents(was)"), "");
}

TEST_F(NodeBindings, PositionAndOverloadChains) {
    ASSERT_EQ(run("node = CCNode:create(); node:setPosition(3, 4)"), "");
    // getPosition returns x and y as two separate Lua values, not as one point.
    EXPECT_EQ(eval("select('#', node:getPosition())"), "2");
    EXPECT_EQ(eval("table.concat({node:getPosition()}, ',')"), "3,4");
    // Extra arguments to getPosition are ignored and do not change the result.
    EXPECT_EQ(eval("table.concat({node:getPosition(5, 6)}, ',')"), "3,4");
    ASSERT_EQ(run("node:setPosition(ccp(7, 8))"), "");
    // 7 + 8 = 15 shows that the point overload set both coordinates.
    EXPECT_EQ(eval("node:getPositionX() + node:getPositionY()"), "15");
    // The string fails the (number, number) form. The message names both accepted forms.
    EXPECT_EQ(errorOf("node.setPosition, node, 'x'"),
              "error in function 'setPosition'.\n     argument #2 is 'string'; 'number' expected; setPosition takes "
              "(number, number) or (CCPoint).\n");
    // addChild keeps what it is not given.
    ASSERT_EQ(run("a = CCNode:create(); a:setZOrder(4); a:setTag(9); node:addChild(a)"
                  "; b = CCNode:create(); b:setTag(5); node:addChild(b, 2)"
                  "; c = CCNode:create(); node:addChild(c, 3, 11)"),
              "");
    // The concatenation reads a: z 4, tag 9 (both kept); b: z 2, tag 5 (z given, tag kept); c: z
    // 3, tag 11 (both given). Together these give "4925311".
    EXPECT_EQ(eval("a:getZOrder() .. a:getTag() .. b:getZOrder() .. b:getTag() .. c:getZOrder() .. c:getTag()"),
              "4925311");
    // No child carries tag 12, so the lookup gives nil.
    EXPECT_EQ(eval("node:getChildByTag(11) == c and node:getChildByTag(12) == nil"), "true");
    EXPECT_EQ(eval("c:getParent() == node"), "true");
}

TEST_F(NodeBindings, ChildrenArrayAndDescription) {
    ASSERT_EQ(run("node = CCNode:create(); child = CCNode:create()"), "");
    // The children array does not exist before any child is added, so Lua sees nil.
    EXPECT_EQ(eval("node:getChildren()"), "nil");
    EXPECT_EQ(eval("node:getChildrenCount()"), "0");
    ASSERT_EQ(run("node:addChild(child); node:removeChild(child, true)"), "");
    // After one add and one remove, the array exists but is empty.
    EXPECT_EQ(eval("tolua.type(node:getChildren())"), "CCArray");
    EXPECT_EQ(eval("node:getChildren():count()"), "0");
    ASSERT_EQ(run("node:setTag(7); sprite = CCSprite:create(); sprite:setTag(7); layer = CCLayer:create()"
                  "; layer:setTag(7)"),
              "");
    // Each subclass here reports the CCNode form of the description, with its tag.
    for (const char* name : {"node", "sprite", "layer"}) {
        EXPECT_EQ(eval(std::string(name) + ":description()"), "<CCNode | Tag = 7>") << name;
    }
    // description checks self like any method, so nil is refused.
    EXPECT_EQ(errorOf("CCNode.description, nil"),
              "invalid 'self' in function 'description': nil was given instead of an object");
}

TEST_F(NodeBindings, LifeCycleHandlerGetsEnterExitCleanupAndReplacesItsId) {
    ASSERT_EQ(run("events = {}; node = CCNode:create()"
                  "; node:registerScriptHandler(function(e) events[#events + 1] = 'first ' .. e end)"),
              "");
    CCNode* node = global<CCNode>("node");
    ASSERT_NE(node, nullptr);
    // A registered handler has a non-zero id, and 0 means none.
    const int firstId = node->getScriptHandler();
    ASSERT_NE(firstId, 0);
    ASSERT_EQ(run("node:registerScriptHandler(function(e) events[#events + 1] = e end)"), "");
    const int secondId = node->getScriptHandler();
    // Registering again gives a new id and replaces the first.
    EXPECT_NE(secondId, firstId);
    CCLuaStack* stack = CCLuaEngine::sharedLuaEngine()->luaStack();
    // pushHandlerFunction returns 0 for an id that no longer refers to a function.
    EXPECT_EQ(stack->pushHandlerFunction(firstId), 0) << "the first id was released";
    ASSERT_EQ(run("node:onEnter(); node:onExit(); node:cleanup()"), "");
    // The events carry no "first" prefix, so only the replacement handler ran.
    EXPECT_EQ(eval("table.concat(events, ',')"), "enter,exit,cleanup");
    ASSERT_EQ(run("node:unregisterScriptHandler()"), "");
    // Unregistering clears the id to 0 and releases its function, as the next check shows.
    EXPECT_EQ(node->getScriptHandler(), 0);
    EXPECT_EQ(stack->pushHandlerFunction(secondId), 0);
    // A node destroyed under Lua leaves a userdata that refuses calls.
    CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
    EXPECT_EQ(eval("tolua.isnull(node)"), "true");
    EXPECT_EQ(errorOf("node.registerScriptHandler, node, print"),
              "invalid 'self' in function 'registerScriptHandler': the object was destroyed at the end of its frame, "
              "as nothing held it (keep it past its frame with retain() or by adding it to a parent)");
}

TEST_F(NodeBindings, UpdateHandlerTicksWithTheFrameDelta) {
    ASSERT_EQ(run("ticks = {}; node = CCNode:create(); node:onEnter()"
                  "; node:scheduleUpdateWithPriorityLua(function(dt) ticks[#ticks + 1] = dt end, 0)"),
              "");
    CCNode* node = global<CCNode>("node");
    // The update handler keeps its own id, separate from the life-cycle handler.
    const int id = node->getUpdateScriptHandler();
    ASSERT_NE(id, 0);
    // One scheduler step of 0.25 s reaches the handler as its dt.
    CCDirector::sharedDirector()->getScheduler()->update(0.25f);
    EXPECT_EQ(eval("table.concat(ticks, ',')"), "0.25");
    ASSERT_EQ(run("node:unscheduleUpdate(); node:onExit()"), "");
    // Unscheduling clears the update id.
    EXPECT_EQ(node->getUpdateScriptHandler(), 0);
    CCDirector::sharedDirector()->getScheduler()->update(0.25f);
    // A further step adds no tick, so the count stays at 1.
    EXPECT_EQ(eval("#ticks"), "1");
}

TEST_F(NodeBindings, ColourNodeDefaultsViewsAndProtocolSide) {
    ASSERT_EQ(run("n = CCNodeRGBA:create(); c = n:getColor()"), "");
    // The defaults are opacity 255 and a white colour of 255 per channel.
    EXPECT_EQ(eval("n:getOpacity() .. ' ' .. c.r .. c.g .. c.b"), "255 255255255");
    // getColor returns a const view, not a copy.
    EXPECT_EQ(eval("tolua.type(c)"), "const ccColor3B");
    ASSERT_EQ(run("n:setColor(ccc3(1, 2, 3))"), "");
    EXPECT_EQ(eval("c.r .. c.g .. c.b"), "123") << "the colour is a view of the node's record";
    ASSERT_EQ(run("n:setColor(c)"), "") << "a const colour is accepted";
    // The node also exposes its colour protocol side as a variable.
    EXPECT_EQ(eval("tolua.type(n.__CCRGBAProtocol__)"), "CCRGBAProtocol");
    // Opacity is stored as a byte, so 300 wraps to 300 - 256 = 44.
    ASSERT_EQ(run("n:setOpacity(300)"), "");
    // The stored opacity is 300 - 256 = 44.
    EXPECT_EQ(eval("n:getOpacity()"), "44");
}

}  // namespace
