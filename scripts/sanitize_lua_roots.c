/* Linked only into the sanitizer build (scripts/sanitize.sh), which wraps luaL_newstate.
 *
 * LuaJIT's built-in allocator maps its heap directly, where LeakSanitizer never looks, so
 * every engine object that only a Lua value still points at would be reported as leaked.
 * Here each interpreter state gets the C library's allocator instead, which LeakSanitizer
 * scans. The script stack never closes its state, so whatever the state still references is
 * held, not lost. Every block a state holds is kept on one list that starts at a global:
 * the interpreter keeps some of its own buffers (a trace's instruction buffer) by a pointer
 * offset before the block, which no scan recognises, and those are held too. Engine memory
 * that no Lua block references is still reported. */
#include <pthread.h>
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

/* A held block: the links, then the interpreter's bytes (16 bytes in, so as aligned as
 * malloc's own blocks). */
typedef struct Held {
    struct Held* prev;
    struct Held* next;
} Held;
_Static_assert(sizeof(Held) == 16, "the interpreter's bytes keep malloc's alignment");

/* Not static: nothing reads the list head, and a static one would be optimised away. */
Held sanitizeLuaBlocks = {&sanitizeLuaBlocks, &sanitizeLuaBlocks};
static pthread_mutex_t heldLock = PTHREAD_MUTEX_INITIALIZER;

static void hold(Held* block)
{
    block->prev = &sanitizeLuaBlocks;
    block->next = sanitizeLuaBlocks.next;
    sanitizeLuaBlocks.next->prev = block;
    sanitizeLuaBlocks.next = block;
}

static void letGo(Held* block)
{
    block->prev->next = block->next;
    block->next->prev = block->prev;
}

static void* systemAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    (void)ud;
    (void)osize;
    Held* old = ptr ? (Held*)ptr - 1 : NULL;
    pthread_mutex_lock(&heldLock);
    if (old)
        letGo(old);
    Held* block = NULL;
    if (nsize == 0) {
        free(old);
    } else {
        block = realloc(old, sizeof(Held) + nsize);
        if (block)
            hold(block);
        else if (old)
            hold(old); /* a failed growth leaves the old block with the interpreter */
    }
    pthread_mutex_unlock(&heldLock);
    return block ? block + 1 : NULL;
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
    if (L)
        lua_atpanic(L, panic);
    return L;
}
