// registerGameLuaModule: puts the game's own Lua module into the state that already holds
// the engine's bindings.
#pragma once

#include "tolua++.h"

// Declares the game module's type names, then registers its classes, global functions and
// constants into the global table in registration order. Called once at launch with the
// engine's interpreter state, before the first script runs. Leaves the stack as it found
// it and returns 1.
int registerGameLuaModule(lua_State* L);

// The extension layers' part of the module (the widget and armature classes): registered
// at its place in the order by registerGameLuaModule. The layer above the extensions
// installs it before registerGameLuaModule runs; without it those classes are left out.
using GameLuaModulePart = int (*)(lua_State* L);
void setGameExtensionLuaModules(GameLuaModulePart open);
// Registers the installed part (nothing when none is); called by the generated module.
void openGameExtensionLuaModules(lua_State* L);

// How many type names the game module declares.
int gameTypeNameCount();
