// A bound call that fails, caught by pcall, as a script that tries a call and goes on does:
// what its mistake costs against the same call made right (`node:setTag(n)` under pcall).
// The mistakes: a plain wrong type to a method of one form (`node:setTag("up")`) and of
// several (`node:setPosition("left", 2)`), whose messages name the argument and the forms;
// '.' written for ':' before arguments (`node.setPosition(1, 2)`, `node.addChild(child)`),
// whose messages say so after trying the arguments with an object first; and the same in a
// hand-written wrapper (`scroll.registerScriptHandler(f, 0)`), which is run again for that.
// Each with the JIT compiler on and off (the interpreter, as the phone build runs).
//
// bench/failed_calls.sh compares builds of this program in alternating rounds, in CPU time per
// call or, under callgrind (collecting inside callMany only, the program's set-up left out), in
// instructions per call; the `calls` counter is what callMany made, the one before the timed
// rounds included.
#include <benchmark/benchmark.h>

#include <string>

#include "extensions/gui/LuaScrollTableBindings.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "scripting/lua/CCLuaStack.h"

using namespace engine;

namespace {

constexpr int kCallsPerRound = 1000;
constexpr int kIterations = 20;

// Each case is a global function that makes its call `times` times under pcall and says whether
// each went as it should (the right call passes, a mistake fails).
const char kScript[] = R"(
local node = CCNode:create()
node:retain()
local child = CCNode:create()
child:retain()
local scroll = CCScrollView:create()
scroll:retain()
local function handler() end
-- The case's function: makes the call (a Lua expression list "f, a, b") `times` times under pcall.
local function repeatCall(passes, call)
    local body = "local node, child, scroll, handler = ...\n" ..
                 "return function(times) for i = 1, times do " ..
                 "if pcall(" .. call .. ") ~= " .. tostring(passes) .. " then return false end end return true end"
    return loadstring(body)(node, child, scroll, handler)
end
Right = repeatCall(true, "node.setTag, node, 7")
WrongType = repeatCall(false, "node.setTag, node, 'up'")
WrongTypeOfForms = repeatCall(false, "node.setPosition, node, 'left', 2")
DotForColon = repeatCall(false, "node.setPosition, 1, 2")
DotForColonAfterObject = repeatCall(false, "node.addChild, child")
DotForColonHandWritten = repeatCall(false, "scroll.registerScriptHandler, handler, 0")
)";

const char* const kCases[] = {
    "Right", "WrongType", "WrongTypeOfForms", "DotForColon", "DotForColonAfterObject", "DotForColonHandWritten"};

// A Lua state with the engine's bindings and the script above; null with the error text.
CCLuaStack* makeStack(bool jit, std::string* error)
{
    CCLuaStack* stack = CCLuaStack::create();
    stack->retain();
    lua_State* L = stack->luaState();
    const std::string setup = std::string(jit ? "jit.on()" : "jit.off(); jit.flush()") + kScript;
    if (luaL_loadstring(L, setup.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        *error = lua_tostring(L, -1);
        stack->release();
        return nullptr;
    }
    return stack;
}

// Runs the case's calls; false (with the error) when one went otherwise.
__attribute__((noinline)) bool callMany(lua_State* L, const char* name, int times, std::string* error)
{
    lua_getglobal(L, name);
    lua_pushinteger(L, times);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        *error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }
    const bool asExpected = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (!asExpected)
        *error = std::string(name) + ": a call went otherwise than the case expects";
    return asExpected;
}

void run(benchmark::State& state, const char* name, bool jit)
{
    std::string error;
    CCLuaStack* stack = makeStack(jit, &error);
    if (stack != nullptr && callMany(stack->luaState(), name, 1, &error)) {
        for (auto _ : state) {
            if (!callMany(stack->luaState(), name, kCallsPerRound, &error))
                break;
        }
    }
    if (!error.empty())
        state.SkipWithError(error.c_str());
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
    state.counters["calls"] = static_cast<double>(state.iterations() * kCallsPerRound + 1);
    if (stack != nullptr)
        stack->release();
}

void registerCases()
{
    for (const char* name : kCases) {
        for (bool jit : {true, false}) {
            const std::string title = std::string(name) + (jit ? "/Jit" : "/Interpreter");
            benchmark::RegisterBenchmark(title.c_str(), run, name, jit)
                ->Iterations(kIterations)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The scroll view's module and its hand-written functions, as the client installs them.
    installEngineExtensionLuaModules();
    extension::installScrollTableBindings();
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
