// The class-chain lookup as Lua code, built per class on first use. A class's function holds
// the class tables of its chain as upvalues and asks them in the runtime's order: a level's
// own key, then whether the level's accessor table (".get") knows the name, which hands the
// lookup to the runtime. One chunk is compiled per class, so each function is the only
// closure of its prototype and the JIT treats its tables as constants.
//
// Peer tables come first in the runtime's order, but the JIT cannot read a userdata's peer.
// Objects that may have one (a script stored a field on them or gave them a peer) are kept in
// a weak-keyed table that the function asks first; those go to the runtime. Class tables are
// in that table too: their own accessor fields go to the runtime, every other name takes the
// same walk up the chain, so a class table inherits the functions of its bases
// (`CCSprite.setPosition`, `CCGrid3DAction:create`).
//
// Where a name was found up the chain is kept and the name read there live, so the next lookup
// does without the walk. A name added to a class table (assignment, rawset, a registration)
// may shadow what the lookups found: it empties what they kept at once, which spares every
// lookup a check of whether something changed (with the compiler off, each check is paid on
// every call).
//
// The runtime's assignment to a class table below the root asks the base class's assignment
// again and again with the same table, until the stack overflows; the assignment installed
// here sets a class table's own static variable or stores the value in the table itself.
#include "scripting/lua/LuaClassIndex.h"

#include <string>

#include "scripting/lua/LuaLogPlace.h"
#include "tolua++.h"

namespace engine {
namespace script {
namespace {

// Registry keys of the per-state tables; only their addresses matter.
const char kSlowObjectsKey = 0; // weak-keyed: object or class table -> true
// The base library's functions the lookups use, taken before scripts run (they may replace them).
const char kRawgetKey = 0;
const char kNextKey = 0;
const char kTypeKey = 0;
const char kFoundKey = 0; // the lookups' tables of where names were found that hold any: emptied on a change

constexpr int kOwnMetatable = 1;    // upvalue of the builder
constexpr int kRuntimeIndex = 2;    // upvalue of the builder: the runtime's lookup
constexpr int kRuntimeNewIndex = 1; // upvalue of the assignment: the runtime's assignment

void pushRegistryValue(lua_State* L, const char* key)
{
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Records whether the object at `index` has a peer table, so that its lookups take the
// runtime's path while it has one.
void notePeer(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return;
    lua_getfenv(L, index);
    const bool peer = lua_istable(L, -1) && !lua_rawequal(L, -1, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    pushRegistryValue(L, &kSlowObjectsKey);
    lua_pushvalue(L, index);
    if (peer)
        lua_pushboolean(L, 1);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// tolua.setpeer, then the note. Upvalue: the runtime's setpeer.
int setPeer(lua_State* L)
{
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 0);
    notePeer(L, 1);
    return 0;
}

// The base library's rawset, then the note when the table is a class table.
int rawsetNoting(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_settop(L, 3);
    lua_rawset(L, 1);
    pushRegistryValue(L, &kSlowObjectsKey);
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    const bool classTable = lua_toboolean(L, -1);
    lua_pop(L, 2);
    if (classTable)
        noteClassTableChange(L);
    return 1;
}

// Stack on entry: target, key, value.
int classNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        // Setters up the chain, else a field in the object's peer table.
        lua_tocfunction(L, lua_upvalueindex(kRuntimeNewIndex))(L);
        notePeer(L, 1);
        return 0;
    }
    if (!lua_istable(L, 1))
        return 0;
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
    noteClassTableChange(L);
    return 0;
}

// The lookup of a chain of `depth` class tables c1 (the object's own) .. cN (the root's): a
// level's own key, then whether its accessor table (".get") knows the name, which hands the
// lookup to the runtime. The level where a name was found is kept in `found` (which joins the
// list of tables to empty, `filled`, when it gains its first name) and the name read there
// live: a plain assignment that replaces or removes a name (no event runs for a key that
// exists) is seen at once; a name gone from there is looked up again.
std::string lookupSource(int depth)
{
    std::string code = "local rawget, next, type, slow, runtime, filled";
    for (int i = 1; i <= depth; ++i)
        code += ", c" + std::to_string(i);
    code += " = ...\nlocal found = {}\n"
            "local function keep(key, level, value)\n"
            " if next(found) == nil then filled[#filled + 1] = found end\n"
            " found[key] = level\n"
            " return value\n"
            "end\n"
            "local function walk(object, key)\n"
            " local value, accessors\n";
    for (int i = 1; i <= depth; ++i) {
        const std::string c = "c" + std::to_string(i);
        code += " value = rawget(" + c + ", key) if value ~= nil then return keep(key, " + c + ", value) end\n";
        code += " accessors = rawget(" + c +
                ", \".get\") if accessors ~= nil and rawget(accessors, key) ~= nil "
                "then return runtime(object, key) end\n";
    }
    code += " return runtime(object, key)\n"
            "end\n"
            "return function(object, key)\n"
            " if slow[object] == nil then\n"
            "  local level = found[key]\n"
            "  if level ~= nil then local value = level[key] if value ~= nil then return value end end\n"
            "  return walk(object, key)\n"
            " end\n"
            " if type(object) == \"table\" then\n"
            "  local accessors = rawget(object, \".get\")\n"
            "  if accessors == nil or rawget(accessors, key) == nil then return walk(object, key) end\n"
            " end\n"
            " return runtime(object, key)\n"
            "end\n";
    return code;
}

// Builds the lookup of the metatable at upvalue kOwnMetatable and makes it the metatable's
// __index. Fails (nothing changed) while the chain does not yet reach the common root, which
// registration sets last.
bool buildLookup(lua_State* L)
{
    const int top = lua_gettop(L);
    pushRegistryValue(L, &kRawgetKey);
    pushRegistryValue(L, &kNextKey);
    pushRegistryValue(L, &kTypeKey);
    pushRegistryValue(L, &kSlowObjectsKey);
    lua_pushvalue(L, lua_upvalueindex(kRuntimeIndex));
    pushRegistryValue(L, &kFoundKey);
    lua_pushvalue(L, lua_upvalueindex(kOwnMetatable));
    int depth = 1;
    while (lua_getmetatable(L, -1))
        ++depth;
    luaL_getmetatable(L, "tolua_commonclass");
    const bool complete = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 1);
    if (!complete) {
        lua_settop(L, top);
        return false;
    }
    const std::string code = lookupSource(depth);
    if (luaL_loadbuffer(L, code.data(), code.size(), engineChunkName("class lookup").c_str()) != 0) {
        lua_settop(L, top);
        return false;
    }
    lua_insert(L, top + 1);
    lua_call(L, 6 + depth, 1);
    lua_pushliteral(L, "__index");
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(kOwnMetatable));
    return true; // the lookup on top
}

// The first lookup of a class. Stack on entry: object, key.
int firstLookup(lua_State* L)
{
    lua_settop(L, 2);
    if (!buildLookup(L))
        return lua_tocfunction(L, lua_upvalueindex(kRuntimeIndex))(L);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// Removes every key of the table at the absolute index `table`.
void emptyTable(lua_State* L, int table)
{
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, table);
    }
}

