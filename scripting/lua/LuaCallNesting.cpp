// LuaCallNesting: the thread's count of nested calls into scripts and the library functions
// that nest through the C stack.
#include "scripting/lua/LuaCallNesting.h"

#include <lua.hpp>

namespace engine {
namespace {

thread_local int t_nesting = 0;

// Calls upvalue 1 with every argument under the bound and returns all its results. The
// wrappers check the arguments first: an error raised inside the call cannot name the function
// the script called.
int callNested(lua_State* L)
{
    LuaCallNesting level;
    if (level.tooDeep())
        return LuaCallNesting::raiseTooDeep(L);
    const int base = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, base, LUA_MULTRET);
    return lua_gettop(L);
}

int gsubNested(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    const int replacement = lua_type(L, 3);
    luaL_argcheck(L,
                  replacement == LUA_TNUMBER || replacement == LUA_TSTRING || replacement == LUA_TTABLE ||
                      replacement == LUA_TFUNCTION,
                  3, "string/function/table expected");
    return callNested(L);
}

int resumeNested(lua_State* L)
{
    luaL_argcheck(L, lua_type(L, 1) == LUA_TTHREAD, 1, "coroutine expected");
    return callNested(L);
}

// The function coroutine.wrap makes resumes the coroutine, so it is guarded too.
int wrapNested(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    lua_pushcclosure(L, callNested, 1);
    return 1;
}

void replaceField(lua_State* L, const char* table, const char* name, lua_CFunction guard)
{
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, guard, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

} // namespace

LuaCallNesting::LuaCallNesting()
{
    ++t_nesting;
}

LuaCallNesting::~LuaCallNesting()
{
    --t_nesting;
}

bool LuaCallNesting::tooDeep() const
{
    return t_nesting > kMaxScriptCallNesting;
}

int LuaCallNesting::raiseTooDeep(lua_State* L)
{
    return luaL_error(L, "stack overflow (calls into scripts nested more than %d deep)", kMaxScriptCallNesting);
}

void guardNestingLibraryCalls(lua_State* L)
{
    replaceField(L, "string", "gsub", gsubNested);
    replaceField(L, "coroutine", "resume", resumeNested);
    replaceField(L, "coroutine", "wrap", wrapNested);
}

} // namespace engine
