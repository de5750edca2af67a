// Shared wrapper machinery (see LuaBindingSupport.h).
#include "scripting/lua/LuaBindingSupport.h"

#include "scripting/lua/LuaClassEvents.h"
#include "scripting/lua/LuaClassIndex.h"
#include "scripting/lua/LuaFinalizers.h"
#include "scripting/lua/LuaMismatchWording.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>

namespace engine {
namespace script {

namespace {

// The thread of the innermost guarded call running on this thread; null outside one.
thread_local lua_State* t_callingThread = nullptr;

// The positive class-check answers of one state, direct-mapped by (metatable, type). A yes
// stays a yes: tolua only ever adds type names and inheritance entries, and a metatable that
// answered yes is held by the registry for the state's life, so its address is not reused
// while the cache lives.
struct TypeCheckCache
{
    static constexpr unsigned kSlotBits = 6;
    struct Slot
    {
        const void* metatable;
        const char* type; // where the asked name was; `name` keeps its text
        char name[48];    // longer names are not kept
    };
    bool closed; // finalised: the state is closing
    Slot slots[1u << kSlotBits];
};

// Registry key of a state's cache; only its address matters.
const char kTypeCheckCacheKey = 0;

// The cache of the state used last, found without a registry look-up. A state is known by
// its registry, which all its threads share; finalising the cache forgets it, so a later
// state at the same address never finds it. Scripts run on the main thread only.
const void* lastRegistry = nullptr;
TypeCheckCache* lastCache = nullptr;

int finaliseTypeCheckCache(lua_State* L)
{
    auto* cache = static_cast<TypeCheckCache*>(lua_touserdata(L, 1));
    cache->closed = true;
    if (cache == lastCache) {
        lastCache = nullptr;
        lastRegistry = nullptr;
    }
    return 0;
}

TypeCheckCache* newTypeCheckCache(lua_State* L)
{
    auto* cache = static_cast<TypeCheckCache*>(lua_newuserdata(L, sizeof(TypeCheckCache)));
    std::memset(cache, 0, sizeof *cache);
    lua_newtable(L);
    lua_pushcfunction(L, finaliseTypeCheckCache);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(&kTypeCheckCacheKey));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return cache;
}

// Null once the state is closing (finalisers may still check classes): nothing is kept then.
TypeCheckCache* typeCheckCache(lua_State* L)
{
    const void* registry = lua_topointer(L, LUA_REGISTRYINDEX);
    if (registry == lastRegistry)
        return lastCache;
    lua_pushlightuserdata(L, const_cast<char*>(&kTypeCheckCacheKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* cache = static_cast<TypeCheckCache*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (cache == nullptr)
        cache = newTypeCheckCache(L);
    if (cache->closed)
        return nullptr;
    lastRegistry = registry;
    lastCache = cache;
    return cache;
}

TypeCheckCache::Slot& slotFor(TypeCheckCache& cache, const void* metatable, const char* type)
{
    const uint64_t key = reinterpret_cast<uintptr_t>(metatable) ^ (reinterpret_cast<uintptr_t>(type) * 31u);
    return cache.slots[(key * 0x9E3779B97F4A7C15ull) >> (64 - TypeCheckCache::kSlotBits)];
}

// tolua's check, without the two values it leaves on the stack when a userdata's metatable
// is none of its types (a later "no more arguments" check of the same call would see them).
int askTolua(lua_State* L, int index, const char* type, int def, tolua_Error* err)
{
    const int top = lua_gettop(L);
    const int answer = tolua_isusertype(L, index, type, def, err);
    lua_settop(L, top);
    return answer;
}

} // namespace

namespace {

int checkUsertype(lua_State* L, int index, const char* type, int def, tolua_Error* err, bool literal)
{
    // tolua's check misreads a relative index once it has pushed its own look-ups.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index += lua_gettop(L) + 1;
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return askTolua(L, index, type, def, err);
    const void* metatable = lua_topointer(L, -1);
    lua_pop(L, 1);
    TypeCheckCache* cache = typeCheckCache(L);
    if (cache == nullptr)
        return askTolua(L, index, type, def, err);
    TypeCheckCache::Slot& slot = slotFor(*cache, metatable, type);
    if (slot.metatable == metatable && slot.type == type && (literal || std::strcmp(slot.name, type) == 0))
        return 1;
    if (!askTolua(L, index, type, def, err))
        return 0;
    const size_t length = std::strlen(type);
    if (length < sizeof slot.name) {
        slot.metatable = metatable;
        slot.type = type;
        std::memcpy(slot.name, type, length + 1);
    }
    return 1;
}

} // namespace

int isUsertype(lua_State* L, int index, const char* type, int def, tolua_Error* err)
{
    return checkUsertype(L, index, type, def, err, false);
}

int isUsertypeLiteral(lua_State* L, int index, const char* type, int def, tolua_Error* err)
{
    return checkUsertype(L, index, type, def, err, true);
}

void** boxSlot(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*))
        return nullptr;
    return static_cast<void**>(lua_touserdata(L, index));
}

namespace {

// What isLiveValue names as expected when it refuses a value.
constexpr char kLiveValue[] = "a live value";

} // namespace

bool refusesDeadValue(const tolua_Error& record)
{
    return record.type != nullptr && std::strcmp(record.type, kLiveValue) == 0;
}

int isLiveValue(lua_State* L, int index, tolua_Error* err)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return 1;
    void* const* block = boxSlot(L, index);
    if (block != nullptr && *block != nullptr)
        return 1;
    err->index = index;
    err->array = 0;
    err->type = kLiveValue;
    return 0;
}

