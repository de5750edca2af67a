// LuaLogPlace: names, for an engine log line written during a script call, the place in the
// scripts that made the call, as "lua/menu.lua:42": the innermost line of a script function
// on the stack. A file's path is given relative to the game folder (or the search path it
// was found in), a module by the file name it was loaded from, a chunk a script names with
// '=' by that name as given (`loadstring(code, "=mychunk")`: "mychunk:2"), other text chunks
// as Lua names them ([string "..."]).
// C functions are passed over, and so are the Lua chunks the engine loads for itself (the
// direct calls, the class lookups): their names start with kEngineChunkPrefix, which the
// finder recognises, so a line caused inside them names the script line that called them. A
// script that names a chunk of its own with that prefix has it passed over as well.
// The stack looked at is that of the thread (the state's own or a coroutine) that made the
// binding call being served (script::callingThread), above the binding's own frame. Outside
// binding calls, or when that thread runs no script function, the coroutines resumed are
// followed from the state's own thread (through coroutine.resume and the functions
// coroutine.wrap makes) and the place is in the innermost one that runs a script function.
// The finder runs for every line a script call causes, repeats included (the place tells the
// lines of two script lines apart), so that path costs two lookups in the thread's stack and
// allocates nothing once a chunk's name is known: file chunk names are kept by source until
// the resource roots change.
// Only the thread that installs the finder looks at the state: lines from other threads get
// no place, and neither do lines written with no script function on the stack.
#pragma once

#include <string>

struct lua_State;

namespace engine {

// The start of the names of the engine's own chunks ('=': Lua shows the rest as given).
constexpr char kEngineChunkPrefix[] = "=[engine] ";

// The chunk name for engine code called `what` ("=[engine] class lookup").
std::string engineChunkName(const char* what);

// Names the places of the lines written on this thread from `L`'s calls. The process's
// script engine installs it for its state.
void installLogPlaceFinder(lua_State* L);
// Lines get no place any more.
void removeLogPlaceFinder();

} // namespace engine
