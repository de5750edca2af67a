// Fixture of the game-module binding tests: a fresh Lua stack with the engine's bindings and
// the game's module registered, and the error text of chunks that must fail.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/LuaGameModule.h"
#include "tests/support/LuaTestSupport.h"

namespace luagame {

class GameModuleTest : public ::testing::Test {
protected:
    void SetUp() override { registerGameLuaModule(L); }

    // The error text of running `code`, which must fail.
    std::string errorOf(const std::string& code) {
        const std::string error = luatest::run(L, code);
        EXPECT_NE(error, "") << code << " did not fail";
        return error;
    }

    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
};

}  // namespace luagame
