// Registry tables of script ids and handler ids (see tolua_fix.h).
#include "scripting/lua/tolua_fix.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

const char kPtrMapping[] = "toluafix_refid_ptr_mapping";
const char kTypeMapping[] = "toluafix_refid_type_mapping";
const char kFunctionMapping[] = "toluafix_refid_function_mapping";
const char kBridgeIds[] = "lua_bridge_function_id";
const char kBridgeRetains[] = "lua_bridge_function_id_retain";
// script id -> table whose keys are the views into that object (weak keys).
const char kViewMapping[] = "toluafix_refid_view_mapping";
// view -> script id of the object it points into (weak keys).
const char kViewOwners[] = "toluafix_view_owner_mapping";
// view -> the value (a record) it points into (weak keys).
const char kValueOwners[] = "toluafix_view_value_owner_mapping";
// dropped object's userdata -> the cause its dropper gave (weak keys).
const char kDropCauses[] = "toluafix_drop_cause_mapping";

// Process-wide, never reset: ids are never reused, even across states.
int s_handlerCounter = 0;
int s_bridgeCounter = 0;

void pushRegistryTable(lua_State* L, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Pushes the box (address -> userdata cache) of a type: its metatable's "tolua_ubox", else
// the registry's own.
void pushBoxOfType(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_istable(L, -1))
            return;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void pushOrCreateRegistryTable(lua_State* L, const char* key, bool weakKeys = false);
void pushWeakKeyedTable(lua_State* L);

// The drop causes' own fields, under keys the weak table never clears: how many more causes it
// takes before the table is looked at again, and a table holding a witness that the collector
// takes at the end of its first cycle after the table was made.
constexpr int kCausesLeftSlot = 0;
constexpr int kCausesWitnessSlot = 1;
constexpr lua_Integer kCausesBetweenLooks = 4096;

// A table keeps the size of its largest day, and a call that lets go of a million objects notes
// a million causes, whose userdata the collector then takes. So a cause table that has taken as
// many causes as it held when it was made (and some thousands) is made anew with what it still
// holds, once a collection cycle has gone by since it was made: by then what the collector
// took is out of it. Replaces the table on top of the stack with the new one.
void remakeDropCauses(lua_State* L)
{
    pushWeakKeyedTable(L);
    lua_Integer held = 0;
    lua_pushnil(L);
    while (lua_next(L, -3) != 0) {
        if (lua_type(L, -2) == LUA_TUSERDATA) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -4);
            ++held;
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushinteger(L, std::max(kCausesBetweenLooks, held));
    lua_rawseti(L, -2, kCausesLeftSlot);
    lua_newtable(L); // the witness's holder, with a weak value
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "v");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_newtable(L);
    lua_rawseti(L, -2, 1);
    lua_rawseti(L, -2, kCausesWitnessSlot);
    lua_pushstring(L, kDropCauses);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_remove(L, -2);
}

// Whether the collector has ended a cycle since the cause table on top of the stack was made.
bool causesOutlivedACycle(lua_State* L)
{
    lua_rawgeti(L, -1, kCausesWitnessSlot);
    bool outlived = true;
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, 1);
        outlived = lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return outlived;
}

