// The Lua state's memory budget: growth past it fails with Lua's "not enough memory", the
// garbage is collected at the next safe point and the state goes on working; under an address-space limit (in a child
// process) a script that fills memory gets that error while the client still has room of its own.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scripting/lua/LuaMemoryBudget.h"
#include "tests/support/LuaTestSupport.h"

extern "C" {
#include "lauxlib.h"
#include "lualib.h"
}

using luatest::eval;
using luatest::FreshStack;

namespace {

// Fills memory with small tables until an error, and returns the error's text.
const char* const kFillMemory = "select(2, pcall(function() local t, n = {}, 0 "
                                "while true do n = n + 1 t[n] = {n} end end))";

size_t mappedBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST(LuaMemoryBudget, GrowthPastTheBudgetIsNotEnoughMemoryAndTheStateGoesOn)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    const size_t budget = engine::luaHeapBytes(L) + (16u << 20);
    engine::luaSetMemoryBudget(L, budget);
    EXPECT_FALSE(engine::luaCollectIfRefused(L)) << "nothing refused yet";
    EXPECT_EQ(eval(L, kFillMemory), "not enough memory");
    EXPECT_LE(engine::luaHeapBytes(L), budget + budget / 8);
    EXPECT_TRUE(engine::luaCollectIfRefused(L));
    EXPECT_LT(engine::luaHeapBytes(L), budget / 2) << "the filled table was collected";
    EXPECT_EQ(eval(L, "#string.rep('x', 2^20)"), "1048576");
    EXPECT_FALSE(engine::luaCollectIfRefused(L));
    lua_close(L);
}

TEST(LuaMemoryBudget, NoLimitMeansNoBudget)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    if (limit.rlim_cur != RLIM_INFINITY)
        GTEST_SKIP() << "the tests run under an address-space limit";
    EXPECT_EQ(engine::luaMemoryBudgetFor(1000), SIZE_MAX);
}

// The engine's stack in a child limited to what it maps now plus 768 MiB: the script's
// error is "not enough memory", 128 MiB of the client's own still fit afterwards, and the
// state has room again once the engine has called into it.
TEST(LuaMemoryBudget, UnderAnAddressSpaceLimitTheClientKeepsRoom)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{mappedBytes() + (768u << 20), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        FreshStack fresh;
        if (eval(fresh.L(), kFillMemory) != "not enough memory")
            _exit(3);
        try {
            std::vector<char> room(128u << 20, 1);
            if (room.back() != 1)
                _exit(4);
        } catch (...) {
            _exit(5);
        }
        // The engine's next call into the state collects what the failed script held.
        fresh.stack()->runString("local nothing = 0");
        if (eval(fresh.L(), "#string.rep('x', 2^20)") != "1048576")
            _exit(6);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit set, 3: no memory error, 4/5: no room left, 6: state broken";
}

} // namespace
