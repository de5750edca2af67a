// Bound Lua calls per second: `node:setPosition(x, y)` from a Lua loop through the generated
// wrapper, on a node and on a sprite (whose method is found up the class chain), with the
// JIT compiler on and off (the phone build ran the interpreter only); and the point form,
// which builds a collected record per call, for comparison. `widget:setScale(s)` beside
// `node:setScale(s)` shows what a widget's call costs over a node's (the widget is a game
// module class, checked against the registry of live objects like any other).
#include <benchmark/benchmark.h>

#include <string>

#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "scripting/lua/CCLuaStack.h"

using namespace engine;

namespace {

constexpr int kCallsPerRun = 10000;

const char kScript[] = R"(
local node = CCNode:create()
node:retain()
local sprite = CCSprite:create()
sprite:retain()
local moved = node
function moveByNumbers(count)
    moved = node
    for i = 1, count do node:setPosition(i, -i) end
end
function moveSprite(count)
    moved = sprite
    for i = 1, count do sprite:setPosition(i, -i) end
end
function moveByPoint(count)
    moved = node
    for i = 1, count do node:setPosition(ccp(i, -i)) end
end
local widget = UIWidget:create()
widget:retain()
local scaled = nil
function scaleNode(count)
    moved, scaled = nil, node
    for i = 1, count do node:setScale(i) end
end
function scaleWidget(count)
    moved, scaled = nil, widget
    for i = 1, count do widget:setScale(i) end
end
function check(count)
    if not moved then return scaled:getScale() == count end
    local x, y = moved:getPosition()
    return x == count and y == -count
end
)";

// A Lua state with the engine's bindings and the script above; null with the error text.
CCLuaStack* makeStack(bool jit, std::string* error)
{
    CCLuaStack* stack = CCLuaStack::create();
    stack->retain();
    lua_State* L = stack->luaState();
    installGameExtensionLuaModules();
    registerGameLuaModule(L);
    const std::string setup = std::string(jit ? "jit.on()" : "jit.off(); jit.flush()") + kScript;
    if (luaL_loadstring(L, setup.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        *error = lua_tostring(L, -1);
        stack->release();
        return nullptr;
    }
    return stack;
}

// Calls the global function with the count; false (with the error) when Lua raised one.
bool callWithCount(lua_State* L, const char* function, int count, std::string* error)
{
    lua_getglobal(L, function);
    lua_pushinteger(L, count);
    if (lua_pcall(L, 1, 1, 0) == 0) {
        const bool ok = lua_isnil(L, -1) || lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (!ok)
            *error = std::string(function) + " left the node in the wrong place";
        return ok;
    }
    *error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
}

void run(benchmark::State& state, const char* function, bool jit)
{
    std::string error;
    CCLuaStack* stack = makeStack(jit, &error);
    if (!stack) {
        state.SkipWithError(error.c_str());
        return;
    }
    lua_State* L = stack->luaState();
    for (auto _ : state) {
        if (!callWithCount(L, function, kCallsPerRun, &error))
            break;
    }
    if (error.empty())
        callWithCount(L, "check", kCallsPerRun, &error);
    if (!error.empty())
        state.SkipWithError(error.c_str());
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    stack->release();
}

void BM_SetPositionNumbersJit(benchmark::State& state)
{
    run(state, "moveByNumbers", true);
}
void BM_SetPositionNumbersInterpreter(benchmark::State& state)
{
    run(state, "moveByNumbers", false);
}
void BM_SpriteSetPositionJit(benchmark::State& state)
{
    run(state, "moveSprite", true);
}
void BM_SpriteSetPositionInterpreter(benchmark::State& state)
{
    run(state, "moveSprite", false);
}
void BM_SetPositionPointJit(benchmark::State& state)
{
    run(state, "moveByPoint", true);
}
void BM_SetPositionPointInterpreter(benchmark::State& state)
{
    run(state, "moveByPoint", false);
}

void BM_NodeSetScaleJit(benchmark::State& state)
{
    run(state, "scaleNode", true);
}
void BM_WidgetSetScaleJit(benchmark::State& state)
{
    run(state, "scaleWidget", true);
}
void BM_NodeSetScaleInterpreter(benchmark::State& state)
{
    run(state, "scaleNode", false);
}
void BM_WidgetSetScaleInterpreter(benchmark::State& state)
{
    run(state, "scaleWidget", false);
}

} // namespace

BENCHMARK(BM_SetPositionNumbersJit);
BENCHMARK(BM_SetPositionNumbersInterpreter);
BENCHMARK(BM_SpriteSetPositionJit);
BENCHMARK(BM_SpriteSetPositionInterpreter);
BENCHMARK(BM_SetPositionPointJit);
BENCHMARK(BM_SetPositionPointInterpreter);
BENCHMARK(BM_NodeSetScaleJit);
BENCHMARK(BM_WidgetSetScaleJit);
BENCHMARK(BM_NodeSetScaleInterpreter);
BENCHMARK(BM_WidgetSetScaleInterpreter);

BENCHMARK_MAIN();
