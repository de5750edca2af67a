// The "require" searcher over the engine's search paths (see ScriptFileLoader.h).
#include "scripting/lua/ScriptFileLoader.h"

#include <algorithm>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaTextChunks.h"

namespace engine {

namespace {

// Whole file through the search paths (scrambled files restored); new[] buffer or null.
unsigned char* readScriptFile(const std::string& file, unsigned long* size)
{
    // The buffer is allocated with new[], so the caller frees it with delete[]; the byte count
    // comes back through `size`.
    return CCFileUtils::sharedFileUtils()->readFileData(file.c_str(), "rb", size);
}

int loadModule(lua_State* L)
{
    const char* moduleName = luaL_checkstring(L, 1);
    const std::string file = scriptFileForModule(moduleName);

    unsigned long size = 0;
    unsigned char* data = readScriptFile(file, &size);
    // A missing file pushes the module name as a string rather than a chunk, so "require" moves on
    // to its next searcher.
    if (data == nullptr) {
        CCLogError("can not get file data of %s", file.c_str());
        lua_pushstring(L, moduleName);
        return 1;
    }
    // The buffer is freed straight after compiling, on success or failure; the file path is the
    // chunk name, so errors name the file.
    const int status = luaL_loadbufferx(L, reinterpret_cast<const char*>(data), size, file.c_str(), kTextChunksOnly);
    delete[] data;
    if (status != 0) {
        // On failure, the compiler's message on top of the stack is quoted in the raised error.
        script::raiseText("error loading module %s from file %s :\n\t%s", moduleName, file.c_str(),
                          lua_tostring(L, -1));
    }
    return 1;
}

} // namespace

std::string scriptFileForModule(const std::string& moduleName)
{
    std::string file = moduleName;
    // The cut starts at the last ".lua" anywhere in the name, so "ui.luatools" becomes "ui" and
    // then "ui.lua".
    const size_t suffix = file.rfind(".lua");
    if (suffix != std::string::npos)
        file.erase(suffix);
    std::replace(file.begin(), file.end(), '.', '/');
    return file + ".lua";
}

int scriptFileLoader(lua_State* L)
{
    return script::guarded<loadModule>(L);
}

} // namespace engine
