// The registry of blocks scripts may use, and the disarming of their userdata.
#include "game/ScriptHandles.h"

#include <unordered_map>
#include <vector>

#include "scripting/lua/LuaBindingSupport.h"

namespace gamelua {

namespace {

// Lua type names a block can have been pushed under; each class keeps its own cache.
const char* const kHandleTypes[] = {"_Outputstream", "_Inputstream", "_byteArray", "kivmsg"};

const char* typeName(HandleKind kind)
{
    return kHandleTypes[static_cast<int>(kind)];
}

std::unordered_map<const void*, HandleKind>& liveBlocks()
{
    static std::unordered_map<const void*, HandleKind> blocks;
    return blocks;
}

// Pushes the address -> userdata cache that tolua++ uses for `type`: the class's own, or
// the registry's for a type without a class.
void pushCache(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_istable(L, -1))
            return;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Points the cached userdata for `block` at null, drops the fields scripts set on it and
// removes it from the cache.
void disarm(lua_State* L, const void* block, const char* type)
{
    pushCache(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, const_cast<void*>(block));
    lua_rawget(L, -2);
    if (void** userdata = static_cast<void**>(lua_touserdata(L, -1))) {
        *userdata = nullptr;
        lua_pushvalue(L, LUA_REGISTRYINDEX);
        lua_setfenv(L, -2);
    }
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<void*>(block));
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

} // namespace

void ScriptHandles::adoptBlock(const void* block, HandleKind kind)
{
    if (block)
        liveBlocks()[block] = kind;
}

bool ScriptHandles::isLive(const void* block, HandleKind kind)
{
    const auto found = liveBlocks().find(block);
    return found != liveBlocks().end() && found->second == kind;
}

void ScriptHandles::requireBlock(const void* block, HandleKind kind, const char* function)
{
    if (!isLive(block, kind))
        engine::script::raiseText("invalid '%s' in function '%s' (nil, freed or of another kind)", typeName(kind),
                                  function);
}

void ScriptHandles::release(lua_State* L, const void* block)
{
    if (!block)
        return;
    liveBlocks().erase(block);
    for (const char* type : kHandleTypes)
        disarm(L, block, type);
}

void ScriptHandles::releaseAll(lua_State* L, HandleKind kind)
{
    std::vector<const void*> blocks;
    for (const auto& entry : liveBlocks())
        if (entry.second == kind)
            blocks.push_back(entry.first);
    for (const void* block : blocks)
        release(L, block);
}

} // namespace gamelua
