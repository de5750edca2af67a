// The module searcher behind "require": finds script files through the file utilities'
// search paths (update folder first), like every other resource.
#pragma once

#include <string>

#include "tolua++.h"

namespace engine {

// Lua C function installed at index 2 of package.loaders. Returns the compiled chunk, or
// the module name when the file could not be read (so "require" tries the next searcher);
// raises "error loading module ..." when the file does not compile.
int scriptFileLoader(lua_State* L);

// The file a module name maps to: a trailing ".lua" (its last occurrence and what follows)
// is cut, dots become slashes, ".lua" is appended: "a.b.c" and "a.b.c.lua" -> "a/b/c.lua".
std::string scriptFileForModule(const std::string& moduleName);

}  // namespace engine
