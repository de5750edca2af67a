/*
 * Runs Lua text on a state and reports the outcome as a string. Each call puts the stack top back
 * where it found it, so several calls can run in turn on one state without leaving values behind.
 */
#include "tests/lua/lua_test_support.h"

namespace luatest {

// The retain here is balanced by the release in the destructor, so the stack stays alive as long
// as this object does.
FreshStack::FreshStack() : m_stack(engine::CCLuaStack::create()) { m_stack->retain(); }

FreshStack::~FreshStack() { m_stack->release(); }

std::string run(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    // A failed load skips the pcall. Either kind of failure leaves its message on top of the
    // stack, and a message that is not a string gets a fixed placeholder.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
    }
    lua_settop(L, top);
    return error;
}

std::string eval(lua_State* L, const std::string& expression) {
    const int top = lua_gettop(L);
    std::string result;
    // Wrapping the expression in tostring lets a number, boolean or nil result be compared as
    // text, for example 'CCPoint(3, 4).y' gives "4".
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        result = std::string("ERROR: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    } else {
        result = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return result;
}

}  // namespace luatest