int32_t toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

uint32_t toUInt32(double value)
{
    if (std::isnan(value) || value <= 0)
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(value);
}

void pushObject(lua_State* L, CCObject* object, void* address, const char* type)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    toluafix_push_object(L, static_cast<int>(object->m_uID), &object->m_nScriptID, address, type);
}

void pushMadeObject(lua_State* L, CCObject* object, void* address, const char* type)
{
    const bool first = object != nullptr && object->getScriptId() == 0;
    pushObject(L, object, address, type);
    if (first)
        object->markScriptsOwn();
}

void* fieldSelf(lua_State* L, const char* type)
{
    tolua_Error err;
    if (!isUsertypeLiteral(L, 1, type, 0, &err))
        return nullptr;
    return tolua_tousertype(L, 1, nullptr);
}

void pushViewOfObject(lua_State* L, void* field, const char* type, CCObject* owner)
{
    // Nothing would disarm a view into an object that waits for its deletion.
    if (owner != nullptr && owner->isDestroyedForScripts()) {
        toluafix_push_destroyed(L, type);
        return;
    }
    tolua_pushusertype(L, field, type);
    if (owner != nullptr)
        toluafix_attach_view(L, owner->m_nScriptID);
}

void pushViewOfValue(lua_State* L, void* field, const char* type, int ownerIndex)
{
    if (ownerIndex < 0)
        ownerIndex = lua_gettop(L) + ownerIndex + 1;
    tolua_pushusertype(L, field, type);
    if (lua_type(L, -1) != LUA_TUSERDATA || lua_type(L, ownerIndex) != LUA_TUSERDATA)
        return;
    // A view into a view of an engine object dies with that object.
    const int objectOwner = toluafix_view_owner(L, ownerIndex);
    if (objectOwner != 0) {
        toluafix_attach_view(L, objectOwner);
        return;
    }
    toluafix_hold_owner(L, ownerIndex);
}

bool isNullSelfMessage(const char* message)
{
    static constexpr char kStart[] = "invalid 'self'";
    return std::strncmp(message, kStart, sizeof kStart - 1) == 0;
}

namespace {

// Whether the value at `index` is a binding's userdata: tolua files the metatable of each
// type it binds in the registry, under the type's name.
bool isBindingUserdata(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool named = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return named;
}

// Why the engine object whose userdata is at `index` was destroyed, with how to keep one, by
// the cause noted when its binding was dropped.
const char* destroyedObjectReason(lua_State* L, int index)
{
    switch (toluafix_destroyed_cause(L, index)) {
    case static_cast<int>(ccDropCause::FrameEnded):
        return "the object was destroyed at the end of its frame, as nothing held it (keep it past its frame with "
               "retain() or by adding it to a parent)";
    case static_cast<int>(ccDropCause::WithHolder):
        return "the object was destroyed with its parent or the object that held it (retain() keeps it when its "
               "holder goes)";
    case static_cast<int>(ccDropCause::LetGo):
        return "the object was destroyed when its last holder let go of it (retain() keeps it)";
    default:
        return "the object was destroyed when nothing held it any more (retain() keeps it)";
    }
}

// Why the receiver at index 1 is null, for a null-receiver message: the bare message does not
// tell a call made with nil from one on an object that no longer exists. Null when neither.
const char* nullSelfReason(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        return "nil was given instead of an object";
    void* const* slot = boxSlot(L, 1);
    if (slot == nullptr || *slot != nullptr || !isBindingUserdata(L, 1))
        return nullptr;
    tolua_Error err;
    if (isUsertype(L, 1, "CCObject", 0, &err))
        return destroyedObjectReason(L, 1);
    return "the object was destroyed";
}

} // namespace

