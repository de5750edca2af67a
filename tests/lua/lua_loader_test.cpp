// "require" through the engine's search paths: module names to files, search order,
// missing modules handed to the next searcher and compile errors naming module and file.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "engine/platform/ios/CCFileUtils.h"
#include "scripting/lua/ScriptFileLoader.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/TestSupport.h"

using engine::CCFileUtils;
using luatest::eval;
using luatest::run;

namespace {

// The temporary ofstream is closed at the end of the statement, so the file is on disk before the
// next step. If the directory is missing, the write fails without any report.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

class LuaLoaderTest : public ::testing::Test
{
  protected:
    // Two temporary roots are created; `update` is listed before `bundle` in the search paths, so
    // its files win. The bundle gets a module under game/, one at the root and one with a syntax
    // error. The process-wide search paths are saved first so TearDown can restore them.
    void SetUp() override
    {
        update = testsupport::makeTempDir("lua-update");
        bundle = testsupport::makeTempDir("lua-bundle");
        for (const std::string& root : {update, bundle})
            mkdir((root + "/game").c_str(), 0755);
        writeFile(bundle + "/game/scene.lua", "return 'bundle scene'");
        writeFile(bundle + "/plain.lua", "return 'plain'");
        writeFile(bundle + "/game/bad.lua", "return = 1");
        saved = CCFileUtils::sharedFileUtils()->searchPaths();
        CCFileUtils::sharedFileUtils()->replaceSearchPaths({update + "/", bundle + "/"});
    }
    void TearDown() override { CCFileUtils::sharedFileUtils()->replaceSearchPaths(saved); }

    // `fresh` is declared before `L`, so `L` is initialized from the fresh stack's state.
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    std::string update, bundle;
    std::vector<std::string> saved;
};

// The cases show the mapping rules. Dots become slashes and ".lua" is appended ("a.b.c" to
// "a/b/c.lua"). A final ".lua" is taken as the extension, not a component. Anything after a ".lua"
// component is dropped ("ui.lua.panel" to "ui.lua").
TEST_F(LuaLoaderTest, ModuleNamesMapToFiles)
{
    struct Case
    {
        const char* module;
        const char* file;
    };
    const Case cases[] = {
        {"a.b.c", "a/b/c.lua"},
        {"a.b.c.lua", "a/b/c.lua"},
        {"name", "name.lua"},
        {"ui.lua.panel", "ui.lua"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::scriptFileForModule(c.module), c.file) << c.module;
}

// The update root has no game/scene.lua here, so the bundle's copy is found.
TEST_F(LuaLoaderTest, RequireReadsThroughSearchPaths)
{
    EXPECT_EQ(eval(L, "require 'game.scene'"), "bundle scene");
    EXPECT_EQ(eval(L, "require 'plain'"), "plain");
}

// The update copy is written after SetUp, so cached lookups are purged before requiring. The
// module name also carries a ".lua" suffix, which maps to the same file.
TEST_F(LuaLoaderTest, UpdateFolderWins)
{
    writeFile(update + "/game/scene.lua", "return 'updated scene'");
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    EXPECT_EQ(eval(L, "require 'game.scene.lua'"), "updated scene");
}

// package.path points at alt/ so that the standard path searcher can find game.other there. The
// engine's loader must log its miss for each module and let the search go on. A module found
// nowhere gets Lua's usual "not found" error.
TEST_F(LuaLoaderTest, MissingModuleLogsAndLetsNextSearcherRun)
{
    ASSERT_EQ(run(L, "package.path = '" + bundle + "/alt/?.lua'"), "");
    // The directories are made after package.path is set; that is enough, because the path is only
    // searched when `require` runs.
    mkdir((bundle + "/alt").c_str(), 0755);
    mkdir((bundle + "/alt/game").c_str(), 0755);
    writeFile(bundle + "/alt/game/other.lua", "return 'from path searcher'");

    testing::internal::CaptureStderr();
    const std::string found = eval(L, "require 'game.other'");
    const std::string missing = eval(L, "select(2, pcall(require, 'game.missing'))");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(found, "from path searcher");
    EXPECT_NE(log.find("Engine: can not get file data of game/other.lua\n"), std::string::npos);
    EXPECT_NE(log.find("Engine: can not get file data of game/missing.lua\n"), std::string::npos);
    EXPECT_NE(missing.find("module 'game.missing' not found"), std::string::npos);
}

// The message must start with the module and the file, and the compiler's location must use the
// bare relative path as the chunk name.
TEST_F(LuaLoaderTest, SyntaxErrorNamesModuleAndFile)
{
    const std::string message = eval(L, "select(2, pcall(require, 'game.bad'))");
    EXPECT_EQ(message.rfind("error loading module game.bad from file game/bad.lua :\n\t", 0), 0u) << message;
    // The chunk is named after the file, without a prefix.
    EXPECT_NE(message.find("[string \"game/bad.lua\"]:1:"), std::string::npos) << message;
}

// Entry 2 of package.loaders is taken as the engine's loader and called directly with a table in
// place of a module name.
TEST_F(LuaLoaderTest, NonStringModuleNameIsAnArgumentError)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);
    lua_setglobal(L, "engineLoader");
    lua_settop(L, 0);
    EXPECT_NE(eval(L, "select(2, pcall(engineLoader, {}))").find("bad argument #1"), std::string::npos);
}

