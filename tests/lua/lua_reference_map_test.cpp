// The object reference map (script ids, type records, disarming destroyed objects and the
// views into them), the function check and the bridge's retained function ids.
#include <gtest/gtest.h>

#include "engine/base/CCObject.h"
#include "engine/runtime/CCScriptSupport.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/LuaTestSupport.h"

using engine::CCLuaEngine;
using engine::CCObject;
using luatest::eval;
using luatest::run;

namespace {

// Objects report their destruction to the installed engine, so these tests run on the
// process-wide engine's state.
class LuaReferenceMapTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        engine::CCScriptEngineHolder* holder = engine::CCScriptEngineHolder::sharedInstance();
        if (holder->getScriptEngine() != CCLuaEngine::sharedLuaEngine())
            holder->setEngine(CCLuaEngine::sharedLuaEngine());
        L = CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
        lua_settop(L, 0);
    }

    std::string recordedType(int scriptId)
    {
        lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_type_mapping");
        lua_rawgeti(L, -1, scriptId);
        std::string type = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 2);
        return type;
    }

    lua_State* L = nullptr;
};

TEST_F(LuaReferenceMapTest, FirstPushSetsScriptIdAndKeepsFirstTypeName)
{
    CCObject* object = new CCObject();
    EXPECT_EQ(object->m_nScriptID, 0);
    toluafix_push_object(L, static_cast<int>(object->m_uID), &object->m_nScriptID, object, "CCNode");
    EXPECT_EQ(object->m_nScriptID, static_cast<int>(object->m_uID));
    toluafix_push_object(L, static_cast<int>(object->m_uID), &object->m_nScriptID, object, "CCSprite");
    EXPECT_EQ(object->m_nScriptID, static_cast<int>(object->m_uID));
    EXPECT_EQ(recordedType(object->m_nScriptID), "CCNode");
    lua_setglobal(L, "asSprite");
    lua_setglobal(L, "asNode");

    object->release();
    // Both userdata (in different caches) now refer to null; calls through them fail cleanly.
    EXPECT_EQ(eval(L, "tolua.isnull(asNode) and tolua.isnull(asSprite)"), "true");
    EXPECT_EQ(eval(L, "select(2, pcall(asNode.retain, asNode))"),
              "invalid 'self' in function 'retain': the object was destroyed when its last holder let go of it "
              "(retain() keeps it)");
    EXPECT_EQ(eval(L, "select(2, pcall(function() return asNode:retainCount() end))"),
              "invalid 'self' in function 'retainCount': the object was destroyed when its last holder let go of it "
              "(retain() keeps it)");
    EXPECT_EQ(run(L, "asNode, asSprite = nil, nil"), "");
}

TEST_F(LuaReferenceMapTest, PushingNullPushesNil)
{
    int scriptId = 0;
    EXPECT_EQ(toluafix_push_object(L, 5, &scriptId, nullptr, "CCNode"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));
    CCObject object;
    EXPECT_EQ(toluafix_push_object(L, 5, nullptr, &object, "CCNode"), -1);
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(scriptId, 0);
}

TEST_F(LuaReferenceMapTest, DropCodesAndStackBalance)
{
    EXPECT_EQ(toluafix_drop_object(L, 0), -1);
    EXPECT_EQ(toluafix_drop_object(L, 987654321), -2);
    EXPECT_EQ(lua_gettop(L), 0);

    // Pushed but the userdata already gone from Lua: nothing to disarm.
    CCObject* object = new CCObject();
    toluafix_push_object(L, static_cast<int>(object->m_uID), &object->m_nScriptID, object, "CCObject");
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int scriptId = object->m_nScriptID;
    EXPECT_EQ(toluafix_drop_object(L, scriptId), -3);
    EXPECT_EQ(toluafix_drop_object(L, scriptId), -2); // already forgotten
    EXPECT_EQ(lua_gettop(L), 0);
    object->m_nScriptID = 0; // dropped by hand above; nothing left to report
    object->release();
}

