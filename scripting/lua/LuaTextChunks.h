// Scripts load source text only. LuaJIT does not verify bytecode, so a binary chunk -- a
// string.dump with a few bytes changed, or such a file -- can corrupt memory when it runs.
// Every way a script compiles code (loadstring, load, loadfile, dofile, require's searchers)
// and the engine's own script runs take text and give a Lua error for a binary chunk.
#pragma once

#include <cstddef>

#include "tolua++.h"

namespace engine {

// The compile mode every loader passes to LuaJIT: text chunks only.
constexpr const char* kTextChunksOnly = "t";

// Replaces the base library's loadstring, load, loadfile and dofile and the package
// library's Lua file searcher with versions that refuse binary chunks. For a state fresh
// from luaL_openlibs.
void restrictLoadersToText(lua_State* L);

} // namespace engine
