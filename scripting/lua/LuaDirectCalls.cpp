// The direct calls: one Lua chunk builds each method's function around a native operation
// that takes the object's userdata and the numbers as doubles and says whether it ran, and
// keeps the class tables in step with the JIT compiler's state.
#include "scripting/lua/LuaDirectCalls.h"

#include "engine/runtime/CCNode.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaLogPlace.h"

namespace engine {
namespace script {
namespace {

// Arguments: the registry, then per method its class table, name, wrapper (the C function
// it had), class name and native operation (light userdata, of the type `declaration`).
//
// The class test is the runtime's own: the object's metatable names the class, or the
// runtime's table of base classes lists the class for it; class metatables live as long as
// the state, so a yes is kept. Numbers narrow in the native operation exactly as the
// wrapper narrows them.
//
// Interpreted, an FFI call costs more than the wrapper: while the compiler is off (a script
// called jit.off(), as a build without the compiler runs), the class tables hold the
// wrappers again. Entries a script has replaced are left alone.
const char kBuilder[] = R"lua(
local registry = ...
local ffi = require("ffi")
local jit = require("jit")
local getmetatable, type, select, rawget, rawset = getmetatable, type, select, rawget, rawset
local declaration = ffi.typeof("bool (*)(void *, double, double)")
local bases = registry.tolua_super

local function direct(wrapper, class, operation)
    local call = ffi.cast(declaration, operation)
    local members = {} -- metatables that passed the test: one look-up in a small table
    local function isMember(metatable)
        if registry[metatable] == class or (bases[metatable] ~= nil and bases[metatable][class]) then
            members[metatable] = true
            return true
        end
        return false
    end
    return function(...)
        local self, x, y = ...
        if select("#", ...) == 3 and type(self) == "userdata" and type(x) == "number" and type(y) == "number" then
            local metatable = getmetatable(self)
            if metatable ~= nil and (members[metatable] or isMember(metatable)) and call(self, x, y) then
                return
            end
        end
        return wrapper(...)
    end
end

local entries = {}
for i = 2, select("#", ...), 5 do
    local classTable, name, wrapper, class, operation = select(i, ...)
    entries[#entries + 1] = {classTable, name, wrapper, direct(wrapper, class, operation)}
end

local function follow()
    local compiling = jit.status()
    for _, e in ipairs(entries) do
        local current = rawget(e[1], e[2])
        if current == e[3] or current == e[4] then rawset(e[1], e[2], compiling and e[4] or e[3]) end
    end
end

-- Only the forms without a function argument switch the whole compiler; the others are
-- tail calls, so that "the calling function" stays the script's.
local on, off = jit.on, jit.off
jit.on = function(...)
    if select("#", ...) ~= 0 and (...) ~= nil then return on(...) end
    on(...)
    follow()
end
jit.off = function(...)
    if select("#", ...) ~= 0 and (...) ~= nil then return off(...) end
    off(...)
    follow()
end
follow()
)lua";

// The FFI hands over a userdata as the address of its contents, where the runtime keeps the
// object's pointer: null once the object is destroyed, and then the wrapper raises the error.
bool setNodePosition(void* const* slot, double x, double y) noexcept
{
    if (!*slot)
        return false;
    handed(static_cast<CCNode*>(*slot))->setPosition(narrowNumber<float>(x), narrowNumber<float>(y));
    return true;
}

struct DirectCall
{
    const char* className;
    const char* method;
    bool (*operation)(void* const*, double, double) noexcept;
};

const DirectCall kDirectCalls[] = {
    {"CCNode", "setPosition", setNodePosition},
};

// Pushes the builder's five arguments for the entry; false (nothing pushed) where the class
// or its C function is missing.
bool pushEntry(lua_State* L, const DirectCall& entry)
{
    luaL_getmetatable(L, entry.className); // the class table
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushstring(L, entry.method);
    lua_pushstring(L, entry.method);
    lua_rawget(L, -3);
    if (!lua_iscfunction(L, -1)) {
        lua_pop(L, 3);
        return false;
    }
    lua_pushstring(L, entry.className);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(entry.operation));
    return true;
}

bool librariesAvailable(lua_State* L)
{
    for (const char* name : {"ffi", "jit"}) {
        lua_getglobal(L, "require");
        lua_pushstring(L, name);
        const bool available = lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1);
        lua_pop(L, 1);
        if (!available)
            return false;
    }
    return true;
}

} // namespace

void installDirectCalls(lua_State* L)
{
    if (!librariesAvailable(L))
        return;
    if (luaL_loadbuffer(L, kBuilder, sizeof kBuilder - 1, engineChunkName("direct calls").c_str()) != 0) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    int arguments = 1;
    for (const DirectCall& entry : kDirectCalls) {
        if (pushEntry(L, entry))
            arguments += 5;
    }
    if (lua_pcall(L, arguments, 0, 0) != 0)
        lua_pop(L, 1);
}

} // namespace script
} // namespace engine