// Notes `cause` for the userdata on top of the stack. Leaves the stack.
void noteDropCause(lua_State* L, int cause)
{
    pushOrCreateRegistryTable(L, kDropCauses, true);
    lua_rawgeti(L, -1, kCausesLeftSlot);
    lua_Integer left = lua_isnumber(L, -1) ? lua_tointeger(L, -1) : kCausesBetweenLooks;
    lua_pop(L, 1);
    if (left <= 0) {
        left = kCausesBetweenLooks;
        if (causesOutlivedACycle(L)) {
            remakeDropCauses(L);
            lua_rawgeti(L, -1, kCausesLeftSlot);
            left = lua_tointeger(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_pushinteger(L, left - 1);
    lua_rawseti(L, -2, kCausesLeftSlot);
    lua_pushvalue(L, -2);
    lua_pushinteger(L, cause);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Disarms the userdata cached for `ptr` in the box on top of the stack: fields scripts set on
// it are forgotten, it refers to null from now on and `cause` (when not negative) is noted for
// it. Pops the box. 0 done, -3 nothing cached, -1 unreadable block.
int disarmInBox(lua_State* L, void* ptr, int scriptId, const char* type, int cause = -1)
{
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return -3;
    }
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2); // box, ud
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return -3;
    }
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
    void** block = static_cast<void**>(lua_touserdata(L, -1));
    if (block != nullptr && cause >= 0)
        noteDropCause(L, cause);
    lua_pop(L, 1); // the userdata
    if (block == nullptr) {
        lua_pop(L, 1);
        std::fprintf(stderr, "[LUA ERROR] remove CCObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", scriptId,
                     ptr, type);
        return -1;
    }
    *block = nullptr;
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

// Takes the view on top of the stack out of its type's address cache, so that a record
// allocated later at the same address gets a userdata of its own. Leaves the stack.
void forgetCachedView(lua_State* L, void* address)
{
    if (address == nullptr || !lua_getmetatable(L, -1))
        return;
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, address);
        lua_rawget(L, -2);
        const bool cachedHere = lua_rawequal(L, -1, -4) != 0;
        lua_pop(L, 1);
        if (cachedHere) {
            lua_pushlightuserdata(L, address);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 2);
}

// Pushes a new table whose keys do not keep their values alive.
void pushWeakKeyedTable(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "k");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
}

// Pushes the registry table under `key`, creating it (with weak keys when asked) when the
// entry is not a table.
void pushOrCreateRegistryTable(lua_State* L, const char* key, bool weakKeys)
{
    pushRegistryTable(L, key);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    if (weakKeys)
        pushWeakKeyedTable(L);
    else
        lua_newtable(L);
    lua_pushstring(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Makes every view recorded for `scriptId` refer to null and forgets them.
void disarmViews(lua_State* L, int scriptId)
{
    pushRegistryTable(L, kViewMapping);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pop(L, 1);
            void** block = static_cast<void**>(lua_touserdata(L, -1));
            if (block) {
                forgetCachedView(L, *block);
                *block = nullptr;
            }
        }
    }
    lua_pop(L, 1);
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

} // namespace

void toluafix_push_destroyed(lua_State* L, const char* type)
{
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = nullptr;
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setfenv(L, -2);
}