bool isDestroyedObject(lua_State* L, int index)
{
    void* const* slot = boxSlot(L, index);
    return slot != nullptr && *slot == nullptr && isBindingUserdata(L, index);
}

void raiseError(lua_State* L, const char* message, tolua_Error* record)
{
    ScriptRaise raise;
    // Every null-receiver message of the wrappers, generated or hand-written, passes here.
    const char* reason = record == nullptr && isNullSelfMessage(message) ? nullSelfReason(L) : nullptr;
    if (reason != nullptr) {
        std::snprintf(raise.text, sizeof raise.text, "%s: %s", message, reason);
        throw raise;
    }
    raise.message = message;
    if (record) {
        raise.hasRecord = true;
        raise.record = *record;
    }
    throw raise;
}

namespace {

// The furthest mismatch noted by the forms of the overloaded call being tried. Wrappers run
// on the main thread only; a chain of forms runs no script between its first form and its
// raise, and its first form starts the note, so a note is never read by another call.
struct FormMismatch
{
    const lua_State* state = nullptr;
    int top = 0;
    const char* forms = nullptr;
    tolua_Error record{};
};
FormMismatch formMismatch;

// Whether mismatch `a` of an overloaded call tells more than `b`. A dead value comes first:
// every form that takes a value there refuses it, whichever form got furthest otherwise.
// Then the mismatch at the further argument.
bool tellsMore(const tolua_Error& a, const tolua_Error& b)
{
    if (refusesDeadValue(a) != refusesDeadValue(b))
        return refusesDeadValue(a);
    return a.index > b.index;
}

} // namespace

void noteFormMismatch(lua_State* L, const tolua_Error* record, const char* forms, bool first)
{
    if (first || formMismatch.forms == nullptr || std::strcmp(formMismatch.forms, forms) != 0 ||
        !tellsMore(formMismatch.record, *record)) {
        formMismatch.state = L;
        formMismatch.top = lua_gettop(L);
        formMismatch.forms = forms;
        formMismatch.record = *record;
    }
}

void raiseFunctionError(lua_State* L, const char* message, tolua_Error* record)
{
    ScriptRaise raise;
    raise.message = message;
    raise.hasRecord = true;
    raise.record = *record;
    raise.receiver = false;
    throw raise;
}

void raiseFormsMismatch(lua_State* L, const char* message, tolua_Error* record, const char* forms, bool receiver)
{
    ScriptRaise raise;
    raise.message = message;
    raise.hasRecord = true;
    raise.record = *record;
    raise.forms = forms;
    raise.receiver = receiver;
    // Forms of different functions may read alike; the first form of each call starts anew.
    if (formMismatch.state == L && formMismatch.top == lua_gettop(L) && formMismatch.forms != nullptr &&
        std::strcmp(formMismatch.forms, forms) == 0 && tellsMore(formMismatch.record, *record))
        raise.record = formMismatch.record;
    formMismatch = FormMismatch();
    throw raise;
}

void raiseText(const char* format, ...)
{
    ScriptRaise raise;
    va_list args;
    va_start(args, format);
    std::vsnprintf(raise.text, sizeof raise.text, format, args);
    va_end(args);
    throw raise;
}

namespace {

// The failure being raised: filled in the guard's handler, read once its frame is gone. One is
// enough: wrappers run on the main thread only, and nothing runs between filling and raising.
// Kept out of the guard's frame, which a successful call would otherwise pay to clear.
ScriptRaise pendingFailure;

// `call`: the wrapper that raised, whose checks (or, where they are not known, the wrapper
// itself) the wording may run again on other arguments.
[[noreturn]] void raisePending(lua_State* L, const GuardedCall& call)
{
    // A copy: running the wrapper again must not change the failure being raised.
    ScriptRaise failure = pendingFailure;
    if (failure.message && failure.hasRecord && std::strncmp(failure.message, "#f", 2) == 0 && !failure.record.array) {
        char detail[sizeof failure.text];
        describeMismatch(L, failure, call, detail, sizeof detail);
        // tolua_error's own form, with the detail before its closing period.
        luaL_error(L, "%s\n     argument #%d is '%s'%s.\n", failure.message + 2, failure.record.index,
                   tolua_typename(L, failure.record.index), detail);
    }
    if (failure.message)
        tolua_error(L, failure.message, failure.hasRecord ? &failure.record : nullptr);
    luaL_error(L, "%s", failure.text);
    std::abort(); // luaL_error does not return
}

} // namespace

