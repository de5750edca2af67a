/* Linked only into the sanitizer builds (scripts/lua_roots.sh gives the flags), which wrap
 * luaL_newstate.
 *
 * LuaJIT's built-in allocator maps its heap directly, where LeakSanitizer never looks, so
 * every engine object that only a Lua value still points at would be reported as leaked.
 * Here each interpreter state gets the C library's allocator instead, which LeakSanitizer
 * scans. The script stack never closes its state, so whatever the state still references is
 * held, not lost. Every block a state holds is kept on one list that starts at a global:
 * the interpreter keeps some of its own buffers (a trace's instruction buffer) by a pointer
 * offset before the block, which no scan recognises, and those are held too. Engine memory
 * that no Lua block references is still reported.
 *
 * The state's own block (the first the interpreter asks for, the last it gives back) is placed
 * apart. LuaJIT's trace compiler locates a constant key in a table by its answer's distance from
 * the table's nodes, kept in 32 bits; for a missing key that answer is the nil slot inside the
 * state's block. Where the nil slot lies a multiple of 4 GiB above a table's nodes, within the
 * nodes' size, the compiler takes the key for present and then compiles the lookup away: the
 * trace answers nil for every table it meets, including those that hold the key (a class
 * without its ".get" accessors, to a script). The sanitizer's allocator keeps each block size in
 * a region of its own, the regions a multiple of 4 GiB apart, so the nil slot early in one region
 * lined up with nodes early in another. The state's block goes half-way into a 4 GiB window of
 * its own instead, which no region's blocks reach (more than 2 GiB of one block size would). */
#define _GNU_SOURCE
#include <pthread.h>
#include <sanitizer/lsan_interface.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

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

/* One per state, its allocator's user data: where the state's block was mapped. */
typedef struct StatePlace {
    void* block;
    size_t length;
} StatePlace;

/* Maps `size` bytes at an address 2 GiB into a 4 GiB window, below the windows the system
 * hands out mappings from; NULL when no window is free. */
static void* mapMidWindow(size_t size)
{
    const uintptr_t window = (uintptr_t)1 << 32;
    void* probe = mmap(NULL, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return NULL;
    munmap(probe, size);
    uintptr_t at = ((uintptr_t)probe & ~(window - 1)) - window / 2;
    for (int tries = 0; tries < 64 && at > window; ++tries, at -= window) {
        void* block = mmap((void*)at, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (block == (void*)at)
            return block;
        if (block != MAP_FAILED)
            munmap(block, size); /* a kernel without the flag took the address as a hint */
    }
    return NULL;
}

/* The state's block: mapped apart (see the top) and scanned as a root, as it holds the
 * allocator's user data. */
static void* stateBlock(StatePlace* place, void* ptr, size_t nsize)
{
    if (ptr) {
        __lsan_unregister_root_region(place->block, place->length);
        munmap(place->block, place->length);
        free(place);
        return NULL;
    }
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    place->length = (nsize + page - 1) / page * page;
    place->block = mapMidWindow(place->length);
    if (place->block)
        __lsan_register_root_region(place->block, place->length);
    return place->block;
}

static void* systemAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    (void)osize;
    StatePlace* place = ud;
    if (!place->block || ptr == place->block)
        return stateBlock(place, ptr, nsize);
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
    StatePlace* place = calloc(1, sizeof(StatePlace));
    if (!place)
        return NULL;
    lua_State* L = lua_newstate(systemAlloc, place);
    if (!L) {
        if (place->block)
            stateBlock(place, place->block, 0);
        else
            free(place);
        return NULL;
    }
    lua_atpanic(L, panic);
    return L;
}
