// The Lua state's memory budget (see LuaMemoryBudget.h).
#include "scripting/lua/LuaMemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include "lua.h"
}

namespace engine {

namespace {

struct Budget
{
    lua_Alloc inner;
    void* innerData;
    size_t inUse;
    size_t limit;
    // Room past the limit once a request was refused, until the heap is back under it: the
    // error's handlers, the next chunk and the collector that frees the garbage need some.
    size_t grace;
    bool refused;
};

// Budgets are never freed: a state's allocator is called until its very end.
std::vector<std::unique_ptr<Budget>>& budgets()
{
    static std::vector<std::unique_ptr<Budget>> all;
    return all;
}

void* budgetedAlloc(void* data, void* block, size_t oldSize, size_t newSize)
{
    Budget* budget = static_cast<Budget*>(data);
    const size_t held = block ? oldSize : 0;
    const size_t limit = budget->refused ? budget->limit + budget->grace : budget->limit;
    if (newSize > held && newSize - held > limit - std::min(budget->inUse, limit)) {
        budget->refused = true;
        return nullptr;
    }
    void* result = budget->inner(budget->innerData, block, oldSize, newSize);
    if (result || newSize == 0)
        budget->inUse = budget->inUse - held + newSize;
    return result;
}

// The process's mapped address space in bytes, or 0 when it cannot be read.
size_t addressSpaceInUse()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

size_t luaMemoryBudgetFor(size_t inUse)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    const size_t mapped = addressSpaceInUse();
    const size_t left = limit.rlim_cur > mapped ? static_cast<size_t>(limit.rlim_cur) - mapped : 0;
    return inUse + left / 2;
}

bool luaCollectIfRefused(lua_State* L)
{
    void* data = nullptr;
    if (lua_getallocf(L, &data) != budgetedAlloc)
        return false;
    Budget* budget = static_cast<Budget*>(data);
    if (!budget->refused)
        return false;
    lua_gc(L, LUA_GCCOLLECT, 0);
    budget->refused = budget->inUse >= budget->limit;
    return true;
}

size_t luaHeapBytes(lua_State* L)
{
    return static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
}

void luaSetMemoryBudget(lua_State* L, size_t budget)
{
    void* innerData = nullptr;
    const lua_Alloc inner = lua_getallocf(L, &innerData);
    const size_t grace = std::max<size_t>(budget / 8, 1u << 20);
    budgets().push_back(std::make_unique<Budget>(Budget{inner, innerData, luaHeapBytes(L), budget, grace, false}));
    lua_setallocf(L, budgetedAlloc, budgets().back().get());
    // Lua collects no garbage when an allocation fails: a new cycle starts as soon as one
    // ends, so that garbage does not fill the budget while the live data would fit.
    lua_gc(L, LUA_GCSETPAUSE, 100);
}

} // namespace engine
