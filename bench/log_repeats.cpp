// An engine log line repeated by a script call, as a refusal in a function scheduled on every
// frame repeats: the log counts it instead of writing it again, and finds its place in the
// scripts on every repeat (the same text from two script lines is two lines, each counted on
// its own). The baseline is the same repeats with no place finder installed, the log as it was
// before lines named their places. The line is written once before the timed loop and the
// engine's clock stands still, so every timed call is a counted repeat.
//
// Instructions per repeat (the robust figure on a shared machine): run one case at a time
// under callgrind, collecting inside repeatLine only, and divide by the repeats:
//   valgrind --tool=callgrind --toggle-collect='*repeatLine*' build-bench/bench/bench_log_repeats \
//            --benchmark_filter='^Placed'
// Every case runs kIterations rounds of kRepeatsPerRound calls.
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

// The refusal on one script line of a file chunk, named by its path as the client names its
// main script.
const char kScript[] = R"(
local node = CCNode:create()
node:retain()
function refuse(times)
    for i = 1, times do
        node:runAction(nil)
    end
end
)";

// Calls refuse(times); false (with the error) when Lua raised one.
__attribute__((noinline)) bool repeatLine(lua_State* L, int times, std::string* error)
{
    lua_getglobal(L, "refuse");
    lua_pushinteger(L, times);
    if (lua_pcall(L, 1, 0, 0) == 0)
        return true;
    *error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
}

void run(benchmark::State& state, bool placed)
{
    lua_State* L = CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
    const std::string chunk = "@" + CCFileUtils::getBundleRoot() + "/lua/main.lua";
    std::string error;
    if (luaL_loadbuffer(L, kScript, sizeof kScript - 1, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_pop(L, 1);
        return;
    }
    if (!placed)
        removeLogPlaceFinder();
    host::Clock::useManual(0);
    if (repeatLine(L, 1, &error)) {
        for (auto _ : state) {
            if (!repeatLine(L, kRepeatsPerRound, &error))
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

void Placed(benchmark::State& state)
{
    run(state, true);
}
BENCHMARK(Placed)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

void Unplaced(benchmark::State& state)
{
    run(state, false);
}
BENCHMARK(Unplaced)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
