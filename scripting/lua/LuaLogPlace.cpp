// The place in the scripts that an engine log line names (see LuaLogPlace.h).
#include "scripting/lua/LuaLogPlace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

namespace {

// Set on the script thread alone: other threads never look at the state.
thread_local lua_State* t_state = nullptr;

// Coroutines nest no deeper than the script call bound; this keeps the walk finite whatever
// a frame holds.
constexpr size_t kMaxThreads = 256;

// A coroutine that is running, or waiting for one it resumed: it has frames and is neither
// suspended nor ended by an error.
bool isRunning(lua_State* thread)
{
    lua_Debug ar;
    return lua_status(thread) == 0 && lua_getstack(thread, 0, &ar) != 0;
}

// The coroutine that the innermost frame of `L` resumes: coroutine.resume's first argument, or
// the thread that a function made by coroutine.wrap holds. Null when the frame holds none.
lua_State* threadOfInnermostCall(lua_State* L)
{
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar) || !lua_checkstack(L, 2) || !lua_getinfo(L, "f", &ar))
        return nullptr;
    lua_State* thread = nullptr;
    if (lua_iscfunction(L, -1)) {
        if (lua_getupvalue(L, -1, 1)) {
            thread = lua_tothread(L, -1);
            lua_pop(L, 1);
        }
        if (!thread && lua_getlocal(L, &ar, 1)) {
            thread = lua_tothread(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return thread;
}

// The state's thread, then each coroutine resumed in turn, the running one last. Only running
// coroutines are taken: whatever else a frame holds (a suspended coroutine, one already in the
// chain) ends the walk.
std::vector<lua_State*> runningThreads(lua_State* L)
{
    std::vector<lua_State*> threads{L};
    while (threads.size() < kMaxThreads) {
        lua_State* resumed = threadOfInnermostCall(threads.back());
        if (!resumed || !isRunning(resumed) || std::find(threads.begin(), threads.end(), resumed) != threads.end())
            break;
        threads.push_back(resumed);
    }
    return threads;
}

// A path below the game folder or a search path (the longest that holds it), relative to it.
std::string relativeToGame(const char* path)
{
    size_t cut = 0;
    for (const std::string& root : CCFileUtils::sharedFileUtils()->resourceRoots())
        if (root.size() > cut && root.back() == '/' && std::strncmp(path, root.c_str(), root.size()) == 0)
            cut = root.size();
    return path + cut;
}

// The module loader names a chunk after its file, without a prefix ("lua/menu.lua").
bool namesScriptFile(const char* source)
{
    const size_t length = std::strlen(source);
    return std::strchr(source, '\n') == nullptr && length > 4 && std::strcmp(source + length - 4, ".lua") == 0;
}

std::string chunkName(const lua_Debug& ar)
{
    if (ar.source[0] == '@')
        return relativeToGame(ar.source + 1);
    return namesScriptFile(ar.source) ? ar.source : ar.short_src;
}

// The innermost line of a script function on the thread's stack.
bool placeOnThread(lua_State* thread, char* place, size_t size)
{
    lua_Debug ar;
    for (int level = 0; lua_getstack(thread, level, &ar); ++level) {
        if (lua_getinfo(thread, "Sl", &ar) && ar.currentline > 0 && ar.source[0] != '=') {
            std::snprintf(place, size, "%s:%d", chunkName(ar).c_str(), ar.currentline);
            return true;
        }
    }
    return false;
}

bool findPlace(char* place, size_t size)
{
    if (!t_state)
        return false;
    const std::vector<lua_State*> threads = runningThreads(t_state);
    return std::any_of(threads.rbegin(), threads.rend(),
                       [&](lua_State* thread) { return placeOnThread(thread, place, size); });
}

} // namespace

void installLogPlaceFinder(lua_State* L)
{
    t_state = L;
    CCLogSetPlaceFinder(findPlace);
}

void removeLogPlaceFinder()
{
    CCLogSetPlaceFinder(nullptr);
    t_state = nullptr;
}

} // namespace engine
