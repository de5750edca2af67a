// The place in the scripts that an engine log line names (see LuaLogPlace.h).
#include "scripting/lua/LuaLogPlace.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

namespace {

// Coroutines nest no deeper than the script call bound; this keeps the walk finite whatever
// a frame holds.
constexpr size_t kMaxThreads = 256;

// The names of file chunks ("@" and a path) as lines show them, relative to the resource
// roots, kept by source for the roots they were made with: a line repeated on every frame
// then costs no path work.
class FileChunkNames
{
  public:
    const char* nameOf(const char* source);

  private:
    struct Entry
    {
        std::string source; // empty when unused: a file chunk's source is never empty
        std::string name;
    };

    std::shared_ptr<const std::vector<std::string>> m_roots;
    std::array<Entry, 8> m_entries;
    size_t m_next = 0; // the entry taken next for a new source
};

// Set on the script thread alone: other threads never look at the state.
thread_local lua_State* t_state = nullptr;
thread_local FileChunkNames* t_fileChunkNames = nullptr;

// A path below the game folder or a search path (the longest that holds it), relative to it.
const char* relativeToGame(const char* path, const std::vector<std::string>& roots)
{
    size_t cut = 0;
    for (const std::string& root : roots)
        if (root.size() > cut && root.back() == '/' && std::strncmp(path, root.c_str(), root.size()) == 0)
            cut = root.size();
    return path + cut;
}

const char* FileChunkNames::nameOf(const char* source)
{
    std::shared_ptr<const std::vector<std::string>> roots = CCFileUtils::sharedFileUtils()->resourceRoots();
    if (roots != m_roots) {
        m_roots = std::move(roots);
        for (Entry& entry : m_entries)
            entry.source.clear();
    }
    const size_t length = std::strlen(source);
    for (const Entry& entry : m_entries)
        if (entry.source.size() == length && std::memcmp(entry.source.data(), source, length) == 0)
            return entry.name.c_str();
    Entry& entry = m_entries[m_next];
    m_next = (m_next + 1) % m_entries.size();
    entry.source.assign(source, length);
    entry.name = relativeToGame(source + 1, *m_roots);
    return entry.name.c_str();
}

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

// Fills `threads` with the state's thread, then each coroutine resumed in turn, the running
// one last, and returns how many. Only running coroutines are taken: whatever else a frame
// holds (a suspended coroutine, one already in the chain) ends the walk.
size_t runningThreads(lua_State* L, lua_State** threads)
{
    size_t count = 0;
    threads[count++] = L;
    while (count < kMaxThreads) {
        lua_State* resumed = threadOfInnermostCall(threads[count - 1]);
        if (!resumed || !isRunning(resumed) || std::find(threads, threads + count, resumed) != threads + count)
            break;
        threads[count++] = resumed;
    }
    return count;
}

// The module loader names a chunk after its file, without a prefix ("lua/menu.lua").
bool namesScriptFile(const char* source)
{
    const size_t length = std::strlen(source);
    return std::strchr(source, '\n') == nullptr && length > 4 && std::strcmp(source + length - 4, ".lua") == 0;
}

const char* chunkName(const lua_Debug& ar)
{
    if (ar.source[0] == '@')
        return t_fileChunkNames->nameOf(ar.source);
    if (ar.source[0] == '=')
        return ar.source + 1;
    return namesScriptFile(ar.source) ? ar.source : ar.short_src;
}

bool isEngineChunk(const char* source)
{
    return std::strncmp(source, kEngineChunkPrefix, sizeof kEngineChunkPrefix - 1) == 0;
}

// "<chunk>:<line>" into `place`, cut to its `size`.
void writePlace(const char* chunk, int line, char* place, size_t size)
{
    char digits[16];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, line).ptr;
    size_t at = 0;
    const auto append = [&](const char* text, size_t length) {
        const size_t taken = std::min(length, size - 1 - at);
        std::memcpy(place + at, text, taken);
        at += taken;
    };
    append(chunk, std::strlen(chunk));
    append(":", 1);
    append(digits, static_cast<size_t>(digitsEnd - digits));
    place[at] = '\0';
}

// The innermost line of a script function on the thread's stack: C functions (which have no
// line) and the engine's own chunks are passed over.
bool placeOnThread(lua_State* thread, char* place, size_t size)
{
    lua_Debug ar;
    for (int level = 0; lua_getstack(thread, level, &ar); ++level) {
        if (lua_getinfo(thread, "Sl", &ar) && ar.currentline > 0 && !isEngineChunk(ar.source)) {
            writePlace(chunkName(ar), ar.currentline, place, size);
            return true;
        }
    }
    return false;
}

bool findPlace(char* place, size_t size)
{
    if (!t_state || size == 0)
        return false;
    lua_State* threads[kMaxThreads];
    const size_t count = runningThreads(t_state, threads);
    for (size_t i = count; i-- > 0;)
        if (placeOnThread(threads[i], place, size))
            return true;
    return false;
}

} // namespace

std::string engineChunkName(const char* what)
{
    return kEngineChunkPrefix + std::string(what);
}

void installLogPlaceFinder(lua_State* L)
{
    delete t_fileChunkNames;
    t_fileChunkNames = new FileChunkNames();
    t_state = L;
    CCLogSetPlaceFinder(findPlace);
}

void removeLogPlaceFinder()
{
    CCLogSetPlaceFinder(nullptr);
    t_state = nullptr;
    delete t_fileChunkNames;
    t_fileChunkNames = nullptr;
}

} // namespace engine
