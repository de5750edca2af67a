// Helpers shared by the Lua test programs: a fresh stack with a state of its own, running
// chunks and reading their error texts, tostring() of an expression, the engine object held
// by a global, the handler functions stored, draining the autorelease pools, stripping a node
// tree, and a fixture on the process's Lua engine.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/CCLuaStack.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace luatest {

// A new stack (and state, the engine registered) kept alive for the test; released by the destructor.
class FreshStack
{
  public:
    FreshStack();
    ~FreshStack();
    FreshStack(const FreshStack&) = delete;
    FreshStack& operator=(const FreshStack&) = delete;
    engine::CCLuaStack* stack() const { return m_stack; }
    lua_State* L() const { return m_stack->luaState(); }

  private:
    engine::CCLuaStack* m_stack;
};

// Runs a chunk; returns "" on success or the error text. The stack is left as found.
std::string run(lua_State* L, const std::string& code);
// An error text without the "[string \"...\"]:N: " position that errors raised in a chunk carry.
std::string withoutChunkPosition(const std::string& error);
// tostring() of one expression, or "ERROR: " and the error text.
std::string eval(lua_State* L, const std::string& expression);
// The error text of pcall(f, args...), given as a Lua expression list "f, a, b".
std::string errorOf(lua_State* L, const std::string& call);
// Whether pcall(call) fails with a wrapper's argument-mismatch message for the bound `name`.
::testing::AssertionResult raisesMismatch(lua_State* L, const std::string& call, const std::string& name);
// Whether the class table `classTable` gives the function `name` of its base class's table `base`.
::testing::AssertionResult reachesBaseFunction(lua_State* L, const std::string& classTable, const std::string& base,
                                               const std::string& name);

// The pointer held by the userdata global `name` (null for nil or a cleared userdata).
void* globalPointer(lua_State* L, const char* name);
template <class T> T* global(lua_State* L, const char* name)
{
    return static_cast<T*>(globalPointer(L, name));
}

// How many Lua functions the handler-id map holds.
int storedFunctionCount(lua_State* L);

// Empties every autorelease pool: objects nobody retained are destroyed.
void drainPools();

// Takes every node under the node a Lua expression names out of its parent, as a script
// walking the node tree can (through the children it can see as nodes), then drains the pools: what a composite node
// keeps of its parts must survive that. Returns run()'s result.
std::string stripDescendants(lua_State* L, const std::string& node);

// Fixture on the process's Lua engine, installed as the script engine so engine events reach
// Lua. The stack is emptied and the pools drained after each test.
class EngineTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string run(const std::string& code) { return luatest::run(L, code); }
    std::string eval(const std::string& expression) { return luatest::eval(L, expression); }
    template <class T> T* global(const char* name) { return luatest::global<T>(L, name); }

    engine::CCLuaEngine* luaEngine = nullptr;
    lua_State* L = nullptr;
};

} // namespace luatest
