// The extension layers' part of the game's Lua module (widget and armature classes), compiled
// above the extension layers and registered by registerGameLuaModule at its place.
#pragma once

// Hands the part to registerGameLuaModule; call it before that runs. Calling it again
// changes nothing.
void installGameExtensionLuaModules();
