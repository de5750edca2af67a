// Handler ids come from one process-wide counter: this program stores no function before
// the test, so the ids it sees start at 1.
#include <gtest/gtest.h>

#include "scripting/lua/tolua_fix.h"
#include "tests/support/LuaTestSupport.h"

namespace {

TEST(LuaHandlerIds, CountFromOneAndAreNeverReused) {
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(luatest::run(L, "f = function() return 1 end; g = function() return 2 end"), "");

    lua_getglobal(L, "f");
    lua_getglobal(L, "g");
    lua_pushinteger(L, 5);
    EXPECT_EQ(toluafix_store_function(L, 1, 0), 1);
    EXPECT_EQ(toluafix_store_function(L, 2, 0), 2);
    EXPECT_EQ(toluafix_store_function(L, 3, 0), 0);  // not a function: counter untouched

    toluafix_drop_function(L, 1);
    EXPECT_EQ(toluafix_store_function(L, 1, 0), 3);
    lua_settop(L, 0);

    toluafix_push_function(L, 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    toluafix_push_function(L, 3);
    EXPECT_TRUE(lua_isfunction(L, -1));
}

}  // namespace
