// Helpers of the binding tests: a fixture on the process's Lua engine (installed as the
// script engine, so engine events reach Lua), running chunks and reading their errors,
// handing engine objects to scripts as globals and reading them back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace luaactions {

class LuaBindingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" on success, else the error text without the chunk's position.
    std::string run(const std::string& code);
    // The chunk must succeed; a failure is reported with its text.
    void mustRun(const std::string& code);
    // tostring() of one expression, or "ERROR: " and the error text.
    std::string eval(const std::string& expression);

    // Makes `object` the global `name`, typed `type`, through the object reference map.
    void setGlobal(const char* name, engine::CCObject* object, const char* type);
    // The pointer held by the userdata global `name` (null for nil or a cleared userdata).
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L, name);
        T* value = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return value;
    }
    // True while `handler` names a stored Lua function.
    bool handlerStored(int handler);
    // Empties every autorelease pool (the director pushes one of its own): objects nobody
    // retained are destroyed.
    void drainPool();

    engine::CCLuaEngine* luaEngine = nullptr;
    lua_State* L = nullptr;
};

}  // namespace luaactions
