// Shared wrapper machinery (see LuaBindingSupport.h).
#include "scripting/lua/LuaBindingSupport.h"

#include <cstdarg>
#include <cstdio>
#include <exception>

namespace engine {
namespace script {

int32_t toInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

uint32_t toUInt32(double value) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(value);
}

float toFloat(double value) {
    // Values at or beyond the largest float plus half a unit round to infinity; converting
    // them with a cast would be undefined.
    const double limit = 0x1.ffffffp127;
    if (value >= limit) return std::numeric_limits<float>::infinity();
    if (value <= -limit) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

void pushObject(lua_State* L, CCObject* object, void* address, const char* type) {
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(object->m_uID), &object->m_nScriptID, address, type);
}

namespace {
// Key of the owner reference inside a view's peer table; only its address matters.
const char kViewOwnerKey = 0;
}  // namespace

void pushViewOfObject(lua_State* L, void* field, const char* type, CCObject* owner) {
    tolua_pushusertype(L, field, type);
    if (owner != nullptr) toluafix_attach_view(L, owner->m_nScriptID);
}

void pushViewOfValue(lua_State* L, void* field, const char* type, int ownerIndex) {
    if (ownerIndex < 0) ownerIndex = lua_gettop(L) + ownerIndex + 1;
    tolua_pushusertype(L, field, type);
    if (lua_type(L, -1) != LUA_TUSERDATA || lua_type(L, ownerIndex) != LUA_TUSERDATA) return;
    // A view into a view of an engine object dies with that object.
    const int objectOwner = toluafix_view_owner(L, ownerIndex);
    if (objectOwner != 0) {
        toluafix_attach_view(L, objectOwner);
        return;
    }
    lua_getfenv(L, -1);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfenv(L, -3);
    }
    lua_pushlightuserdata(L, const_cast<char*>(&kViewOwnerKey));
    lua_pushvalue(L, ownerIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void raiseError(lua_State*, const char* message, tolua_Error* record) {
    ScriptRaise raise;
    raise.message = message;
    if (record) {
        raise.hasRecord = true;
        raise.record = *record;
    }
    throw raise;
}

void raiseText(const char* format, ...) {
    ScriptRaise raise;
    va_list args;
    va_start(args, format);
    std::vsnprintf(raise.text, sizeof raise.text, format, args);
    va_end(args);
    throw raise;
}

int callGuarded(lua_State* L, lua_CFunction body) {
    // Only trivially destructible state lives here, so raising below skips no destructor.
    ScriptRaise failure;
    try {
        return body(L);
    } catch (const ScriptRaise& raised) {
        failure = raised;
    } catch (const std::exception& error) {
        std::snprintf(failure.text, sizeof failure.text, "native error: %s", error.what());
    }
    // Lua's own errors are not C++ exceptions of these kinds and pass through untouched.
    if (failure.message) tolua_error(L, failure.message, failure.hasRecord ? &failure.record : nullptr);
    return luaL_error(L, "%s", failure.text);
}

const char kRegistrationLogKey[] = "engine.registration_log";

namespace {

void logRegistration(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logRegistration(lua_State* L, const char* format, ...) {
    lua_pushstring(L, kRegistrationLogKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lua_pushstring(L, line);
    lua_rawseti(L, -2, static_cast<int>(lua_objlen(L, -2)) + 1);
    lua_pop(L, 1);
}

}  // namespace

void regUsertype(lua_State* L, const char* type) {
    // Packages declare the types they use again; only the first declaration counts.
    luaL_getmetatable(L, type);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    tolua_usertype(L, type);
    if (!known) logRegistration(L, "usertype %s", type);
}

void regClass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector) {
    tolua_cclass(L, lname, type, base, collector);
    logRegistration(L, "class %s %s %d", lname, *base ? base : "-", collector ? 1 : 0);
}

void regBeginModule(lua_State* L, const char* name) {
    tolua_beginmodule(L, name);
    logRegistration(L, "begin %s", name ? name : "-");
}

void regEndModule(lua_State* L) {
    tolua_endmodule(L);
    logRegistration(L, "end");
}

void regFunction(lua_State* L, const char* name, lua_CFunction function) {
    tolua_function(L, name, function);
    logRegistration(L, "function %s", name);
}

void regVariable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    tolua_variable(L, name, get, set);
    logRegistration(L, "variable %s", name);
}

void regArray(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    tolua_array(L, name, get, set);
    logRegistration(L, "array %s", name);
}

void regConstant(lua_State* L, const char* name, lua_Number value) {
    tolua_constant(L, name, value);
    logRegistration(L, "constant %s", name);
}

}  // namespace script
}  // namespace engine
