#include "tests/luaactions/LuaBindingTestSupport.h"

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCScriptSupport.h"

namespace luaactions {

void LuaBindingTest::SetUp() {
    luaEngine = engine::CCLuaEngine::sharedLuaEngine();
    engine::CCScriptEngineHolder* holder = engine::CCScriptEngineHolder::sharedInstance();
    if (holder->getScriptEngine() != luaEngine) holder->setEngine(luaEngine);
    L = luaEngine->luaStack()->luaState();
}

void LuaBindingTest::TearDown() {
    EXPECT_EQ(lua_gettop(L), 0) << "a test left values on the Lua stack";
    lua_settop(L, 0);
    drainPool();
}

std::string LuaBindingTest::run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
    }
    // Errors raised from Lua code carry the chunk's position; the tests compare the message.
    if (error.rfind("[string \"", 0) == 0) {
        const size_t end = error.find("\"]:");
        const size_t colon = end == std::string::npos ? end : error.find(": ", end + 3);
        if (colon != std::string::npos) error = error.substr(colon + 2);
    }
    lua_settop(L, top);
    return error;
}

void LuaBindingTest::mustRun(const std::string& code) { ASSERT_EQ(run(code), "") << code; }

std::string LuaBindingTest::eval(const std::string& expression) {
    const int top = lua_gettop(L);
    std::string result;
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        result = std::string("ERROR: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    } else {
        result = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return result;
}

void LuaBindingTest::setGlobal(const char* name, engine::CCObject* object, const char* type) {
    engine::script::pushObject(L, object, object, type);
    lua_setglobal(L, name);
}

bool LuaBindingTest::handlerStored(int handler) {
    engine::CCLuaStack* stack = luaEngine->luaStack();
    const bool stored = stack->pushHandlerFunction(handler) == 1;
    stack->clearStack();
    return stored;
}

void LuaBindingTest::drainPool() { engine::CCAutoreleasePoolStack::sharedPoolStack()->clearAll(); }

}  // namespace luaactions
