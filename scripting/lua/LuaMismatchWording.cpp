// Wording of argument mismatches (see LuaMismatchWording.h).
#include "scripting/lua/LuaMismatchWording.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace engine {
namespace script {

namespace {

constexpr char kConstPrefix[] = "const ";
constexpr size_t kConstPrefixLength = sizeof kConstPrefix - 1;

// Whether objects of class `type` pass where `wanted` is asked for: tolua files the types
// each class passes for under the class's metatable in registry.tolua_super.
bool passesAs(lua_State* L, const char* type, const char* wanted)
{
    if (std::strcmp(type, wanted) == 0)
        return true;
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    luaL_getmetatable(L, type);
    lua_rawget(L, -2);
    bool passes = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, wanted);
        passes = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return passes;
}

// The class of the const object at the mismatch's argument when a plain object of it would
// have passed (a const object passes only where a const one is taken), written into `type`;
// false when the argument is no such object.
bool refusedConstObject(lua_State* L, const tolua_Error& record, char* type, size_t size)
{
    if (lua_type(L, record.index) != LUA_TUSERDATA)
        return false;
    const char* name = tolua_typename(L, record.index);
    const bool isConst =
        std::strncmp(name, kConstPrefix, kConstPrefixLength) == 0 && std::strlen(name + kConstPrefixLength) < size;
    if (isConst)
        std::strcpy(type, name + kConstPrefixLength);
    lua_pop(L, 1);
    return isConst && passesAs(L, type, record.type);
}

// How a script gets an object it may keep in place of a const one of `type`.
const char* keepableCopy(const char* type)
{
    if (std::strcmp(type, "CCString") == 0)
        return "make one to keep with CCString:create(s:getCString())";
    return "it can only be read";
}

// Runs the wrapper in the upvalue on the stack it is given, whose receiver is a destroyed
// object: true when the wrapper's checks passed, so that it refused the receiver itself.
int reachesReceiver(lua_State* L)
{
    const lua_CFunction body = *static_cast<lua_CFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    bool reached = false;
    try {
        body(L);
    } catch (const ScriptRaise& raised) {
        reached = isNullSelfMessage(raised.message != nullptr ? raised.message : raised.text);
    } catch (const std::exception&) {
    }
    lua_pushboolean(L, reached);
    return 1;
}

// Pushes the metatable of the object a method's arguments would follow if '.' was written for
// ':': the class of their first when it passed as the receiver (the mismatch is further on),
// the receiver's class when their first is no engine object (the mismatch is the first's).
// False, with nothing pushed, when neither holds: an object of another class is more likely
// the wrong object than a missing one.
bool pushMissingObjectClass(lua_State* L, const ScriptRaise& failure)
{
    if (!failure.receiver || lua_gettop(L) < 1)
        return false;
    if (failure.record.index > 1)
        return lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1);
    tolua_Error err;
    if (isUsertype(L, 1, "const CCObject", 0, &err))
        return false;
    luaL_getmetatable(L, failure.record.type);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// Whether the wrapper, run again on the arguments after the destroyed object on top of the
// stack, passed its checks: they come first, and it refuses the destroyed receiver before it
// reads anything else, so nothing runs; a Lua error or any other refusal counts as no fit. The
// wrapper raises a second time for it: only wrappers whose checks are not known to the guard
// (hand-written ones) take this way.
bool wrapperFits(lua_State* L, int top, lua_CFunction body)
{
    *static_cast<lua_CFunction*>(lua_newuserdata(L, sizeof(lua_CFunction))) = body;
    lua_pushcclosure(L, reachesReceiver, 1);
    lua_insert(L, top + 1);
    for (int i = 1; i <= top; ++i)
        lua_pushvalue(L, i);
    const bool fits = lua_pcall(L, top + 1, 1, 0) == 0 && lua_toboolean(L, -1);
    lua_settop(L, top);
    return fits;
}

// Whether the arguments pass the checks of one of the method's forms after the destroyed object
// on top of the stack, which stands for the receiver while they run in place.
bool checksPass(lua_State* L, bool (*pass)(lua_State*))
{
    lua_insert(L, 1);
    const bool fits = pass(L);
    lua_remove(L, 1);
    return fits;
}

// Whether the arguments pass the method's checks once an object of its class comes first. More
// arguments than its forms take pass none; otherwise a destroyed object of that class stands for
// the receiver before them, and the checks (or the wrapper, where they are not known) run on them.
bool fitsAfterMissingObject(lua_State* L, const ScriptRaise& failure, const GuardedCall& call)
{
    const int top = lua_gettop(L);
    if (call.pass != nullptr && top + 1 > call.mostValues)
        return false;
    if (!lua_checkstack(L, top + 4) || !pushMissingObjectClass(L, failure))
        return false;
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = nullptr;
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    return call.pass != nullptr ? checksPass(L, call.pass) : wrapperFits(L, top, call.body);
}

} // namespace

void describeMismatch(lua_State* L, const ScriptRaise& failure, const GuardedCall& call, char* out, size_t size)
{
    const tolua_Error& record = failure.record;
    char constType[64];
    if (refusedConstObject(L, record, constType, sizeof constType)) {
        std::snprintf(out, size, ", a const object that cannot be kept; %s", keepableCopy(constType));
        return;
    }
    const char* why = "";
    if (failure.receiver && record.index == 1 && lua_gettop(L) < 1)
        why = ": the object is missing (was '.' used where ':' calls a method?)";
    else if (!refusesDeadValue(record) && fitsAfterMissingObject(L, failure, call))
        why = ": '.' was likely used where ':' calls a method (the arguments fit with the object first)";
    const bool listsForms = *why == '\0' && failure.forms != nullptr && !refusesDeadValue(record) &&
                            record.index > (failure.receiver ? 1 : 0);
    std::snprintf(out, size, "; '%s' expected%s%s%s", record.type, why, listsForms ? "; " : "",
                  listsForms ? failure.forms : "");
}

} // namespace script
} // namespace engine