// A call that lets go of many objects notes a cause for each; once the collector has taken
// their userdata the notes go too, and the causes of what scripts still hold stay.
TEST_F(LuaReferenceMapTest, ManyDropsLeaveTheirCausesBehindOnlyWhileScriptsHoldThem)
{
    CCObject* kept = new CCObject();
    toluafix_push_object(L, static_cast<int>(kept->m_uID), &kept->m_nScriptID, kept, "CCObject");
    lua_setglobal(L, "kept");
    ASSERT_EQ(toluafix_drop_object(L, kept->m_nScriptID, static_cast<int>(engine::ccDropCause::FrameEnded)), 0);
    kept->m_nScriptID = 0; // dropped by hand above
    kept->release();
    lua_gc(L, LUA_GCCOLLECT, 0);
    const int before = lua_gc(L, LUA_GCCOUNT, 0);
    for (int i = 0; i < 300000; ++i) {
        CCObject* object = new CCObject();
        toluafix_push_object(L, static_cast<int>(object->m_uID), &object->m_nScriptID, object, "CCObject");
        lua_pop(L, 1);
        object->release();
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    // The id tables keep about 3 MB; a note kept for each of them took 5 MB more.
    EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0) - before, 5120);
    lua_getglobal(L, "kept");
    EXPECT_EQ(toluafix_destroyed_cause(L, -1), static_cast<int>(engine::ccDropCause::FrameEnded));
    lua_pop(L, 1);
    EXPECT_EQ(run(L, "kept = nil"), "");
}

TEST_F(LuaReferenceMapTest, PeerFieldsAreForgottenWhenObjectDies)
{
    CCObject* object = new CCObject();
    engine::script::pushResult(L, object, "CCObject");
    lua_setglobal(L, "obj");
    ASSERT_EQ(run(L, "obj.extra = 12"), "");
    EXPECT_EQ(eval(L, "obj.extra"), "12");
    object->release();
    EXPECT_EQ(eval(L, "obj.extra"), "nil");
    EXPECT_EQ(run(L, "obj = nil"), "");
}

TEST_F(LuaReferenceMapTest, ViewsIntoAnObjectDieWithIt)
{
    CCObject* object = new CCObject();
    engine::script::pushResult(L, object, "CCObject");
    lua_pop(L, 1);
    float field[2] = {1.5f, 2.5f}; // stands for a record stored inside the object
    engine::script::pushView(L, field, "CCPoint", object, 1);
    lua_setglobal(L, "view");
    EXPECT_EQ(eval(L, "view.y"), "2.5");
    object->release();
    EXPECT_EQ(eval(L, "tolua.isnull(view)"), "true");
    EXPECT_EQ(eval(L, "select(2, pcall(function() return view.x end))"),
              "invalid 'self' in accessing variable 'x': the object was destroyed");
    EXPECT_EQ(run(L, "view = nil"), "");
}

TEST_F(LuaReferenceMapTest, NeverPushedObjectTouchesNoTable)
{
    CCObject* object = new CCObject();
    object->release(); // script id 0: the engine is not asked
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaReferenceMapTest, CheckFunctionNeedsAFunctionWithinTheStack)
{
    tolua_Error err{};
    lua_pushcfunction(L, [](lua_State*) -> int { return 0; });
    EXPECT_EQ(toluafix_check_function(L, 1, "LUA_FUNCTION", 0, &err), 1);
    EXPECT_EQ(toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err), 0); // beyond the top
    EXPECT_STREQ(err.type, "function");
    EXPECT_EQ(err.index, 2);
    lua_pushinteger(L, 3);
    EXPECT_EQ(toluafix_check_function(L, 2, "LUA_FUNCTION", 1, &err), 0);
    lua_pushnil(L);
    EXPECT_EQ(toluafix_check_function(L, 3, "LUA_FUNCTION", 0, &err), 0); // nil is no function
    EXPECT_EQ(err.index, 3);
    lua_settop(L, 0);
}

TEST_F(LuaReferenceMapTest, BridgeFunctionIdsAreStableAndCounted)
{
    ASSERT_EQ(run(L, "bridgeF = function() end; bridgeG = function() end"), "");
    lua_getglobal(L, "bridgeF");
    lua_getglobal(L, "bridgeG");
    int count = 0;
    const int first = retainBridgeFunction(L, 1, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(retainBridgeFunction(L, 1, &count), first);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(retainBridgeFunction(L, -1, &count), first + 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
}

} // namespace
