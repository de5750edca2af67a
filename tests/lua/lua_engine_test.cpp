// The Lua engine: engine events reach the Lua handler registered for them with the
// specified arguments, and nothing is called without a handler.
#include <gtest/gtest.h>

#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "engine/runtime/CCNode.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/LuaTestSupport.h"

using engine::CCLuaEngine;
using luatest::eval;
using luatest::run;

namespace {

// Every test shares the process-wide Lua engine and its one lua_State, so anything a test leaves
// in globals or handler ids is still there for the next. SetUp only makes sure that engine is
// installed and resets the recorder.
class LuaEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::CCScriptEngineHolder* holder = engine::CCScriptEngineHolder::sharedInstance();
        // The engine is installed only when the holder holds a different one, so repeated SetUp
        // calls keep the installed engine.
        if (holder->getScriptEngine() != luaEngine) holder->setEngine(luaEngine);
        // `record` turns each argument into a string with tostring, joins them with commas into
        // one entry of `calls`, and returns 1. For example, record(3, 'a', true) adds "3,a,true",
        // and a call with no arguments adds "". Reassigning `calls` drops what earlier tests
        // recorded.
        ASSERT_EQ(run(L, "calls = {}; record = function(...) calls[#calls + 1] = table.concat("
                         "(function(...) local t = {} for i = 1, select('#', ...) do "
                         "t[i] = tostring((select(i, ...))) end return t end)(...), ',') return 1 end"), "");
    }
    // Stores the global `record` as a handler and returns the id that toluafix_store_function
    // gives. Clearing the stack afterwards lets tests check that the engine's sends leave it at
    // depth 0.
    int storeRecorder() {
        lua_getglobal(L, "record");
        const int handler = toluafix_store_function(L, lua_gettop(L), 0);
        lua_settop(L, 0);
        return handler;
    }

    // Members initialize in declaration order: `luaEngine` must come before `L`, which reads its
    // state.
    CCLuaEngine* luaEngine = CCLuaEngine::sharedLuaEngine();
    lua_State* L = luaEngine->luaStack()->luaState();
};

// Before a handler is registered, the send returns 0. Six event numbers (0 to 5) are then sent but
// only five names are expected, so one of them reaches the handler with no recorded call. The
// handler is unregistered at the end because the node outlives the test's checks.
TEST_F(LuaEngineTest, NodeEventsPassTheirName) {
    engine::CCNode* node = engine::CCNode::create();
    EXPECT_EQ(luaEngine->sendNodeEvent(node, 0), 0);  // no handler yet
    node->registerScriptHandler(storeRecorder());
    for (int event = 0; event <= 5; ++event) luaEngine->sendNodeEvent(node, event);
    EXPECT_EQ(eval(L, "table.concat(calls, ';')"), "enter;exit;enterTransitionFinish;exitTransitionStart;cleanup");
    EXPECT_EQ(lua_gettop(L), 0);
    node->unregisterScriptHandler();
}

// Handler id 0 stands for no handler: the send returns 0 and records nothing, so `calls` holds
// only the first tick's "0.25".
TEST_F(LuaEngineTest, ScheduleTickPassesElapsedTime) {
    EXPECT_EQ(luaEngine->sendScheduleTick(storeRecorder(), 0.25f, nullptr), 1);
    EXPECT_EQ(luaEngine->sendScheduleTick(0, 0.25f, nullptr), 0);
    EXPECT_EQ(eval(L, "table.concat(calls, ';')"), "0.25");
}

// With a null source the handler gets the name alone. With a source it also gets a userdata, and
// the second handler checks that tolua types it as CCObject. `source` was made with new, so it is
// released here.
TEST_F(LuaEngineTest, NamedEventsPassNameAndSource) {
    const int handler = storeRecorder();
    engine::CCObject* source = new engine::CCObject();
    luaEngine->sendNamedEvent(handler, "tapped", nullptr, nullptr);
    luaEngine->sendNamedEvent(handler, "moved", source, nullptr);
    EXPECT_EQ(eval(L, "calls[1]"), "tapped");
    EXPECT_EQ(eval(L, "#calls"), "2");
    EXPECT_EQ(eval(L, "calls[2]:sub(1, 15)"), "moved,userdata:");
    ASSERT_EQ(run(L, "typed = function(name, object) sourceType = tolua.type(object) end"), "");
    lua_getglobal(L, "typed");
    luaEngine->sendNamedEvent(toluafix_store_function(L, lua_gettop(L), 0), "moved", source, nullptr);
    EXPECT_EQ(eval(L, "sourceType"), "CCObject");
    source->release();
}

// The array's CCInteger, CCString and CCBool arrive as the Lua values 3, "a" and true. A null
// array returns 0 and adds no entry.
TEST_F(LuaEngineTest, EventArgumentsAreUnboxed) {
    engine::CCArray* args = engine::CCArray::create();
    args->addObject(engine::CCInteger::create(3));
    args->addObject(engine::CCString::create("a"));
    args->addObject(engine::CCBool::create(true));
    luaEngine->sendEventWithArgs(storeRecorder(), args);
    EXPECT_EQ(luaEngine->sendEventWithArgs(storeRecorder(), nullptr), 0);
    EXPECT_EQ(eval(L, "table.concat(calls, ';')"), "3,a,true");
}

// Without a target the handler gets no arguments, so its entry is empty (the "::" in the expected
// text). With the node it gets a userdata. The last check requires the node's m_nScriptID to equal
// its m_uID once it has been passed.
TEST_F(LuaEngineTest, CallFuncPassesItsTargetWhenGiven) {
    engine::CCCallFunc* action = engine::CCCallFunc::create(storeRecorder());
    engine::CCNode* node = engine::CCNode::create();
    EXPECT_EQ(luaEngine->sendCallFuncEvent(action, nullptr), 1);
    EXPECT_EQ(luaEngine->sendCallFuncEvent(action, node), 1);
    EXPECT_EQ(eval(L, "#calls .. ':' .. calls[1] .. ':' .. calls[2]:sub(1, 9)"), "2::userdata:");
    EXPECT_EQ(node->m_nScriptID, static_cast<int>(node->m_uID));
}

// runString gives the chunk's number (5), and callGlobalFunction gives `record`'s return value
// (1). Neither leaves values on the stack.
TEST_F(LuaEngineTest, ForwardedRunsClearTheStack) {
    EXPECT_EQ(luaEngine->runString("return 5"), 5);
    EXPECT_EQ(luaEngine->callGlobalFunction("record"), 1);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_FALSE(luaEngine->reportAssert("outside any call"));
    EXPECT_EQ(luaEngine->getScriptKind(), 1);
}

}  // namespace
