// What a script may give back. An engine object lives by its reference count, and a script
// that released (or autoreleased, or deleted) a reference it never held freed an object the
// engine still used. So the references a script takes -- retain, new, copy, an ownership
// handed back by tolua.releaseownership -- are counted per object, and release,
// autorelease, delete and tolua.takeownership each give one back or are refused with a Lua
// error. A record (point, colour, ...) can be deleted only while Lua owns it, i.e. while the
// collector would delete it; the userdata is emptied so no later use reaches freed memory.
#pragma once

#include <type_traits>

#include "engine/base/CCObject.h"
#include "engine/base/CCSet.h"
#include "tolua++.h"

namespace engine {
class CCArray;
namespace script {

// One more reference held by scripts.
void addScriptReference(lua_State* L, CCObject* object);
// The reference a copy made for a script hands it: held by scripts, and the copy is the
// scripts' own (nothing else was handed it; see CCObject::isScriptsOwn).
void adoptCopy(lua_State* L, CCObject* copied);
// Gives one back; false (nothing changed) when scripts hold none.
bool dropScriptReference(lua_State* L, CCObject* object);
// A script's release of `object` for `operation`: one of the script's references, else the
// collector's (which then has none); a Lua error when neither holds one.
void releaseFromScript(lua_State* L, CCObject* object, const char* operation);
// Pushes `object` (at `address` as `type`) with the one reference its maker handed to the
// caller, which the collector then holds: released when the value is collected, unless a
// script releases it first: a new object, the scripts' own as pushMade makes it. `release` is
// the collector the type gets when it has none.
void pushCollected(lua_State* L, CCObject* object, void* address, const char* type, lua_CFunction release);

template <class T> int releaseCollected(lua_State* L)
{
    if (T* object = static_cast<T*>(tolua_tousertype(L, 1, nullptr))) {
        const ccScriptCodeScope scripts; // the collector may run inside any engine call
        object->release();
    }
    return 0;
}

template <class T> void pushCollected(lua_State* L, T* object, const char* type)
{
    pushCollected(L, object, static_cast<void*>(object), type, releaseCollected<T>);
}
// Takes the record at stack index 1 from the collector and empties its userdata; false when
// Lua does not own it.
bool takeCollectedRecord(lua_State* L, const void* record);
[[noreturn]] void refuseRecordDelete();

// `delete` called by a script.
template <class T> void deleteFromScript(lua_State* L, T* value)
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<CCObject, Plain>) {
        releaseFromScript(L, const_cast<Plain*>(value), "delete");
    } else {
        if (!takeCollectedRecord(L, value))
            refuseRecordDelete();
        delete value;
    }
}

// The result of `new`, just pushed: the script owns an engine object's reference; a record
// goes to the collector.
template <class T> void adoptNew(lua_State* L, T* value)
{
    if constexpr (std::is_base_of_v<CCObject, std::remove_cv_t<T>>) {
        addScriptReference(L, value);
    } else {
        tolua_register_gc(L, lua_gettop(L));
    }
}

} // namespace script

namespace luabind {
// CCObject's reference counting as scripts see it (see above).
void retain(CCObject* self, lua_State* L);
void release(CCObject* self, lua_State* L);
CCObject* autorelease(CCObject* self, lua_State* L);
// A copy is a new reference, held by the script.
CCObject* copy(CCObject* self, lua_State* L);
// The same for copies whose bindings give them their own class's type.
// (a set copies through its own copy, not through CCObject's).
template <class T> T* typedCopy(T* self, lua_State* L)
{
    T* copied = static_cast<T*>(self->copy());
    script::adoptCopy(L, copied);
    return copied;
}
inline CCSet* copySet(CCSet* self, lua_State* L)
{
    return typedCopy(self, L);
}
// An array's removals without release hand the array's reference to the script.
void removeLastObject(CCArray* self, lua_State* L, bool release);
void removeObject(CCArray* self, lua_State* L, CCObject* object, bool release);
void removeObjectAtIndex(CCArray* self, lua_State* L, unsigned int index, bool release);
void replaceObjectAtIndex(CCArray* self, lua_State* L, unsigned int index, CCObject* object, bool release);
} // namespace luabind

} // namespace engine
