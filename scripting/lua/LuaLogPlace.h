// LuaLogPlace: names, for an engine log line written during a script call, the place in the
// scripts that made the call, as "lua/menu.lua:42": the innermost line of a script function
// on the stack. A file's path is given relative to the game folder (or the search path it
// was found in), a module by the file name it was loaded from, other text chunks as Lua names
// them ([string "..."]). Chunks named with '=' are passed over: the engine names its own so.
// When a coroutine runs, the place is in the coroutine (the coroutines resumed are followed
// from the state's own thread, through coroutine.resume and the functions coroutine.wrap
// makes); a coroutine running no script function falls back to the line that resumed it.
// Only the thread that installs the finder looks at the state: lines from other threads get
// no place, and neither do lines written with no script function on the stack.
#pragma once

struct lua_State;

namespace engine {

// Names the places of the lines written on this thread from `L`'s calls. The process's
// script engine installs it for its state.
void installLogPlaceFinder(lua_State* L);
// Lines get no place any more.
void removeLogPlaceFinder();

} // namespace engine