// runScriptFile returns 0 when the chunk runs and 1 when it raises. After the error the stack's
// call depth must be back at 0.
TEST_F(LuaLoaderTest, RunScriptFileFindsFileThroughSearchPaths)
{
    writeFile(bundle + "/main.lua", "ranMain = true");
    writeFile(bundle + "/broken.lua", "error('at start')");
    EXPECT_EQ(fresh.stack()->runScriptFile("main.lua"), 0);
    EXPECT_EQ(eval(L, "ranMain"), "true");
    EXPECT_EQ(fresh.stack()->runScriptFile("broken.lua"), 1);
    EXPECT_EQ(fresh.stack()->callDepth(), 0);
}

// LuaJIT runs bytecode unchecked: a dumped function with a few bytes changed could corrupt
// memory. Every way to compile code, the scripts' and the engine's, takes source text only.
TEST_F(LuaLoaderTest, BinaryChunksAreRefusedByEveryLoader)
{
    // The same dumped bytecode is written twice: under game/, for the engine's loader, and under
    // alt/, for the path searcher through package.path.
    mkdir((bundle + "/alt").c_str(), 0755);
    ASSERT_EQ(run(L, "dumped = string.dump(function() return 42 end);"
                     "for _, name in ipairs({'" +
                         bundle + "/game/dumped.lua', '" + bundle +
                         "/alt/viapath.lua'}) do "
                         "  local f = io.open(name, 'wb'); f:write(dumped); f:close() end;"
                         "file = '" +
                         bundle + "/game/dumped.lua'; package.path = '" + bundle + "/alt/?.lua'"),
              "");
    // Each expression must give a message containing "wrong mode". This includes loads that
    // explicitly ask for binary ('b') or either mode ('bt').
    const char* refusals[] = {
        "select(2, loadstring(dumped))",
        "select(2, loadstring(dumped, 'name'))",
        "select(2, load(dumped))",
        "select(2, load(dumped, 'name', 'b'))",
        "select(2, loadfile(file))",
        "select(2, loadfile(file, 'bt'))",
        "select(2, pcall(dofile, file))",
        "select(2, pcall(require, 'game.dumped'))",
        "select(2, pcall(require, 'viapath'))",
    };
    // Standard error is captured only to keep the loaders' messages out of the test output; its
    // text is not checked.
    testing::internal::CaptureStderr();
    for (const char* refusal : refusals)
        EXPECT_NE(eval(L, refusal).find("wrong mode"), std::string::npos) << refusal;
    EXPECT_EQ(fresh.stack()->runScriptFile("game/dumped.lua"), 1);
    testing::internal::GetCapturedStderr();
    // Source text loads as before, from strings, readers and files.
    writeFile(bundle + "/text.lua", "return 7");
    ASSERT_EQ(run(L, "chunk = 'return 2'"), "");
    // The expected sum traces as 1 (loadstring) + 2 (a reader that returns the chunk once, then
    // nil) + 7 (loadfile) + 7 (dofile) = 17.
    EXPECT_EQ(eval(L, "loadstring('return 1')() + load(function() local s = chunk; chunk = nil; return s end)()"
                      " + loadfile('" +
                          bundle + "/text.lua')() + dofile('" + bundle + "/text.lua')"),
              "17");
    EXPECT_EQ(fresh.stack()->runScriptFile("text.lua"), 0);
}

} // namespace
