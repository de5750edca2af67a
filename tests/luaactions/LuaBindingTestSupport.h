// Helpers of the binding tests: the shared engine fixture with errors read without the
// chunk's position, engine objects handed to scripts as globals, and stored handlers checked.
#pragma once

#include <string>

#include "tests/support/LuaTestSupport.h"

namespace luaactions {

class LuaBindingTest : public luatest::EngineTest {
protected:
    // Also checks that the test left nothing on the Lua stack.
    void TearDown() override;

    // Runs a chunk; "" on success, else the error text without the chunk's position.
    std::string run(const std::string& code);
    // The chunk must succeed; a failure is reported with its text.
    void mustRun(const std::string& code);

    // Makes `object` the global `name`, typed `type`, through the object reference map.
    void setGlobal(const char* name, engine::CCObject* object, const char* type);
    // True while `handler` names a stored Lua function.
    bool handlerStored(int handler);
};

}  // namespace luaactions
