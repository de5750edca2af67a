// The engine's versions of the `tolua` table's functions, installed over the binding
// runtime's own: tolua.isnull (new), and takeownership, releaseownership, cast, inherit,
// setpeer and getpeer with the checks the runtime leaves out, so no argument a script passes
// can crash it (ownership moves as LuaObjectOwnership.h describes).
#pragma once

struct lua_State;

namespace engine {
namespace script {

// Replaces the functions in the global `tolua` table (present once the runtime is open).
void installToluaFunctions(lua_State* L);

} // namespace script
} // namespace engine
