// registerEngineLuaModule: puts the engine's whole Lua surface into one Lua state.
#pragma once

#include "tolua++.h"

namespace engine {

// Declares every type name, then registers the class tables (globals named after their
// classes), global functions, record variables and constants in registration order.
// Called once per state, after the standard libraries are open. Returns 1.
int registerEngineLuaModule(lua_State* L);

// How many type names the registration declares.
int engineTypeNameCount();

}  // namespace engine
