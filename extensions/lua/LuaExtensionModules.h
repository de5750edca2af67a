// The extension layers' part of the game's Lua module (widget and armature classes), compiled
// above the extension layers and registered by registerGameLuaModule at its place.
#pragma once

struct lua_State;

// Hands the part to registerGameLuaModule; call it before that runs. Calling it again
// changes nothing.
void installGameExtensionLuaModules();

// The engine's modules of the UI extensions (nine-slice sprite, controls, edit box, boxed
// integer, scroll and table views): registers them into `L`, which holds the engine's
// registration, unless they are there already.
void openEngineExtensionLuaModules(lua_State* L);
// Adds them to every Lua state the scripting core opens, right after the engine's own
// registration (and to the current engine's state when there is one). Call it before the
// hooks that add functions to these modules are installed.
void installEngineExtensionLuaModules();
