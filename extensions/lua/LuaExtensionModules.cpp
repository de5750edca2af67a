// Installs the extension part of the game's Lua module (see LuaExtensionModules.h).
#include "extensions/lua/LuaExtensionModules.h"

#include <string>

#include "extensions/armature/CCDatas.h"
#include "extensions/lua/LuaArmatureManual.h"
#include "game/LuaGameModule.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/CCLuaStack.h"
#include "scripting/lua/LuaBindingSupport.h"

#include "tolua++.h"

// Generated from game/lua/game_extensions.pkg.
int tolua_GameExtensions_open(lua_State* tolua_S);
// Generated from scripting/lua/bindings/engine_extensions.pkg.
int tolua_EngineExtensions_open(lua_State* tolua_S);

namespace {

// Makes `type` (and its const name) cache its userdata in `base`'s cache. A class registered
// before its base class gets a cache of its own, and one object pushed under it and under an
// engine name would then have two userdata, of which the object's destruction empties one.
void shareUserdataCache(lua_State* L, const char* type, const char* base)
{
    luaL_getmetatable(L, base);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        const std::string constType = std::string("const ") + type;
        for (const char* name : {type, constType.c_str()}) {
            luaL_getmetatable(L, name);
            if (lua_istable(L, -1)) {
                lua_pushstring(L, "tolua_ubox");
                lua_pushvalue(L, -3);
                lua_rawset(L, -3);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
}

// Adds `base` and its own supertypes to the supertypes of `type`, as a class registration
// does. A class registered before its base class learns only the base's name; the base's
// supertypes come later, so without this its objects would fail the checks of those types.
void inheritSupertypes(lua_State* L, const char* type, const char* base)
{
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    luaL_getmetatable(L, type);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, base);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        luaL_getmetatable(L, base);
        lua_rawget(L, -3);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -5);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
}

// The clipping node of layouts is registered before its base, the engine's clipping node.
void completeRectClippingNode(lua_State* L)
{
    shareUserdataCache(L, "UIRectClippingNode", "CCNodeRGBA");
    inheritSupertypes(L, "UIRectClippingNode", "CCNodeRGBA");
    inheritSupertypes(L, "const UIRectClippingNode", "const CCNodeRGBA");
}

int openExtensionModules(lua_State* L)
{
    tolua_GameExtensions_open(L);
    completeRectClippingNode(L);
    engine::script::setCopyCollector<engine::extension::DisplayType>(L, "DisplayType");
    engine::script::setCopyCollector<engine::luabind::CCBlendType>(L, "CCBlendType");
    engine::script::setCopyCollector<engine::CCSize>(L, "const engine::CCSize");
    return 1;
}

} // namespace

void installGameExtensionLuaModules()
{
    setGameExtensionLuaModules(openExtensionModules);
}

void openEngineExtensionLuaModules(lua_State* L)
{
    lua_getglobal(L, "CCScale9Sprite");
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!registered)
        tolua_EngineExtensions_open(L);
}

void installEngineExtensionLuaModules()
{
    engine::CCLuaStack::addRegistrationHook(openEngineExtensionLuaModules);
    if (engine::CCLuaEngine* current = engine::CCLuaEngine::currentLuaEngine())
        openEngineExtensionLuaModules(current->luaStack()->luaState());
}