void toluafix_hold_owner(lua_State* L, int ownerIndex)
{
    if (ownerIndex < 0 && ownerIndex > LUA_REGISTRYINDEX)
        ownerIndex = lua_gettop(L) + ownerIndex + 1;
    pushOrCreateRegistryTable(L, kValueOwners, true);
    lua_pushvalue(L, -2);
    lua_pushvalue(L, ownerIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void toluafix_attach_view(lua_State* L, int scriptId)
{
    if (scriptId == 0 || lua_type(L, -1) != LUA_TUSERDATA)
        return;
    pushOrCreateRegistryTable(L, kViewMapping);
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushWeakKeyedTable(L);
        lua_pushinteger(L, scriptId);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushvalue(L, -3);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);

    pushOrCreateRegistryTable(L, kViewOwners, true);
    lua_pushvalue(L, -2);
    lua_pushinteger(L, scriptId);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int toluafix_view_owner(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return 0;
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    pushRegistryTable(L, kViewOwners);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const int owner = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 2);
    return owner;
}

void toluafix_open_maps(lua_State* L)
{
    for (const char* key : {kPtrMapping, kTypeMapping, kFunctionMapping}) {
        lua_pushstring(L, key);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

int toluafix_push_object(lua_State* L, int uniqueId, int* scriptId, void* ptr, const char* type)
{
    if (ptr == nullptr || scriptId == nullptr) {
        lua_pushnil(L);
        return -1;
    }
    if (*scriptId < 0) {
        toluafix_push_destroyed(L, type);
        return 0;
    }
    if (*scriptId == 0) {
        *scriptId = uniqueId;
        pushRegistryTable(L, kPtrMapping);
        lua_pushinteger(L, uniqueId);
        lua_pushlightuserdata(L, ptr);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        pushRegistryTable(L, kTypeMapping);
        lua_pushinteger(L, uniqueId);
        lua_pushstring(L, type);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    tolua_pushusertype(L, ptr, type);
    return 0;
}

int toluafix_drop_object(lua_State* L, int scriptId, int cause)
{
    if (scriptId == 0)
        return -1;
    const int top = lua_gettop(L);

    pushRegistryTable(L, kPtrMapping);
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    void* ptr = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (ptr == nullptr) {
        lua_settop(L, top);
        return -2;
    }
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    pushRegistryTable(L, kTypeMapping);
    lua_pushinteger(L, scriptId);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        lua_settop(L, top);
        std::fprintf(stderr, "[LUA ERROR] remove CCObject with NULL type, refid: %d, ptr: %p\n", scriptId, ptr);
        disarmViews(L, scriptId);
        return -1;
    }
    // The type name stays referenced from the stack while it is in use below.
    const char* type = lua_tostring(L, -1);
    lua_pushinteger(L, scriptId);
    lua_pushnil(L);
    lua_rawset(L, -4);

    pushBoxOfType(L, type);
    const int result = disarmInBox(L, ptr, scriptId, type, cause);
    // A script may have pushed the same address under a type outside the recorded type's
    // hierarchy (tolua.cast to an undeclared class lands in the shared box); disarm those
    // userdata as well, so nothing in Lua keeps a dangling address.
    pushBoxOfType(L, type);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool sharedIsOther = lua_istable(L, -1) && !lua_rawequal(L, -1, -2);
    lua_remove(L, -2);
    if (sharedIsOther) {
        disarmInBox(L, ptr, scriptId, type, cause);
    } else {
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    disarmViews(L, scriptId);
    return result;
}

int toluafix_destroyed_cause(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return -1;
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    pushRegistryTable(L, kDropCauses);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return -1;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const int cause = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, -1)) : -1;
    lua_pop(L, 2);
    return cause;
}

int toluafix_disarm_plain(lua_State* L, void* ptr, const char* type)
{
    pushBoxOfType(L, type);
    return disarmInBox(L, ptr, 0, type);
}

int toluafix_store_function(lua_State* L, int index, int)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    if (lua_type(L, index) != LUA_TFUNCTION)
        return 0;
    const int handler = ++s_handlerCounter;
    pushRegistryTable(L, kFunctionMapping);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        --s_handlerCounter;
        return 0;
    }
    lua_pushinteger(L, handler);
    lua_pushvalue(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return handler;
}

void toluafix_push_function(lua_State* L, int handler)
{
    pushRegistryTable(L, kFunctionMapping);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushinteger(L, handler);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void toluafix_drop_function(lua_State* L, int handler)
{
    pushRegistryTable(L, kFunctionMapping);
    if (lua_istable(L, -1)) {
        lua_pushinteger(L, handler);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int toluafix_check_function(lua_State* L, int index, const char*, int, tolua_Error* err)
{
    const int absolute = index < 0 ? -index : index;
    if (lua_gettop(L) >= absolute && lua_type(L, index) == LUA_TFUNCTION)
        return 1;
    err->index = index;
    err->array = 0;
    err->type = "function";
    return 0;
}

int retainBridgeFunction(lua_State* L, int index, int* retainCount)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    pushOrCreateRegistryTable(L, kBridgeIds);
    pushOrCreateRegistryTable(L, kBridgeRetains); // ids, retains

    lua_pushvalue(L, index);
    lua_rawget(L, -3);
    int id;
    if (lua_type(L, -1) != LUA_TNUMBER) {
        id = ++s_bridgeCounter;
        lua_pushvalue(L, index);
        lua_pushinteger(L, id);
        lua_rawset(L, -5);
    } else {
        id = static_cast<int>(lua_tointeger(L, -1));
    }
    lua_pop(L, 1);

    lua_pushinteger(L, id);
    lua_rawget(L, -2);
    const int count = lua_type(L, -1) == LUA_TNUMBER ? static_cast<int>(lua_tointeger(L, -1)) + 1 : 1;
    lua_pop(L, 1);
    lua_pushinteger(L, id);
    lua_pushinteger(L, count);
    lua_rawset(L, -3);

    lua_pop(L, 2);
    if (retainCount)
        *retainCount = count;
    return id;
}
