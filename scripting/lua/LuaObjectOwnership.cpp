// References held by scripts (see LuaObjectOwnership.h).
#include "scripting/lua/LuaObjectOwnership.h"

#include "engine/base/CCArray.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace script {

namespace {

// Registry table: script id -> references scripts hold on that object. Script ids are
// never reused, so an entry cannot outlive its object into another one.
const char kScriptReferencesKey[] = "engine.script_references";

// Leaves the references table on top of the stack, pushing exactly one value. On first use it
// creates the table and stores it in the registry; the copy pushed before lua_setfield is the one
// that stays on the stack.
void pushReferences(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kScriptReferencesKey);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kScriptReferencesKey);
}

// Changes the count by `delta`; returns the count it had.
lua_Integer adjustReferences(lua_State* L, CCObject* object, int delta)
{
    pushReferences(L);
    // An object with no entry reads as 0, because lua_tointeger gives 0 for nil.
    lua_rawgeti(L, -1, object->m_nScriptID);
    const lua_Integer held = lua_tointeger(L, -1);
    lua_pop(L, 1);
    // A count that would go below zero is left as it was. For example, held 0 and delta -1 stores
    // nothing and returns 0, which dropScriptReference reads as "scripts hold none".
    if (held + delta >= 0) {
        // A count that reaches zero is stored as nil, so the entry is removed. For example, held 1
        // and delta -1 clears it and returns 1.
        if (held + delta == 0)
            lua_pushnil(L);
        else
            lua_pushinteger(L, held + delta);
        lua_rawseti(L, -2, object->m_nScriptID);
    }
    // Pops the references table that pushReferences left, so the stack is as the caller gave it.
    lua_pop(L, 1);
    return held;
}

// Takes the collector's reference on `object`, if it holds one: the collector lets it go.
bool takeFromCollector(lua_State* L, CCObject* object)
{
    if (object == nullptr)
        return false;
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // The collector's table is keyed by the object's address. Removing that entry means collecting
    // the userdata no longer releases the object, so the reference passes to the caller.
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    const bool held = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (held) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return held;
}

} // namespace

void adoptCopy(lua_State* L, CCObject* copied)
{
    // Read before addScriptReference, because its first push gives an unseen object a script id.
    const bool first = copied != nullptr && copied->getScriptId() == 0;
    addScriptReference(L, copied);
    if (first)
        copied->markScriptsOwn();
}

void addScriptReference(lua_State* L, CCObject* object)
{
    if (object == nullptr)
        return;
    if (object->m_nScriptID == 0) {
        // Counted under its script id, which the first push gives it.
        pushObject(L, object, object, "CCObject");
        // Only the script id given by the push is needed; the userdata itself is dropped.
        lua_pop(L, 1);
    }
    adjustReferences(L, object, +1);
}

bool dropScriptReference(lua_State* L, CCObject* object)
{
    // An object with no script id was never pushed, so scripts hold nothing on it. The result is
    // true only when the count before was positive; for example, 2 becomes 1 and the call returns
    // true.
    return object != nullptr && object->m_nScriptID != 0 && adjustReferences(L, object, -1) > 0;
}

void releaseFromScript(lua_State* L, CCObject* object, const char* operation)
{
    // A script's own counted reference is given back first. The collector's reference is taken
    // only when scripts hold none. One of them must give a reference back before the object's
    // release below.
    if (!dropScriptReference(L, object) && !takeFromCollector(L, object))
        raiseText("%s: the script holds no reference to this object (retain it first)", operation);
    object->release();
}

void pushCollected(lua_State* L, CCObject* object, void* address, const char* type, lua_CFunction release)
{
    pushMadeObject(L, object, address, type);
    // Nothing more is done for a null object or a type without a metatable; lua_getmetatable
    // pushes nothing when it returns 0.
    if (object == nullptr || !lua_getmetatable(L, -1))
        return;
    lua_pushstring(L, ".collector");
    lua_rawget(L, -2);
    const bool hasCollector = lua_isfunction(L, -1);
    lua_pop(L, 1);
    // The type's existing collector is kept. `release` is installed only the first time this type
    // is pushed this way.
    if (!hasCollector) {
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, release);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    // Registers the userdata on top with tolua's collector table, so collecting it runs the type's
    // ".collector".
    tolua_register_gc(L, lua_gettop(L));
}

// The record's userdata must be at stack index 1. An address missing from "tolua_gc" means Lua
// does not own the record, and nothing changes.
bool takeCollectedRecord(lua_State* L, const void* record)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_pushlightuserdata(L, const_cast<void*>(record));
    lua_rawget(L, -2);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (owned) {
        lua_pushlightuserdata(L, const_cast<void*>(record));
        lua_pushnil(L);
        lua_rawset(L, -3);
        // The address may hold another record later: it must get a userdata of its own.
        if (lua_getmetatable(L, 1)) {
            lua_getfield(L, -1, "tolua_ubox");
            if (lua_istable(L, -1)) {
                lua_pushlightuserdata(L, const_cast<void*>(record));
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
            lua_pop(L, 2);
        }
        *static_cast<void**>(lua_touserdata(L, 1)) = nullptr;
    }
    // Pops the "tolua_gc" table.
    lua_pop(L, 1);
    return owned;
}

void refuseRecordDelete()
{
    raiseText("delete: this value is not owned by the script");
}

} // namespace script

namespace luabind {

void retain(CCObject* self, lua_State* L)
{
    // Raises both counts, the engine's and the script's, so a later script release has a counted
    // reference to give back.
    self->retain();
    script::addScriptReference(L, self);
}

void release(CCObject* self, lua_State* L)
{
    script::releaseFromScript(L, self, "release");
}

CCObject* autorelease(CCObject* self, lua_State* L)
{
    // The refusal comes before autorelease, so the pending engine release always matches a script
    // reference given back.
    if (!script::dropScriptReference(L, self))
        script::raiseText("autorelease: the script holds no reference to this object (retain it first)");
    return self->autorelease();
}

CCObject* copy(CCObject* self, lua_State* L)
{
    CCObject* copied = self->copy();
    script::adoptCopy(L, copied);
    return copied;
}

namespace {
// The element at `index` when the array has one.
CCObject* elementAt(CCArray* array, unsigned int index)
{
    // An index past the end gives null, which addScriptReference ignores; the array's own call
    // then handles the index.
    return index < array->count() ? array->objectAtIndex(index) : nullptr;
}
} // namespace

void removeLastObject(CCArray* self, lua_State* L, bool release)
{
    // With `release` false the array does not release the element. The reference it held passes to
    // the script and is counted here, before the removal.
    if (!release)
        script::addScriptReference(L, self->lastObject());
    self->removeLastObject(release);
}

void removeObject(CCArray* self, lua_State* L, CCObject* object, bool release)
{
    // Counted only when the array holds the object; otherwise the removal hands nothing over.
    if (!release && object && self->containsObject(object))
        script::addScriptReference(L, object);
    self->removeObject(object, release);
}

void removeObjectAtIndex(CCArray* self, lua_State* L, unsigned int index, bool release)
{
    if (!release)
        script::addScriptReference(L, elementAt(self, index));
    self->removeObjectAtIndex(index, release);
}

void replaceObjectAtIndex(CCArray* self, lua_State* L, unsigned int index, CCObject* object, bool release)
{
    // The element being replaced passes its reference to the script when the array keeps it
    // unreleased.
    if (!release && object)
        script::addScriptReference(L, elementAt(self, index));
    self->replaceObjectAtIndex(index, object, release);
}

} // namespace luabind
} // namespace engine
