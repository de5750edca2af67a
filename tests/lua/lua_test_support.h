// Helpers of the Lua tests: a fresh stack with its own state, running Lua text that must
// succeed, and reading the error text of a protected call.
#pragma once

#include <string>

#include "scripting/lua/CCLuaStack.h"

namespace luatest {

// A new stack (and state) kept alive for the test; released by the destructor.
class FreshStack {
public:
    FreshStack();
    ~FreshStack();
    engine::CCLuaStack* stack() const { return m_stack; }
    lua_State* L() const { return m_stack->luaState(); }

private:
    engine::CCLuaStack* m_stack;
};

// Runs a chunk; returns "" on success or the error text.
std::string run(lua_State* L, const std::string& code);
// Runs a chunk that must return one value and gives it as text (tostring).
std::string eval(lua_State* L, const std::string& expression);

}  // namespace luatest
