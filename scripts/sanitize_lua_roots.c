/* Linked only into the sanitizer build (scripts/sanitize.sh), which wraps luaL_newstate.
 *
 * LuaJIT's built-in allocator maps its heap directly, where LeakSanitizer never looks, so
 * every engine object that only a Lua value still points at would be reported as leaked.
 * Here each interpreter state gets the C library's allocator instead, which LeakSanitizer
 * scans, and stays listed: the script stack never closes its state, so whatever the state
 * still references is held, not lost. Memory that no state references is still reported. */
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct lua_State lua_State;
typedef void* (*lua_Alloc)(void* ud, void* ptr, size_t osize, size_t nsize);
typedef int (*lua_CFunction)(lua_State* L);

/* Weak: programs without Lua link this file too and never call the wrapper. */
extern lua_State* lua_newstate(lua_Alloc f, void* ud) __attribute__((weak));
extern lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf) __attribute__((weak));
extern const char* lua_tolstring(lua_State* L, int idx, size_t* len) __attribute__((weak));

/* Not static: nothing reads the list, and a static one would be optimised away. */
enum { kMaxStates = 4096 };
lua_State* sanitizeLuaStates[kMaxStates];
int sanitizeLuaStateCount;

static void* systemAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    (void)ud;
    (void)osize;
    if (nsize == 0) {
        free(ptr);
        return NULL;
    }
    return realloc(ptr, nsize);
}

/* What luaL_newstate installs: report the error, then let the interpreter abort. */
static int panic(lua_State* L)
{
    const char* message = lua_tolstring(L, -1, NULL);
    fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?");
    return 0;
}

lua_State* __wrap_luaL_newstate(void)
{
    lua_State* L = lua_newstate(systemAlloc, NULL);
    if (L) {
        lua_atpanic(L, panic);
        if (sanitizeLuaStateCount < kMaxStates)
            sanitizeLuaStates[sanitizeLuaStateCount++] = L;
    }
    return L;
}
