// What a script made and never handed to the engine is the scripts' own: its last release under
// script code deletes it at once. Anything handed to the engine -- as the receiver or an
// argument of a bound call, through a hand-written wrapper, the direct call path, a handler's
// result or the engine handing it to a handler -- waits for the safe point like everything
// else script code lets go of.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/runtime/CCNode.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/LuaTestSupport.h"

namespace {

class ScriptsOwn : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        luatest::drainPools();
        engine::ccDestroyObjectsScriptsReleased();
    }
    void TearDown() override
    {
        engine::ccDestroyObjectsScriptsReleased();
        EngineTest::TearDown();
    }

    // Runs `code` as script code; true when what it let go of waits for the safe point.
    bool waits(const std::string& code)
    {
        const engine::ccScriptCodeScope scripts;
        EXPECT_EQ(run(code), "") << code;
        return engine::ccObjectsScriptsReleased() > 0;
    }
};

TEST_F(ScriptsOwn, OnlyWhatNoEngineCallWasHandedGoesAtOnce)
{
    const struct
    {
        const char* made; // run first, then the pools are drained
        const char* letGo;
        bool waits;
    } cases[] = {
        {"", "local l = CCLayerRGBA:new() l:release()", false},
        {"", "local l = CCLayerRGBA:new() l:retain() l:retainCount() l:release() l:release()", false},
        {"", "local l = CCLayerRGBA:new() tolua.cast(l, 'CCNode') l:isSingleReference() l:release()", false},
        {"made = CCNode:create() made:retain()", "made:release()", false},
        {"", "local copy = CCArray:create():copy() copy:release()", false},
        {"", "local l = CCLayerRGBA:new_local() l = nil collectgarbage('collect')", false},
        {"", "local l = CCLayerRGBA:new() l:setTag(1) l:release()", true},
        {"", "local l = CCLayerRGBA:new_local() l:setTag(1) l = nil collectgarbage('collect')", true},
        {"made = CCNode:create() made:retain()", "made:setTag(1) made:release()", true},
        {"", "local a = CCArray:create() local copy = a:copy() copy:isEqual(a) copy:release()", true},
        {"", "local l = CCLayerRGBA:new() local p = CCNode:create() p:addChild(l) p:removeChild(l, true) l:release()",
         true},
        {"", "local l = CCLayerRGBA:new() CCArray:createWithObject(l):removeAllObjects() l:release()", true},
        {"", "local l = CCLayerRGBA:new() l:getGrid() l:release()", true},
        {"", "local l = CCLayerRGBA:new() local _ = l.__CCRGBAProtocol__ l:release()", true},
        {"", "local l = CCLayerRGBA:new() l:setPosition(1, 2) l:release()", true},
        {"", "local l = CCLayerRGBA:new() l:setPosition(ccp(1, 2)) l:release()", true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.made), "") << c.made;
        luatest::drainPools();
        EXPECT_EQ(c.waits, waits(c.letGo)) << c.made << " / " << c.letGo;
        engine::ccDestroyObjectsScriptsReleased();
    }
}

// The engine takes what a handler returns, and hands a handler what it works on.
TEST_F(ScriptsOwn, WhatTheEngineAndHandlersHandEachOtherIsShared)
{
    ASSERT_EQ(run("function made() return CCLayerRGBA:new() end"), "");
    lua_getglobal(L, "made");
    const int handler = toluafix_store_function(L, lua_gettop(L), 0);
    lua_settop(L, 0);
    engine::CCArray* results = engine::CCArray::create();
    ASSERT_EQ(1, luaEngine->luaStack()->callHandlerForArray(handler, 0, 1, results));
    ASSERT_EQ(1u, results->count());
    EXPECT_FALSE(results->objectAtIndex(0)->isScriptsOwn());
    results->objectAtIndex(0)->release(); // the script's reference, which it gave away

    engine::CCObject* source = engine::CCNode::create();
    source->markScriptsOwn();
    luaEngine->sendNamedEvent(handler, "noted", source, "CCNode");
    EXPECT_FALSE(source->isScriptsOwn());
    toluafix_drop_function(L, handler);
}

} // namespace