void keepGlobal(lua_State* L, const char* key, const char* name)
{
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_getglobal(L, name);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The per-state tables, made on the first class's registration, before scripts run.
void prepareState(lua_State* L)
{
    pushRegistryValue(L, &kSlowObjectsKey);
    const bool ready = lua_istable(L, -1);
    lua_pop(L, 1);
    if (ready)
        return;
    lua_pushlightuserdata(L, const_cast<char*>(&kSlowObjectsKey));
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    keepGlobal(L, &kRawgetKey, "rawget");
    keepGlobal(L, &kNextKey, "next");
    keepGlobal(L, &kTypeKey, "type");

    lua_pushlightuserdata(L, const_cast<char*>(&kFoundKey));
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, rawsetNoting);
    lua_setglobal(L, "rawset");

    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "setpeer");
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, setPeer, 1);
            lua_setfield(L, -2, "setpeer");
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

void installOn(lua_State* L, const std::string& name)
{
    luaL_getmetatable(L, name.c_str());
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushliteral(L, "__newindex");
    lua_rawget(L, -2);
    lua_pushliteral(L, "__index");
    lua_rawget(L, -3);
    const lua_CFunction newIndex = lua_tocfunction(L, -2);
    const lua_CFunction index = lua_tocfunction(L, -1);
    if (!newIndex || !index || newIndex == classNewIndex) {
        lua_pop(L, 3);
        return;
    }
    // metatable, runtime assignment, runtime lookup
    lua_pushvalue(L, -3);
    lua_insert(L, -2);
    lua_pushcclosure(L, firstLookup, 2);
    lua_pushliteral(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, -4);
    lua_pushcclosure(L, classNewIndex, 1);
    lua_pushliteral(L, "__newindex");
    lua_insert(L, -2);
    lua_rawset(L, -3);

    pushRegistryValue(L, &kSlowObjectsKey); // class tables: static access
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

} // namespace

void noteClassTableChange(lua_State* L)
{
    pushRegistryValue(L, &kFoundKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int filled = lua_gettop(L);
    for (int i = static_cast<int>(lua_objlen(L, filled)); i >= 1; --i) {
        lua_rawgeti(L, filled, i);
        emptyTable(L, lua_gettop(L));
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_rawseti(L, filled, i);
    }
    lua_pop(L, 1);
}

void installClassIndex(lua_State* L, const char* type)
{
    prepareState(L);
    installOn(L, type);
    installOn(L, std::string("const ") + type);
}

} // namespace script
} // namespace engine
