// The native side of the helper bindings (game/lua/utils.pkg): the checked forms of the
// stream-file functions of ZelFileUtils. The stream a script saves must be one the bindings
// handed out that is still alive; it is consumed. Paths are confined to the writable folder.
// The lua_State parameter is the wrapper's own state, not a Lua argument; they raise Lua
// errors, so they run only inside a guarded wrapper.
#pragma once

#include "tolua++.h"

struct _Outputstream;
struct _Inputstream;

namespace gamelua {

// Writes the stream's bytes over any file at the path and frees the stream, written or not.
void saveOutputstreamToFile(lua_State* L, const char* path, _Outputstream* stream);
// A new input stream over the first 10,000 bytes of the file, or null (nil for scripts).
_Inputstream* loadOutputstreamToFile(lua_State* L, const char* path);

} // namespace gamelua
