/*
 * Implements the binding-test fixture over luatest::EngineTest: chunks run through luatest::run
 * with the chunk position stripped, objects are pushed as typed globals, and handler ids are
 * looked up through the engine's Lua stack.
 */
#include "tests/luaactions/LuaBindingTestSupport.h"

namespace luaactions {

void LuaBindingTest::TearDown() {
    EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the Lua stack";
    luatest::EngineTest::TearDown();
}

std::string LuaBindingTest::run(const std::string& code) {
    return luatest::withoutChunkPosition(luatest::run(L, code));
}

void LuaBindingTest::mustRun(const std::string& code) { ASSERT_EQ(run(code), "") << code; }

void LuaBindingTest::setGlobal(const char* name, engine::CCObject* object, const char* type) {
    engine::script::pushObject(L, object, object, type);
    lua_setglobal(L, name);
}

bool LuaBindingTest::handlerStored(int handler) {
    engine::CCLuaStack* stack = luaEngine->luaStack();
    // A handler counts as stored only when pushHandlerFunction reports exactly one pushed value.
    // clearStack then empties the stack again, so TearDown's check for an empty stack still holds.
    const bool stored = stack->pushHandlerFunction(handler) == 1;
    stack->clearStack();
    return stored;
}

}  // namespace luaactions
