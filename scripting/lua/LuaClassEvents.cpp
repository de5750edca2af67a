// Operand padding for the runtime's class events (see LuaClassEvents.h).
#include "scripting/lua/LuaClassEvents.h"

#include <string>

#include "tolua++.h"

namespace engine {
namespace script {
namespace {

struct Event {
    const char* name;
    int operands;
};

// __index is left out: the class lookup installed over it settles its own operands.
// __newindex (the one with three) gets classNewIndex, the others paddedEvent.
const Event kEvents[] = {
    {"__newindex", 3}, {"__add", 2}, {"__sub", 2}, {"__mul", 2}, {"__div", 2},
    {"__lt", 2},       {"__le", 2},  {"__eq", 2},  {"__gc", 1},
};

// Upvalue 1: the runtime's event; upvalue 2: its operand count.
int paddedEvent(lua_State* L)
{
    const int operands = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    if (lua_gettop(L) < operands)
        lua_settop(L, operands);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// __newindex: class tables are handled here, objects by the runtime's event (upvalue 1).
int classNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    if (!lua_istable(L, 1))
        return lua_tocfunction(L, lua_upvalueindex(1))(L);
    lua_pushliteral(L, ".set");
    lua_rawget(L, 1);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (lua_iscfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            return 0;
        }
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

void guardOn(lua_State* L, const std::string& name)
{
    luaL_getmetatable(L, name.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int top = lua_gettop(L);
    for (const Event& event : kEvents) {
        lua_pushstring(L, event.name);
        lua_rawget(L, -2);
        // Only the runtime's own events are plain C functions; a closure is already wrapped.
        const lua_CFunction current = lua_tocfunction(L, -1);
        if (current == nullptr || lua_getupvalue(L, -1, 1) != nullptr) {
            lua_settop(L, top);
            continue;
        }
        if (event.operands == 3) {
            lua_pushcclosure(L, classNewIndex, 1);
        } else {
            lua_pushinteger(L, event.operands);
            lua_pushcclosure(L, paddedEvent, 2);
        }
        lua_pushstring(L, event.name);
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

} // namespace

void guardClassEvents(lua_State* L, const char* type)
{
    guardOn(L, type);
    guardOn(L, std::string("const ") + type);
}

} // namespace script
} // namespace engine
