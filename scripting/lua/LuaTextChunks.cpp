// Text-only loaders (see LuaTextChunks.h).
#include "scripting/lua/LuaTextChunks.h"

#include <algorithm>

extern "C" {
#include "lauxlib.h"
}

namespace engine {

namespace {

// Calls the library's own loader (upvalue 1) with the argument at `modeIndex`, its compile
// mode, forced to text; the other arguments and all results pass through.
int callWithTextMode(lua_State* L, int modeIndex)
{
    const int arguments = std::max(lua_gettop(L), modeIndex);
    lua_settop(L, arguments);
    lua_pushstring(L, kTextChunksOnly);
    lua_replace(L, modeIndex);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

// loadstring(text [, chunkname]) and load(chunk [, chunkname [, mode [, env]]]).
int loadText(lua_State* L)
{
    return callWithTextMode(L, 3);
}

// loadfile([filename [, mode [, env]]]).
int loadTextFile(lua_State* L)
{
    return callWithTextMode(L, 2);
}

// dofile([filename]): the library's own compiles binary files.
int doTextFile(lua_State* L)
{
    const char* file = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, file, kTextChunksOnly) != 0)
        lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// require's searcher of package.path, compiling text only; the message of the places it
// looked when no file is there.
int searchTextFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchpath");
    lua_pushstring(L, name);
    lua_getfield(L, -3, "path");
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2))
        return 1;
    const char* file = lua_tostring(L, -2);
    if (luaL_loadfilex(L, file, kTextChunksOnly) != 0)
        luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file, lua_tostring(L, -1));
    return 1;
}

// Replaces table[name] (table at the top of the stack) with `function`, given the old
// value as upvalue 1.
void wrap(lua_State* L, const char* name, lua_CFunction function)
{
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, -2, name);
}

// A fresh state's package.loaders: preload, the Lua file searcher, the two C searchers.
void restrictSearcher(lua_State* L)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, searchTextFile);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);
}

} // namespace

void restrictLoadersToText(lua_State* L)
{
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    wrap(L, "loadstring", loadText);
    wrap(L, "load", loadText);
    wrap(L, "loadfile", loadTextFile);
    lua_pushcfunction(L, doTextFile);
    lua_setfield(L, -2, "dofile");
    lua_pop(L, 1);
    restrictSearcher(L);
}

} // namespace engine
