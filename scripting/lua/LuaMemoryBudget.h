// The Lua state's memory budget. Under an address-space limit (`ulimit -v`) a script that
// fills memory would take the whole of it: the collector crawls through a heap the size of
// the address space, and once Lua reports "not enough memory" the client's own allocations
// fail too. The state's allocator refuses to grow its heap past a budget instead, so the
// script gets Lua's "not enough memory" error early and the client keeps room to run.
#pragma once

#include <cstddef>

struct lua_State;

namespace engine {

// What a state holding `inUse` bytes now may grow to: that plus half of the address space
// left under the process's limit (RLIMIT_AS); unbounded (SIZE_MAX) without a limit.
size_t luaMemoryBudgetFor(size_t inUse);

// Bytes the state's heap holds now.
size_t luaHeapBytes(lua_State* L);

// Wraps the state's allocator so that its heap stays within `budget` bytes: a larger request
// fails as an exhausted allocator would, and Lua raises "not enough memory"; after that an
// eighth more is allowed until `luaCollectIfRefused` has collected, so that the error can be
// handled. The collector starts each cycle as soon as the last ends. The budget lives as
// long as the process (as the engine's state does).
void luaSetMemoryBudget(lua_State* L, size_t budget);

// When the state's budget refused a request since the last collection, collects all its
// garbage (Lua itself never does on a failed allocation) and returns true. Call it with no
// script running, where what the failed script held has become garbage.
bool luaCollectIfRefused(lua_State* L);

} // namespace engine
