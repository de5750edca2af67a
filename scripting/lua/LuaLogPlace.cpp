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
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {

namespace {

// Coroutines nest no deeper than the script call bound; this keeps the walk finite whatever
// a frame holds.
constexpr size_t kMaxThreads = 256;

// A chunk's name as lines show it.
struct ChunkName
{
    const char* text;
    size_t length;
};

// The names of file chunks ("@" and a path) as lines show them, relative to the resource
// roots, kept by source while the roots do not change: a line repeated on every frame then
// costs no path work.
class FileChunkNames
{
  public:
    ChunkName nameOf(const char* source);

  private:
    struct Entry
    {
        std::string source; // empty when unused: a file chunk's source is never empty
        std::string name;
    };

    std::shared_ptr<const std::vector<std::string>> m_roots;
    unsigned m_rootChanges = 0; // CCFileUtils::resourceRootChanges() when m_roots was taken
    std::array<Entry, 8> m_entries;
    size_t m_last = 0; // the entry found or filled last, looked at first; a new source takes the next
};

// Set on the script thread alone: other threads never look at the state.
thread_local lua_State* t_state = nullptr;
thread_local const void* t_registry = nullptr; // the state's registry, which its coroutines share
// A plain pointer, not an owning one: the lines written at exit come after this thread's
// thread-local objects are destroyed, and may still look for a place.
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

ChunkName FileChunkNames::nameOf(const char* source)
{
    const unsigned rootChanges = CCFileUtils::resourceRootChanges();
    if (!m_roots || rootChanges != m_rootChanges) {
        m_roots = CCFileUtils::sharedFileUtils()->resourceRoots();
        m_rootChanges = rootChanges;
        for (Entry& entry : m_entries)
            entry.source.clear();
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const size_t at = (m_last + i) % m_entries.size();
        const Entry& entry = m_entries[at];
        if (!entry.source.empty() && std::strcmp(entry.source.c_str(), source) == 0) {
            m_last = at;
            return {entry.name.c_str(), entry.name.size()};
        }
    }
    m_last = (m_last + 1) % m_entries.size();
    Entry& entry = m_entries[m_last];
    entry.source = source;
    entry.name = relativeToGame(source + 1, *m_roots);
    return {entry.name.c_str(), entry.name.size()};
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

ChunkName chunkName(const lua_Debug& ar)
{
    if (ar.source[0] == '@')
        return t_fileChunkNames->nameOf(ar.source);
    const char* name = ar.short_src;
    if (ar.source[0] == '=')
        name = ar.source + 1;
    else if (namesScriptFile(ar.source))
        name = ar.source;
    return {name, std::strlen(name)};
}

bool isEngineChunk(const char* source)
{
    return source[0] == '=' && std::strncmp(source, kEngineChunkPrefix, sizeof kEngineChunkPrefix - 1) == 0;
}

// "<chunk>:<line>" into `place`, cut to its `size`; its length.
size_t writePlace(ChunkName chunk, int line, char* place, size_t size)
{
    char digits[16];
    digits[0] = ':';
    const char* digitsEnd = std::to_chars(digits + 1, digits + sizeof digits, line).ptr;
    const size_t chunkLength = std::min(chunk.length, size);
    const size_t lineLength = std::min(static_cast<size_t>(digitsEnd - digits), size - chunkLength);
    std::memcpy(place, chunk.text, chunkLength);
    std::memcpy(place + chunkLength, digits, lineLength);
    return chunkLength + lineLength;
}

// The innermost line of a script function on the thread's stack from `level` up: C functions
// (which have no line) and the engine's own chunks are passed over.
size_t placeOnThread(lua_State* thread, int level, char* place, size_t size)
{
    lua_Debug ar;
    for (; lua_getstack(thread, level, &ar); ++level) {
        if (lua_getinfo(thread, "Sl", &ar) && ar.currentline > 0 && !isEngineChunk(ar.source))
            return writePlace(chunkName(ar), ar.currentline, place, size);
    }
    return 0;
}

// The place when no binding call of the state is being served, or its thread runs no script
// function: the running coroutines are followed from the state's own thread.
size_t placeOfRunningThreads(char* place, size_t size)
{
    lua_State* threads[kMaxThreads];
    const size_t count = runningThreads(t_state, threads);
    for (size_t i = count; i-- > 0;) {
        if (const size_t length = placeOnThread(threads[i], 0, place, size))
            return length;
    }
    return 0;
}

// The place of a line a binding call causes is on the thread that made the call, above its
// innermost frame (the binding's own): every line a script call causes, repeats included,
// costs two lookups in that thread's stack.
size_t findPlace(char* place, size_t size)
{
    if (!t_state || size == 0)
        return 0;
    lua_State* const calling = script::callingThread();
    if (calling && lua_topointer(calling, LUA_REGISTRYINDEX) == t_registry) {
        if (const size_t length = placeOnThread(calling, 1, place, size))
            return length;
    }
    return placeOfRunningThreads(place, size);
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
    t_registry = lua_topointer(L, LUA_REGISTRYINDEX);
    CCLogSetPlaceFinder(findPlace);
}

void removeLogPlaceFinder()
{
    CCLogSetPlaceFinder(nullptr);
    t_state = nullptr;
    t_registry = nullptr;
    delete t_fileChunkNames;
    t_fileChunkNames = nullptr;
}

} // namespace engine
