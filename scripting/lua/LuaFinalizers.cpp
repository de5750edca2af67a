// Finalizers run through the state's runner (see LuaFinalizers.h): the registered types'
// collectors wrapped here, the ways scripts give finalizers sealed by one Lua chunk.
#include "scripting/lua/LuaFinalizers.h"

#include <lua.hpp>

#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaLogPlace.h"

namespace engine {
namespace script {
namespace {

// Registry key of the runner; only its address matters.
const char kRunnerKey = 0;

// Arguments: the runner, the registry. FACE, SOURCE and REAL are keys of ours in the tables
// below; scripts never hold them.
//
// A sealed metatable holds "__gc" = finalize while a finalizer is given, SOURCE = the table
// whose "__gc" is the finalizer, FACE = what scripts see of it, and "__metatable" = that face
// unless a script set one. A face is an empty table whose metatable (holding REAL = the
// sealed one, FACE = false) sends reads and writes on. The sealed table never holds itself
// (io's "__index" did): its face stands there, so that indexing a value never yields it.
const char kSealer[] = R"lua(
local run, registry = ...
local getRaw, setRaw, newproxyRaw = debug.getmetatable, debug.setmetatable, newproxy
local next, rawequal, rawget, rawset, setmetatable, type = next, rawequal, rawget, rawset, setmetatable, type
local FACE, SOURCE, REAL = {}, {}, {}

local function finalize(value)
    local metatable = getRaw(value)
    local source = metatable and rawget(metatable, SOURCE)
    local finalizer = source and rawget(source, "__gc")
    if finalizer ~= nil then
        return run(finalizer, value)
    end
end

local function setFinalizer(real, finalizer)
    rawset(rawget(real, SOURCE), "__gc", finalizer)
    rawset(real, "__gc", finalizer ~= nil and finalize or nil)
end

local function readFace(face, key)
    local real = rawget(getRaw(face), REAL)
    if key == "__gc" then
        return rawget(rawget(real, SOURCE), "__gc")
    end
    local value = rawget(real, key)
    if key == "__metatable" and rawequal(value, face) then
        return nil
    end
    return value
end

local function writeFace(face, key, value)
    local real = rawget(getRaw(face), REAL)
    if key == "__gc" then
        setFinalizer(real, value)
    elseif key == "__metatable" and value == nil then
        rawset(real, key, face)
    else
        rawset(real, key, value)
    end
end

local function seal(real)
    local face = setmetatable({}, {__index = readFace, __newindex = writeFace, __metatable = false,
                                   [REAL] = real, [FACE] = false})
    for key, value in next, real do
        if rawequal(value, real) then
            rawset(real, key, face)
        end
    end
    rawset(real, FACE, face)
    rawset(real, SOURCE, {})
    setFinalizer(real, rawget(real, "__gc"))
    if rawget(real, "__metatable") == nil then
        rawset(real, "__metatable", face)
    end
end

local function sealedCopy(source)
    local real = {}
    for key, value in next, source do
        real[key] = value
    end
    real[FACE], real[SOURCE], real.__gc = source, source, finalize
    if real.__metatable == nil then
        real.__metatable = source
    end
    return real
end

function newproxy(withMetatable)
    if withMetatable ~= true then
        return newproxyRaw(withMetatable)
    end
    local proxy = newproxyRaw(true)
    seal(getRaw(proxy))
    return proxy
end

function debug.getmetatable(value)
    local metatable = getRaw(value)
    local face = metatable and rawget(metatable, FACE)
    if face ~= nil then
        return face
    end
    return metatable
end

function debug.setmetatable(value, metatable)
    if type(metatable) == "table" then
        local events = getRaw(metatable)
        local real = events and rawget(events, REAL)
        if real then
            metatable = real
        elseif type(value) == "userdata" and type(registry[metatable]) ~= "string" then
            metatable = sealedCopy(metatable)
        end
    end
    return setRaw(value, metatable)
end

if type(registry["FILE*"]) == "table" then
    seal(registry["FILE*"])
end

local hasFfi, ffi = pcall(require, "ffi")
if hasFfi then
    local gc, metatype = ffi.gc, ffi.metatype
    local function guarded(finalizer)
        return function(value)
            return run(finalizer, value)
        end
    end
    function ffi.gc(cdata, finalizer)
        if finalizer ~= nil then
            finalizer = guarded(finalizer)
        end
        return gc(cdata, finalizer)
    end
    function ffi.metatype(ctype, metatable)
        if type(metatable) == "table" then
            local copy = {}
            for key, value in next, metatable do
                copy[key] = value
            end
            if copy.__gc ~= nil then
                copy.__gc = guarded(copy.__gc)
            end
            metatable = copy
        end
        return metatype(ctype, metatable)
    end
    package.preload.ffi = function()
        return ffi
    end
end
)lua";

void pushRunner(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// A registered type's __gc: the runtime's collector (upvalue 2) through the runner (upvalue 1).
// The collector reads a binding's box at index 1 unchecked, and scripts can call __gc themselves.
int collectThroughRunner(lua_State* L)
{
    if (boxSlot(L, 1) == nullptr)
        return 0;
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

} // namespace

void guardFinalizers(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    if (luaL_loadbuffer(L, kSealer, sizeof kSealer - 1, engineChunkName("finalizers").c_str()) != 0) {
        lua_pop(L, 2);
        return;
    }
    lua_insert(L, -2);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    if (lua_pcall(L, 2, 0, 0) != 0)
        lua_pop(L, 1);
}

void guardCollector(lua_State* L, int index)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index += lua_gettop(L) + 1;
    pushRunner(L);
    lua_pushliteral(L, "__gc");
    lua_rawget(L, index);
    if (!lua_isfunction(L, -2) || !lua_isfunction(L, -1) || lua_tocfunction(L, -1) == collectThroughRunner) {
        lua_pop(L, 2);
        return;
    }
    lua_pushcclosure(L, collectThroughRunner, 2);
    lua_pushliteral(L, "__gc");
    lua_insert(L, -2);
    lua_rawset(L, index);
}

} // namespace script
} // namespace engine