int callGuarded(lua_State* L, const GuardedCall& call)
{
    lua_State* const outer = t_callingThread;
    t_callingThread = L;
    try {
        const int results = call.body(L);
        t_callingThread = outer;
        return results;
    } catch (const ScriptRaise& raised) {
        pendingFailure = raised;
    } catch (const std::exception& error) {
        pendingFailure = ScriptRaise();
        std::snprintf(pendingFailure.text, sizeof pendingFailure.text, "native error: %s", error.what());
    } catch (...) {
        // Lua's own errors unwind as foreign exceptions: they go on untouched, the calling
        // thread put back first (it may be a coroutine the error ends).
        t_callingThread = outer;
        throw;
    }
    t_callingThread = outer;
    // Raised outside the handlers, so no C++ frame or exception is live when Lua unwinds.
    raisePending(L, call);
}

lua_State* callingThread()
{
    return t_callingThread;
}

const char kRegistrationLogKey[] = "engine.registration_log";

namespace {

void logRegistration(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logRegistration(lua_State* L, const char* format, ...)
{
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

// The collectors of `type` and of its const variant run through the finalizer runner.
void guardCollectors(lua_State* L, const char* type)
{
    char constType[128];
    std::snprintf(constType, sizeof constType, "const %s", type);
    for (const char* name : {type, static_cast<const char*>(constType)}) {
        luaL_getmetatable(L, name);
        if (lua_istable(L, -1))
            guardCollector(L, -1);
        lua_pop(L, 1);
    }
}

} // namespace

void regUsertype(lua_State* L, const char* type)
{
    // Packages declare the types they use again; only the first declaration counts.
    luaL_getmetatable(L, type);
    const bool known = lua_istable(L, -1);
    lua_pop(L, 1);
    tolua_usertype(L, type);
    guardCollectors(L, type);
    if (!known)
        logRegistration(L, "usertype %s", type);
}

void regValueType(lua_State* L, const char* type)
{
    regUsertype(L, type);
    // tolua makes "T" a subtype of "const T"; a value's const name becomes a subtype of "T"
    // too (registry.tolua_super[metatable of "const T"]["T"] = true).
    char constType[128];
    std::snprintf(constType, sizeof constType, "const %s", type);
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX); // super
    luaL_getmetatable(L, constType);  // super mt
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2); // a name too long for tolua has no const name
        return;
    }
    lua_pushvalue(L, -1);
    lua_rawget(L, -3); // super mt supertypes
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, -5); // super[mt] = supertypes
    }
    lua_pushstring(L, type);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 3);
}

void regClass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector)
{
    tolua_cclass(L, lname, type, base, collector);
    installClassIndex(L, type);
    guardClassEvents(L, type);
    guardCollectors(L, type);
    logRegistration(L, "class %s %s %d", lname, *base ? base : "-", collector ? 1 : 0);
}

void regBeginModule(lua_State* L, const char* name)
{
    tolua_beginmodule(L, name);
    logRegistration(L, "begin %s", name ? name : "-");
}

void regEndModule(lua_State* L)
{
    tolua_endmodule(L);
    logRegistration(L, "end");
}

void regFunction(lua_State* L, const char* name, lua_CFunction function)
{
    tolua_function(L, name, function);
    noteClassTableChange(L);
    logRegistration(L, "function %s", name);
}

void regVariable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    tolua_variable(L, name, get, set);
    noteClassTableChange(L);
    logRegistration(L, "variable %s", name);
}

void regArray(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    tolua_array(L, name, get, set);
    noteClassTableChange(L);
    logRegistration(L, "array %s", name);
}

void regConstant(lua_State* L, const char* name, lua_Number value)
{
    tolua_constant(L, name, value);
    logRegistration(L, "constant %s", name);
}

} // namespace script
} // namespace engine
