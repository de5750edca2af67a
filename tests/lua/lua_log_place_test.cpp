// The place in the scripts that an engine log line names: the innermost script line of the
// call that caused it, in a coroutine too; none outside script calls and none from other threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/runtime/CCNode.h"
#include "host/Clock.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaLogPlace.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kRefusal = "Engine: Node: runAction needs an action";

class LogPlaceTest : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        host::Clock::useManual(0); // repeats stay counted until the test writes them
    }
    void TearDown() override
    {
        engine::CCLogWriteCounts();
        host::Clock::useRealTime();
        EngineTest::TearDown();
    }

    // Compiles `code` as the chunk `name` (as luaL_loadbuffer names it) and runs it.
    std::string runChunk(const std::string& name, const std::string& code)
    {
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_tostring(L, -1);
        lua_settop(L, 0);
        return error;
    }
    // Standard error while the chunk runs, its counts written.
    std::string stderrOfChunk(const std::string& name, const std::string& code)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(runChunk(name, code), "") << code;
        engine::CCLogWriteCounts();
        return testing::internal::GetCapturedStderr();
    }
};

// Where the call is made from: a module (named after its file), a text chunk, a function of
// another chunk, a chunk a script names with '=' (run directly or from another chunk), a
// chunk of the engine's own (passed over), and coroutines running or suspended.
TEST_F(LogPlaceTest, ALineNamesTheInnermostScriptLineOfTheCall)
{
    ASSERT_EQ(runChunk("lua/helper.lua", "function refuseIn(node)\n  node:runAction(nil)\nend\n"), "");
    ASSERT_EQ(runChunk(engine::engineChunkName("calls"), "function refuseHere(node) node:runAction(nil) end"), "");
    struct Case
    {
        const char* chunk;
        const char* code;
        const char* place;
    };
    const Case cases[] = {
        {"lua/menu.lua", "local node = CCNode:create()\n\nnode:runAction(nil)\n", "lua/menu.lua:3"},
        {"CCNode:create():runAction(nil)", "CCNode:create():runAction(nil)",
         "[string \"CCNode:create():runAction(nil)\"]:1"},
        {"lua/menu.lua", "local node = CCNode:create()\nrefuseIn(node)\n", "lua/helper.lua:2"},
        {"=mychunk", "local node = CCNode:create()\nnode:runAction(nil)\n", "mychunk:2"},
        {"lua/main.lua",
         "local chunk = loadstring('local node = CCNode:create()\\nnode:runAction(nil)', '=mychunk')\n"
         "chunk()\n",
         "mychunk:2"},
        {"lua/menu.lua", "local node = CCNode:create()\n\nrefuseHere(node)\n", "lua/menu.lua:3"},
        {"lua/co.lua",
         "local co = coroutine.create(function()\n  CCNode:create():runAction(nil)\nend)\ncoroutine.resume(co)\n",
         "lua/co.lua:2"},
        {"lua/co.lua", "coroutine.wrap(function()\n  refuseIn(CCNode:create())\nend)()\n", "lua/helper.lua:2"},
        {"lua/co.lua",
         "coroutine.wrap(function()\n  local inner = coroutine.create(function()\n"
         "    CCNode:create():runAction(nil)\n  end)\n  coroutine.resume(inner)\nend)()\n",
         "lua/co.lua:3"},
        {"lua/co.lua",
         "local co = coroutine.create(function() coroutine.yield() end)\ncoroutine.resume(co)\n"
         "CCNode:create():runAction(nil)\n",
         "lua/co.lua:3"},
    };
    for (const Case& c : cases) {
        const std::string err = stderrOfChunk(c.chunk, c.code);
        EXPECT_EQ(err, kRefusal + " (at " + c.place + ")\n") << c.code;
    }
}

// The chunks the engine loads for itself (the class lookups, the direct calls the compiler
// uses) are named so that the finder passes them over.
TEST_F(LogPlaceTest, TheEnginesOwnChunksAreNamedAsTheEngines)
{
    ASSERT_EQ(run("node = CCNode:create(); node:getPosition()"), "");
    std::vector<std::string> functions{"getmetatable(node).__index"};
    if (eval("jit and jit.status()") == "true")
        functions.push_back("CCNode.setPosition");
    for (const std::string& function : functions) {
        const std::string source = eval("debug.getinfo(" + function + ", 'S').source");
        EXPECT_EQ(source.rfind(engine::kEngineChunkPrefix, 0), 0u) << function << ": " << source;
    }
}

