// The scripts' generic call into a platform class: the global table "CCLuaObjcBridge" with
// its function "callStaticMethod"(class name, method name, argument table or nil). Only
// classes and methods registered with host::PlatformClasses can be reached. Results come
// back as true and the converted value, failures as false and an error code.
#pragma once

#include "host/PlatformValue.h"
#include "tolua++.h"

namespace engine {

enum LuaObjcBridgeError {
    kLuaBridgeErrorInvalidParameters = -1,
    kLuaBridgeErrorClassNotFound = -2,
    kLuaBridgeErrorMethodNotFound = -3,
    kLuaBridgeErrorExceptionOccurred = -4,
    kLuaBridgeErrorMethodSignature = -5,
};

// Creates the "CCLuaObjcBridge" global. Called once when the Lua stack is set up.
void openLuaObjcBridgeModule(lua_State* L);

int callStaticMethod(lua_State* L);

// Pushes a platform value as Lua sees it: numbers by their type code, strings, dictionaries
// as tables keyed by their keys' text, anything else as its description.
void pushObjcValueToLua(lua_State* L, const host::PlatformValue& value);

} // namespace engine
