// An engine log line repeated by a script call, as a refusal in a function scheduled on every
// frame repeats: the log counts it instead of writing it again, and finds its place in the
// scripts on every repeat (the same text from two script lines is two lines, each counted on
// its own). The baseline is the same repeats with no place finder installed, the log as it was
// before lines named their places. Two refusals: `node:runAction(nil)`, about the cheapest
// call there is, and `layer:addChild(layer)` by a layer that has a parent, a call whose
// arguments take their usual checks; each with the JIT compiler on and off (the interpreter,
// as the phone build runs). The line is written once before the timed loop and the engine's
// clock stands still, so every timed call is a counted repeat.
//
// Instructions per repeat (the robust figure on a shared machine): run one case at a time
// under callgrind, collecting inside repeatLine only, and divide by the calls (kIterations
// rounds of kRepeatsPerRound, and one before them):
//   valgrind --tool=callgrind --toggle-collect='*repeatLine*' build-bench/bench/bench_log_repeats \
//            --benchmark_filter='^Placed/RunAction/Jit/'
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "host/Clock.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaLogPlace.h"

using namespace engine;

namespace {

constexpr int kRepeatsPerRound = 10000;
constexpr int kIterations = 20;

// Each refusal on one script line of a file chunk, named by its path as the client names its
// main script.
const char kScript[] = R"(
local node = CCNode:create()
node:retain()
local layer = CCLayer:create()
node:addChild(layer)
function runAction(times)
    for i = 1, times do
        node:runAction(nil)
    end
end
function addChild(times)
    for i = 1, times do
        layer:addChild(layer)
    end
end
)";

// Calls the refusal's function; false (with the error) when Lua raised one.
__attribute__((noinline)) bool repeatLine(lua_State* L, const char* refusal, int times, std::string* error)
{
    lua_getglobal(L, refusal);
    lua_pushinteger(L, times);
    if (lua_pcall(L, 1, 0, 0) == 0)
        return true;
    *error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
}

// `refusal` names the script's function; `placed`: with the place finder the script engine
// installs; `jit`: with the compiler on.
void run(benchmark::State& state, const char* refusal, bool placed, bool jit)
{
    CCLuaStack* stack = CCLuaEngine::sharedLuaEngine()->luaStack();
    lua_State* L = stack->luaState();
    const std::string chunk = "@" + CCFileUtils::getBundleRoot() + "/lua/main.lua";
    if (stack->runString(jit ? "jit.on()" : "jit.off(); jit.flush()") != 0 ||
        luaL_loadbuffer(L, kScript, sizeof kScript - 1, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        state.SkipWithError(lua_isstring(L, -1) ? lua_tostring(L, -1) : "the script did not run");
        lua_settop(L, 0);
        return;
    }
    if (!placed)
        removeLogPlaceFinder();
    host::Clock::useManual(0);
    std::string error;
    if (repeatLine(L, refusal, 1, &error)) {
        for (auto _ : state) {
            if (!repeatLine(L, refusal, kRepeatsPerRound, &error))
                break;
        }
    }
    CCLogWriteCounts();
    host::Clock::useRealTime();
    if (!placed)
        installLogPlaceFinder(L);
    if (!error.empty())
        state.SkipWithError(error.c_str());
    state.SetItemsProcessed(state.iterations() * kRepeatsPerRound);
}

void registerCases()
{
    for (const char* refusal : {"runAction", "addChild"}) {
        for (bool jit : {true, false}) {
            for (bool placed : {true, false}) {
                const std::string name = std::string(placed ? "Placed/" : "Unplaced/") +
                                         (refusal[0] == 'r' ? "RunAction/" : "AddChild/") +
                                         (jit ? "Jit" : "Interpreter");
                benchmark::RegisterBenchmark(name.c_str(), run, refusal, placed, jit)
                    ->Iterations(kIterations)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
