// Method lookup on engine objects from Lua (`sprite:setPosition`). The binding runtime's own
// lookup serves every case (peer tables, numeric keys, accessor and array fields, static
// access through class tables) and spends most of a bound call's time doing it; the lookup
// installed here answers the common case, a name that a class table up the chain holds,
// with fewer API calls and hands everything else to the runtime's lookup unchanged.
#pragma once

struct lua_State;

namespace engine {
namespace script {

// Installs the lookup on the metatables registered for `type` and for its const variant;
// leaves metatables alone that are missing or already have it.
void installClassIndex(lua_State* L, const char* type);

} // namespace script
} // namespace engine
