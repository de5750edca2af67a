// CCLuaObjcBridge.callStaticMethod: checks the call, converts the argument table into a
// platform dictionary, calls the registered class method and converts its result.
#include "scripting/lua/LuaObjcBridge.h"

#include <exception>
#include <string>

#include "engine/base/CCLog.h"
#include "host/PlatformClasses.h"
#include "scripting/lua/tolua_fix.h"

namespace engine {

namespace {

int pushFailure(lua_State* L, int code)
{
    lua_pushboolean(L, 0);
    lua_pushinteger(L, code);
    return 2;
}

// One table value as a dictionary entry; false when the value has no platform form.
bool toPlatformValue(lua_State* L, int index, host::PlatformValue* out)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        *out = host::PlatformValue::boolean(lua_toboolean(L, index) != 0);
        return true;
    case LUA_TNUMBER:
        *out = host::PlatformValue::floating(static_cast<float>(lua_tonumber(L, index)));
        return true;
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        *out = host::PlatformValue::string(std::string(text, length));
        return true;
    }
    case LUA_TFUNCTION:
        *out = host::PlatformValue::integer(retainBridgeFunction(L, index));
        return true;
    default:
        return false;
    }
}

// Keys are read as text: a number key would be converted in place and break the traversal,
// so such a table is refused with the error the traversal itself would raise, before any
// platform value exists.
void checkKeys(lua_State* L, int table)
{
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        if (lua_type(L, -2) != LUA_TSTRING)
            luaL_error(L, "invalid key to 'next'");
        lua_pop(L, 1);
    }
}

host::PlatformValue dictionaryFromTable(lua_State* L, int table)
{
    host::PlatformValue dictionary = host::PlatformValue::dictionary();
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        host::PlatformValue value;
        if (toPlatformValue(L, -1, &value))
            dictionary.setValueForKey(lua_tostring(L, -2), std::move(value));
        lua_pop(L, 1);
    }
    return dictionary;
}

void pushResult(lua_State* L, char returnKind, const host::PlatformValue& value)
{
    switch (returnKind) {
    case 'v':
        lua_pushnil(L);
        break;
    case '@':
        pushObjcValueToLua(L, value);
        break;
    case 'c':
        lua_pushboolean(L, value.boolValue());
        break;
    case 'i':
        lua_pushinteger(L, value.intValue());
        break;
    case 'f':
        lua_pushnumber(L, static_cast<float>(value.number));
        break;
    default:
        CCLogError("not support return type = %c", returnKind);
        lua_pushnil(L);
        break;
    }
}

} // namespace

void pushObjcValueToLua(lua_State* L, const host::PlatformValue& value)
{
    luaL_checkstack(L, 3, "platform value nested too deeply");
    using Kind = host::PlatformValue::Kind;
    switch (value.kind) {
    case Kind::Nil:
        lua_pushnil(L);
        break;
    case Kind::Number:
        if (value.numberType == 'c')
            lua_pushboolean(L, value.boolValue());
        else if (value.numberType == 'i')
            lua_pushinteger(L, value.intValue());
        else
            lua_pushnumber(L, value.number);
        break;
    case Kind::String:
        lua_pushlstring(L, value.text.data(), value.text.size());
        break;
    case Kind::Dictionary:
        lua_newtable(L);
        for (const auto& entry : value.entries) {
            lua_pushlstring(L, entry.first.data(), entry.first.size());
            pushObjcValueToLua(L, entry.second);
            lua_rawset(L, -3);
        }
        break;
    default: {
        const std::string text = value.description();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    }
}

int callStaticMethod(lua_State* L)
{
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        return pushFailure(L, kLuaBridgeErrorInvalidParameters);
    const bool withTable = lua_istable(L, 3);
    if (withTable)
        checkKeys(L, 3);
    const std::string className = lua_tostring(L, 1);
    const std::string selector = std::string(lua_tostring(L, 2)) + (withTable ? ":" : "");
    if (!host::PlatformClasses::hasClass(className))
        return pushFailure(L, kLuaBridgeErrorClassNotFound);
    const auto method = host::PlatformClasses::classMethod(className, selector);
    if (!method)
        return pushFailure(L, kLuaBridgeErrorMethodNotFound);
    host::PlatformValues arguments;
    if (withTable)
        arguments.push_back(dictionaryFromTable(L, 3));
    if (!method->accepts(arguments))
        return pushFailure(L, kLuaBridgeErrorMethodSignature);
    host::PlatformValue result;
    try {
        result = method->body(arguments);
    } catch (const std::exception& e) {
        CCLogError("EXCEPTION THROW: %s", e.what());
        return pushFailure(L, kLuaBridgeErrorExceptionOccurred);
    } catch (...) {
        CCLogError("EXCEPTION THROW: %s", "unknown exception");
        return pushFailure(L, kLuaBridgeErrorExceptionOccurred);
    }
    lua_pushboolean(L, 1);
    pushResult(L, method->returnKind, result);
    return 2;
}

void openLuaObjcBridgeModule(lua_State* L)
{
    lua_newtable(L);
    // Lua CCLuaObjcBridge: bool callStaticMethod(const char* className, const char* method, lua_Object arguments)
    // -- arguments: a table or nil; gives true and the method's result, or false and an error: -1 bad arguments,
    // -2 no such class, -3 no such method, -4 the method failed, -5 the arguments do not fit the method
    lua_pushcfunction(L, callStaticMethod);
    lua_setfield(L, -2, "callStaticMethod");
    lua_setglobal(L, "CCLuaObjcBridge");
}

} // namespace engine
