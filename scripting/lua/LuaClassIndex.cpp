// The class-chain lookup: for a string key on an object without a peer table, each class
// table from the object's own up is asked for the key with a raw get. A class whose accessor
// table (".get") knows the key ends the fast path, as does anything unusual: the runtime's
// lookup then starts over, from an untouched stack, and gives the answer it always gave.
#include "scripting/lua/LuaClassIndex.h"

#include <string>

#include "tolua++.h"

namespace engine {
namespace script {
namespace {

constexpr int kRuntimeLookup = 1; // upvalue: the runtime's lookup, the metatable's old __index
constexpr int kAccessorsKey = 2;  // upvalue: the string ".get", pushed without hashing

int runtimeLookup(lua_State* L)
{
    lua_settop(L, 2);
    return lua_tocfunction(L, lua_upvalueindex(kRuntimeLookup))(L);
}

bool hasPeer(lua_State* L)
{
    lua_getfenv(L, 1);
    const bool peer = !lua_rawequal(L, -1, TOLUA_NOPEER);
    lua_pop(L, 1);
    return peer;
}

// True when the class table on top has an accessor for the key (stack left as found).
bool hasAccessor(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(kAccessorsKey));
    lua_rawget(L, -2);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// Stack on entry: object, key.
int classIndex(lua_State* L)
{
    // lua_isnumber also holds for numeric strings, which index arrays.
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_type(L, 2) != LUA_TSTRING || lua_isnumber(L, 2) || hasPeer(L))
        return runtimeLookup(L);
    lua_pushvalue(L, 1);
    while (lua_getmetatable(L, -1)) { // object key previous class
        lua_remove(L, -2);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
        if (hasAccessor(L))
            return runtimeLookup(L);
    }
    lua_settop(L, 2);
    lua_pushnil(L);
    return 1;
}

void installOn(lua_State* L, const std::string& name)
{
    luaL_getmetatable(L, name.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    const lua_CFunction current = lua_tocfunction(L, -1);
    if (!current || current == classIndex) {
        lua_pop(L, 2);
        return;
    }
    lua_pushliteral(L, ".get"); // metatable, runtime lookup, ".get"
    lua_pushcclosure(L, classIndex, 2);
    lua_pushliteral(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

} // namespace

void installClassIndex(lua_State* L, const char* type)
{
    installOn(L, type);
    installOn(L, std::string("const ") + type);
}

} // namespace script
} // namespace engine
