// Touches and sets from Lua: a script handler reads the touches of one event through the
// bound set and touch members, and the set's own operations keep one reference per member.
#include <string>

#include "engine/base/CCSet.h"
#include "engine/runtime/CCTouch.h"
#include "tests/luascene/luascene_support.h"

using namespace engine;

namespace {

// Fixture for handing engine objects to script handlers; `deliver` stores the handler as a
// function reference, calls it with one argument and drops the reference again, so each delivery
// leaves no stored function behind.
class TouchSetBindings : public luascene::SceneTest
{
  protected:
    // Hands `set` to the script function `handler` as a "CCSet", as an event handler gets it.
    int deliver(CCSet* set, const char* handler)
    {
        CCLuaStack* stack = luaEngine->luaStack();
        lua_getglobal(L, handler);
        // The stored id is what callHandler needs; the global's own copy is popped next so only
        // the pushed set is on the stack when the handler runs.
        const int id = toluafix_store_function(L, lua_gettop(L), 0);
        lua_pop(L, 1);
        stack->pushObjectArg(set, "CCSet");
        const int result = stack->callHandler(id, 1);
        // The stack is cleared before the reference is dropped, so nothing left from the call
        // outlives the handler.
        stack->clearStack();
        toluafix_drop_function(L, id);
        return result;
    }
};

TEST_F(TouchSetBindings, HandlerReadsTheTouchesOfOneEvent)
{
    CCSet* touches = CCSet::create();
    CCTouch* touch = new CCTouch();
    // The second call moves the touch, so its current view location becomes 16,28 and its previous
    // one 10,20.
    touch->setTouchInfo(3, 10, 20);
    touch->setTouchInfo(3, 16, 28);
    touches->addObject(touch);
    // After this release the set's reference keeps the touch alive for the handler.
    touch->release();

    ASSERT_EQ(run("function onTouches(set)"
                  "  local t = tolua.cast(set:anyObject(), 'CCTouch')"
                  "  local at, before, view = t:getLocationInView(), t:getPreviousLocationInView(), t:getLocation()"
                  "  local delta, previous = t:getDelta(), t:getPreviousLocation()"
                  "  seen = string.format('%d %d %g,%g %g,%g', set:count(), t:getID(), at.x, at.y,"
                  "    before.x, before.y)"
                  "  deltaOk = math.abs(delta.x - (view.x - previous.x)) < 1e-3"
                  "    and math.abs(delta.y - (view.y - previous.y)) < 1e-3"
                  "  upwards = view.y < previous.y"
                  "  return set:count() end"),
              "");
    EXPECT_EQ(deliver(touches, "onTouches"), 1);
    // Reads as count 1, touch id 3, current view location 16,28, then previous view location
    // 10,20.
    EXPECT_EQ(eval("seen"), "1 3 16,28 10,20");
    EXPECT_EQ(eval("deltaOk"), "true") << "the GL location minus the previous one";
    EXPECT_EQ(eval("upwards"), "true") << "views grow downwards, GL locations upwards";

    // rfind from position 0 returning 0 means the result starts with the error prefix.
    EXPECT_EQ(eval("CCTouch.getID(nil)").rfind("ERROR: ", 0), 0u) << "a nil touch is an error, not a crash";
}

TEST_F(TouchSetBindings, SetOperations)
{
    CCSet* set = CCSet::create();
    CCLuaStack* stack = luaEngine->luaStack();
    // lua_setglobal pops the pushed set into the global `set`, and clearStack drops whatever else
    // remains.
    stack->pushObjectArg(set, "CCSet");
    lua_setglobal(L, "set");
    stack->clearStack();

    ASSERT_EQ(run("a = CCNode:create(); b = CCNode:create(); set:addObject(a); set:addObject(a); set:addObject(b)"),
              "");
    EXPECT_EQ(eval("set:count()"), "2") << "an object added twice is held once";
    EXPECT_EQ(eval("set:containsObject(a) and not set:containsObject(CCNode:create())"), "true");
    ASSERT_EQ(run("copied = set:copy(); set:removeObject(a)"), "");
    // "2" from the copy joined with "1" from the set after `a` was removed.
    EXPECT_EQ(eval("copied:count() .. set:count()"), "21") << "the copy keeps its members";
    EXPECT_EQ(eval("tolua.type(copied)"), "CCSet");
    ASSERT_EQ(run("copied:removeAllObjects()"), "");
    EXPECT_EQ(eval("copied:count()"), "0");
    EXPECT_EQ(eval("copied:anyObject()"), "nil");
    // Removing a node the set never held leaves its count at 1.
    ASSERT_EQ(run("copied:release(); set:removeObject(CCNode:create())"), ""); // not held: nothing
    EXPECT_EQ(eval("set:count()"), "1");
    EXPECT_EQ(eval("set.addObject(set, 5)").rfind("ERROR: ", 0), 0u);
    EXPECT_EQ(eval("CCSet.count(nil)").rfind("ERROR: ", 0), 0u);
}

} // namespace