// A file chunk is named relative to the folder it was found under, also after the search
// paths change.
TEST_F(LogPlaceTest, AFileChunkIsNamedAfterTheSearchPathsOfTheLine)
{
    const std::string folder = testsupport::makeTempDir("log-place-roots");
    const std::string chunk = "@" + folder + "/update/lua/menu.lua";
    const std::string code = "CCNode:create():runAction(nil)";
    const std::string before = stderrOfChunk(chunk, code);
    engine::CCFileUtils::sharedFileUtils()->addSearchPath((folder + "/update").c_str());
    const std::string during = stderrOfChunk(chunk, code);
    engine::CCFileUtils::sharedFileUtils()->dropSearchPath((folder + "/update").c_str());
    const std::string after = stderrOfChunk(chunk, code);
    EXPECT_EQ(before, kRefusal + " (at " + chunk.substr(1) + ":1)\n");
    EXPECT_EQ(during, kRefusal + " (at lua/menu.lua:1)\n");
    EXPECT_EQ(after, before);
}

// A line written with no script function on the stack names no place, and one caused by a
// script names it whatever ran before.
TEST_F(LogPlaceTest, ALineOutsideScriptCallsNamesNoPlace)
{
    testing::internal::CaptureStderr();
    engine::CCNode::create()->runAction(nullptr);
    EXPECT_EQ(runChunk("lua/menu.lua", "CCNode:create():runAction(nil)"), "");
    engine::CCNode::create()->runAction(nullptr);
    engine::CCLogWriteCounts();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kRefusal + "\n" + kRefusal + " (at lua/menu.lua:1)\n" +
                                                          "Engine: 1 more time: Node: runAction needs an action\n");
}

// Counting keys on the whole line: calls from one line are counted together, calls from
// another line are a line of their own.
TEST_F(LogPlaceTest, RepeatsAreCountedPerPlace)
{
    const std::string err =
        stderrOfChunk("lua/loop.lua", "local node = CCNode:create()\nfor i = 1, 3 do\n  node:runAction(nil)\nend\n"
                                      "node:runAction(nil)\n");
    EXPECT_EQ(err, kRefusal + " (at lua/loop.lua:3)\n" + kRefusal + " (at lua/loop.lua:5)\n" +
                       "Engine: 2 more times: Node: runAction needs an action (at lua/loop.lua:3)\n");
}

// A binding call that a plain Lua error ends (not a refusal of the binding's own, which is
// raised after its frame is gone) leaves no calling thread behind: a later line outside
// script calls names no place, and looks at no coroutine the error ended.
int raisePlainError(lua_State* L)
{
    return luaL_error(L, "plain error");
}

TEST_F(LogPlaceTest, ABindingCallEndedByALuaErrorLeavesNoCallingThread)
{
    lua_register(L, "raisePlainError", engine::script::guarded<raisePlainError>);
    ASSERT_EQ(run("local co = coroutine.create(function() raisePlainError() end)\n"
                  "assert(not coroutine.resume(co))\nco = nil\ncollectgarbage()\n"
                  "assert(not pcall(raisePlainError))"),
              "");
    EXPECT_EQ(engine::script::callingThread(), nullptr);
    testing::internal::CaptureStderr();
    engine::CCNode::create()->runAction(nullptr);
    engine::CCLogWriteCounts();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kRefusal + "\n");
}

// A script error's report carries its own position: written once, with no place after its
// traceback, and its repeats counted by the script error log alone.
TEST_F(LogPlaceTest, ScriptErrorsAreWrittenWithoutAPlace)
{
    ASSERT_EQ(runChunk("lua/fail.lua", "__G__TRACKBACK__ = nil\nfunction failing()\n  error('no level loaded')\nend\n"),
              "");
    testing::internal::CaptureStderr();
    luaEngine->luaStack()->runString("failing()");
    luaEngine->luaStack()->runString("failing()");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::countOf(err, "lua/fail.lua\"]:3: no level loaded\nstack traceback:\n"), 1u) << err;
    EXPECT_EQ(err.find(" (at "), std::string::npos) << err;
}

// Lines other threads write while a script call runs on the script thread name no place: only
// the script thread looks at the script state.
int logFromAnotherThread(lua_State*)
{
    std::thread([] { engine::CCLogError("from another thread"); }).join();
    engine::CCLogError("from the script thread");
    return 0;
}

TEST_F(LogPlaceTest, LinesFromOtherThreadsNameNoPlace)
{
    lua_register(L, "logFromAnotherThread", logFromAnotherThread);
    const std::string err = stderrOfChunk("lua/threads.lua", "\nlogFromAnotherThread()\n");
    EXPECT_EQ(err, "Engine: from another thread\nEngine: from the script thread (at lua/threads.lua:2)\n");
}

} // namespace
