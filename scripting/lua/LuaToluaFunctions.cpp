// The `tolua` table's functions (see LuaToluaFunctions.h).
#include "scripting/lua/LuaToluaFunctions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "engine/base/CCObject.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "tolua++.h"

namespace engine {
namespace script {
namespace {

bool isRegisteredClass(lua_State* L, const char* name)
{
    luaL_getmetatable(L, name);
    const bool found = lua_istable(L, -1);
    lua_pop(L, 1);
    return found;
}

// The class name of a C++ type without its namespaces ("engine::CCSprite" -> "CCSprite").
std::string plainName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Searches `type` and then its bases, nearest first, for a class registered for Lua.
bool findRegistered(lua_State* L, const std::type_info& type, std::string* found)
{
    std::string name = plainName(type);
    if (isRegisteredClass(L, name.c_str())) {
        *found = std::move(name);
        return true;
    }
    if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return findRegistered(L, *single->__base_type, found);
    if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i) {
            if (findRegistered(L, *multiple->__base_info[i].__base_type, found))
                return true;
        }
    }
    return false;
}

// True when `base` names the class `type` or one of its registered ancestors.
bool isClassOrAncestor(lua_State* L, const char* type, const char* base)
{
    if (std::strcmp(type, base) == 0)
        return true;
    lua_pushliteral(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    luaL_getmetatable(L, type);
    lua_rawget(L, -2);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_pushstring(L, base);
        lua_rawget(L, -2);
        found = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return found;
}

// The most derived class of the engine object that is registered for Lua ("" for none).
std::string registeredDynamicClass(lua_State* L, const CCObject* object)
{
    std::string found;
    return findRegistered(L, typeid(*object), &found) ? found : std::string();
}

const char* withoutConst(const char* type)
{
    return std::strncmp(type, "const ", 6) == 0 ? type + 6 : type;
}

// tolua.cast(value, type): the value as the named class when it is one, else nil. An engine
// object is checked by its real class; any other value can only be seen as its own class or
// one of its ancestors, since nothing more is known of it.
int cast(lua_State* L)
{
    void** block = boxSlot(L, 1);
    const char* target = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (block == nullptr || *block == nullptr || target == nullptr || !isRegisteredClass(L, target) ||
        !lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pop(L, 1);
    const char* current = tolua_typename(L, 1); // pushes the name
    lua_pop(L, 1);
    tolua_Error error;
    std::string actual = withoutConst(current);
    if (isUsertype(L, 1, "CCObject", 0, &error))
        actual = registeredDynamicClass(L, static_cast<const CCObject*>(*block));
    if (actual.empty() || !isClassOrAncestor(L, actual.c_str(), withoutConst(target))) {
        lua_pushnil(L);
        return 1;
    }
    tolua_pushusertype(L, *block, target);
    return 1;
}

// tolua.inherit(table, object): the runtime reads both from fixed slots.
int inherit(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// tolua.setpeer(object, table or nil): a peer must be a table.
int setpeer(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TUSERDATA);
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TTABLE);
    lua_settop(L, 2);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// tolua.getpeer(object)
int getpeer(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TUSERDATA);
    lua_settop(L, 1);
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// tolua.isnull(value): true when the value is no binding's box or holds a null pointer (an object
// the engine destroyed after Lua saw it).
int isnull(lua_State* L)
{
    void** block = boxSlot(L, 1);
    lua_pushboolean(L, block == nullptr || *block == nullptr);
    return 1;
}

// True when the collector owns the value at `index` (a userdata holding a pointer).
bool collectorOwns(lua_State* L, int index)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    lua_pushlightuserdata(L, *static_cast<void**>(lua_touserdata(L, index)));
    lua_rawget(L, -2);
    const bool owned = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return owned;
}

// The engine object held by the userdata at index 1, or null for anything else.
CCObject* engineObjectAt(lua_State* L)
{
    tolua_Error error;
    if (!isUsertype(L, 1, "CCObject", 0, &error))
        return nullptr;
    return static_cast<CCObject*>(tolua_tousertype(L, 1, nullptr));
}

// tolua.takeownership(value): the collector takes over one of the script's references to
// an engine object; a record is only ever the collector's already. Anything else is refused
// (false): the runtime would hand the pointer to free() or release a reference nobody took.
int takeownership(lua_State* L)
{
    lua_settop(L, 1);
    bool collectable = false;
    void** block = boxSlot(L, 1);
    if (block && *block && lua_getmetatable(L, 1)) {
        lua_pushstring(L, ".collector");
        lua_rawget(L, -2);
        collectable = lua_isfunction(L, -1);
        lua_pop(L, 2);
    }
    const bool owned = collectable && collectorOwns(L, 1);
    CCObject* object = collectable ? engineObjectAt(L) : nullptr;
    if (!collectable || owned || (object == nullptr) || !dropScriptReference(L, object)) {
        lua_pushboolean(L, owned);
        return 1;
    }
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// tolua.releaseownership(value): an engine object the collector owned becomes the script's.
// Anything else is refused (false): a record the collector let go of could never be deleted
// (delete and takeownership take only the collector's records), so it would be lost.
int releaseownership(lua_State* L)
{
    lua_settop(L, 1);
    void** block = boxSlot(L, 1);
    CCObject* object = block && *block && collectorOwns(L, 1) ? engineObjectAt(L) : nullptr;
    if (object == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
    addScriptReference(L, object);
    return results;
}

// Replaces tolua[name] with `function`, given the runtime's version as upvalue 1.
void replace(lua_State* L, const char* name, lua_CFunction function)
{
    lua_getfield(L, -1, name);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, -2, name);
}

} // namespace

void installToluaFunctions(lua_State* L)
{
    // The runtime's own, kept as it is:
    // Lua tolua: const char* type(lua_Object value) -- the class name of a bound object, else Lua's type name
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        // Lua tolua: bool isnull(lua_Object value) -- true for a destroyed object and for a value that is no bound
        // object
        lua_pushcfunction(L, isnull);
        lua_setfield(L, -2, "isnull");
        // Lua tolua: bool takeownership(lua_Object object) -- the object is released when Lua collects its value
        replace(L, "takeownership", takeownership);
        // Lua tolua: bool releaseownership(lua_Object object) -- Lua's collection of the engine object no longer
        // releases it (false for anything else)
        replace(L, "releaseownership", releaseownership);
        // Lua tolua: lua_Object cast(lua_Object object, const char* type) -- the object as that class, else nil
        replace(L, "cast", cast);
        // Lua tolua: void inherit(lua_Object table, lua_Object object) -- the table stands for the object in calls
        replace(L, "inherit", inherit);
        // Lua tolua: void setpeer(lua_Object object, lua_Object table) -- the table (or nil) holds the fields set on
        // the object
        replace(L, "setpeer", setpeer);
        // Lua tolua: lua_Object getpeer(lua_Object object) -- the table setpeer gave the object, else nil
        replace(L, "getpeer", getpeer);
    }
    lua_pop(L, 1);
}

} // namespace script
} // namespace engine
