// The Lua stack: handler calls and their results, the error reporter, the end of a chain of
// calls that overflowed the stack, runs of strings and files, the module search set-up,
// multi-result calls and assertions inside script calls.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "host/Clock.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/TestSupport.h"

using engine::CCArray;
using engine::CCDouble;
using engine::CCLuaStack;
using engine::CCString;
using luatest::eval;
using luatest::run;

namespace {

// Stores the global function `name` and returns its handler id.
int storeGlobal(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    const int handler = toluafix_store_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return handler;
}

class LuaStackTest : public ::testing::Test
{
  protected:
    luatest::FreshStack fresh;
    CCLuaStack* stack = fresh.stack();
    lua_State* L = fresh.L();
};

TEST_F(LuaStackTest, HandlerResultsAreConvertedToInt)
{
    struct Case
    {
        const char* body;
        int expected;
    };
    const Case cases[] = {
        {"return true", 1},
        {"return false", 0},
        {"return '12'", 12},
        {"return 3.9", 3},
        {"return -3.9", -3},
        {"return {}", 0},
        {"return", 0},
        {"return nil", 0},
        {"return 'x'", 0},
        {"return 1e20", 2147483647},
        {"return -1e20", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(L, std::string("f = function() ") + c.body + " end"), "");
        const int handler = storeGlobal(L, "f");
        EXPECT_EQ(stack->callHandler(handler, 0), c.expected) << c.body;
        EXPECT_EQ(lua_gettop(L), 0) << c.body;
    }
}

TEST_F(LuaStackTest, ArgumentsArriveInOrderAndStackEndsEmpty)
{
    ASSERT_EQ(run(L, "f = function(a, b, c, d) seen = table.concat({tostring(a), tostring(b), tostring(c), "
                     "tostring(d)}, ',') return 1 end"),
              "");
    const int handler = storeGlobal(L, "f");
    stack->pushIntArg(7);
    stack->pushStringArg("text");
    stack->pushBoolArg(true);
    stack->pushFloatArg(0.5f);
    EXPECT_EQ(stack->callHandler(handler, 4), 1);
    EXPECT_EQ(eval(L, "seen"), "7,text,true,0.5");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, MissingOrReleasedHandlerCallsNothingAndEmptiesTheStack)
{
    ASSERT_EQ(run(L, "calls = 0; f = function() calls = calls + 1 return 5 end"), "");
    const int handler = storeGlobal(L, "f");
    stack->releaseHandler(handler);
    for (int id : {0, handler, 999999}) {
        stack->pushIntArg(1);
        stack->pushIntArg(2);
        EXPECT_EQ(stack->callHandler(id, 2), 0);
        EXPECT_EQ(lua_gettop(L), 0);
    }
    EXPECT_EQ(eval(L, "calls"), "0");
}

TEST_F(LuaStackTest, RuntimeErrorsGoToTheTracebackFunctionOnce)
{
    ASSERT_EQ(run(L, "reports = {}; function __G__TRACKBACK__(msg) reports[#reports + 1] = msg return 99 end; "
                     "f = function() error('broken') end"),
              "");
    const int handler = storeGlobal(L, "f");
    EXPECT_EQ(stack->callHandler(handler, 0), 0);
    EXPECT_EQ(eval(L, "#reports"), "1");
    EXPECT_NE(eval(L, "reports[1]").find("broken"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

// Every kind of call the engine makes into scripts, of the global function "failing".
const struct
{
    const char* name;
    int (*call)(CCLuaStack* stack);
} kFailingCalls[] = {
    {"handler", [](CCLuaStack* stack) { return stack->callHandler(storeGlobal(stack->luaState(), "failing"), 0); }},
    {"global function", [](CCLuaStack* stack) { return stack->callGlobalFunction("failing"); }},
    {"string", [](CCLuaStack* stack) { return stack->runString("failing()"); }},
    {"handler with results",
     [](CCLuaStack* stack) {
         return stack->callHandlerForArray(storeGlobal(stack->luaState(), "failing"), 0, 1, CCArray::create());
     }},
};

// Without "__G__TRACKBACK__" a failing call still returns 0, and its error goes to standard
// error with its traceback, once however often it fails; with the function defined, that
// function alone gets it.
TEST(LuaStackErrors, WithoutTracebackFunctionTheErrorIsWrittenOnceToStandardError)
{
    host::Clock::useManual(0);
    for (const auto& c : kFailingCalls) {
        for (const bool tracebackDefined : {false, true}) {
            luatest::FreshStack fresh;
            lua_State* L = fresh.L();
            ASSERT_EQ(run(L, std::string(tracebackDefined ? "function __G__TRACKBACK__(m) heard = (heard or 0) + 1 end "
                                                          : "") +
                                 "function failing() local broken = nil; return broken.field end"),
                      "");
            engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.call(fresh.stack()), 0) << c.name;
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
            EXPECT_EQ(lua_gettop(L), 0) << c.name;
            if (tracebackDefined) {
                EXPECT_EQ(errors, "") << c.name;
                EXPECT_EQ(eval(L, "heard"), "3") << c.name;
                continue;
            }
            EXPECT_EQ(testsupport::countOf(errors, "Engine: [LUA ERROR] "), 1u) << c.name << "\n" << errors;
            EXPECT_NE(errors.find(":1: attempt to index local 'broken' (a nil value)\nstack traceback:\n"),
                      std::string::npos)
                << c.name << "\n"
                << errors;
        }
    }
    host::Clock::useRealTime();
}

// Calls the Lua function under handler id upvalue 2 through the stack (upvalue 1), with a
// results array when upvalue 3 is true: a script's way back into scripts through the engine.
int callThroughStack(lua_State* L)
{
    auto* stack = static_cast<CCLuaStack*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int handler = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    if (lua_toboolean(L, lua_upvalueindex(3)))
        stack->callHandlerForArray(handler, 0, 1, CCArray::create());
    else
        stack->callHandler(handler, 0);
    return 0;
}

// A script that reaches itself twice through the engine (an observer that posts its own
// notification twice) recurses until Lua's stack overflows. From then on every nested call
// fails at once, so no level starts a new descent: before, each level did and the calls
// doubled per level without end. The overflow is reported once; the refused calls go to the
// error log, the first written and the rest counted (the stopped clock holds the count back);
// and the next call from outside runs as usual.
TEST(LuaStackErrors, AStackOverflowEndsTheChainOfCallsThroughTheEngine)
{
    host::Clock::useManual(0);
    for (const bool withResults : {false, true}) {
        for (const bool tracebackDefined : {false, true}) {
            const std::string name = std::string(withResults ? "results" : "handler") +
                                     (tracebackDefined ? ", traceback function" : ", error log");
            luatest::FreshStack fresh;
            lua_State* L = fresh.L();
            ASSERT_EQ(run(L, std::string(tracebackDefined ? "function __G__TRACKBACK__() heard = (heard or 0) + 1 end\n"
                                                          : "") +
                                 "calls, depth, deepest = 0, 0, 0\n"
                                 "function twice()\n"
                                 "  calls = calls + 1\n"
                                 "  if calls > 50000 then return end\n" // bounds the descents when nothing ends them
                                 "  depth = depth + 1; deepest = math.max(deepest, depth)\n"
                                 "  again(); again()\n"
                                 "  depth = depth - 1\n"
                                 "end\n"
                                 "function fine() return 7 end"),
                      "");
            lua_pushlightuserdata(L, fresh.stack());
            lua_pushinteger(L, storeGlobal(L, "twice"));
            lua_pushboolean(L, withResults);
            lua_pushcclosure(L, callThroughStack, 3);
            lua_setglobal(L, "again");

            engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
            testing::internal::CaptureStderr();
            fresh.stack()->callHandler(storeGlobal(L, "twice"), 0);
            const std::string errors = testing::internal::GetCapturedStderr();
            const int deepest = std::stoi(eval(L, "deepest"));
            EXPECT_GT(deepest, 100) << name;
            EXPECT_LE(std::stoi(eval(L, "calls")), deepest + 1) << name;
            EXPECT_EQ(testsupport::countOf(errors, "[LUA ERROR] call into scripts refused: the script stack "
                                                   "overflowed"),
                      1u)
                << name << "\n"
                << errors.substr(0, 2000);
            if (tracebackDefined) {
                EXPECT_EQ(eval(L, "heard"), "1") << name;
                EXPECT_EQ(testsupport::countOf(errors, "[LUA ERROR]"), 1u) << name << "\n" << errors.substr(0, 2000);
            } else {
                EXPECT_EQ(testsupport::countOf(errors, "[LUA ERROR]"), 2u) << name << "\n" << errors.substr(0, 2000);
                // The overflow itself, besides the refusal that names it.
                EXPECT_GT(testsupport::countOf(errors, "stack overflow"), testsupport::countOf(errors, "overflowed"))
                    << name;
            }
            EXPECT_EQ(fresh.stack()->callHandler(storeGlobal(L, "fine"), 0), 7) << name;
            EXPECT_EQ(lua_gettop(L), 0) << name;
        }
    }
    host::Clock::useRealTime();
}

TEST_F(LuaStackTest, RunStringDropsCompileErrorsAndReportsRuntimeErrors)
{
    ASSERT_EQ(run(L, "reports = 0; function __G__TRACKBACK__() reports = reports + 1 end"), "");
    EXPECT_EQ(stack->runString("this is not lua"), 0);
    EXPECT_EQ(eval(L, "reports"), "0");
    EXPECT_EQ(stack->runString("return 42"), 42);
    EXPECT_EQ(stack->runString("error('x')"), 0);
    EXPECT_EQ(eval(L, "reports"), "1");
}

TEST_F(LuaStackTest, CallGlobalFunctionCallsOnlyFunctions)
{
    ASSERT_EQ(run(L, "function answer() return 41 + 1 end; notAFunction = 3"), "");
    EXPECT_EQ(stack->callGlobalFunction("answer"), 42);
    EXPECT_EQ(stack->callGlobalFunction("notAFunction"), 0);
    EXPECT_EQ(stack->callGlobalFunction("missing"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, RunScriptFileOfMissingFileFails)
{
    EXPECT_EQ(stack->runScriptFile("no/such/script.lua"), 1);
    EXPECT_EQ(stack->callDepth(), 0);
}

TEST_F(LuaStackTest, PrintIsSilent)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(L, "print('hello', 1, nil, {})"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LuaStackTest, AddPackagePathAppendsDirectory)
{
    ASSERT_EQ(run(L, "package.path = 'p'"), "");
    stack->addPackagePath("/a/");
    EXPECT_EQ(eval(L, "package.path"), "p;/a//?.lua");
}

TEST_F(LuaStackTest, InsertPackageLoaderGoesToIndexTwo)
{
    ASSERT_EQ(run(L, "p, a, b, c = function() end, function() end, function() end, function() end; "
                     "package.loaders = {p, a, b, c}"),
              "");
    stack->insertPackageLoader([](lua_State*) -> int { return 0; });
    EXPECT_EQ(eval(L, "#package.loaders"), "5");
    EXPECT_EQ(eval(L, "package.loaders[1] == p and package.loaders[3] == a and package.loaders[4] == b and "
                      "package.loaders[5] == c"),
              "true");
    EXPECT_EQ(eval(L, "type(package.loaders[2])"), "function");
    stack->insertPackageLoader(nullptr);
    EXPECT_EQ(eval(L, "#package.loaders"), "5");
}

TEST_F(LuaStackTest, ArrayResultsArriveLastFirst)
{
    ASSERT_EQ(run(L, "two = function() return 60, 80 end; one = function() return 60 end; "
                     "mixed = function() return 'a', {}, true end"),
              "");
    CCArray* results = CCArray::create();
    EXPECT_EQ(stack->callHandlerForArray(storeGlobal(L, "two"), 0, 2, results), 1);
    ASSERT_EQ(results->count(), 2u);
    EXPECT_EQ(static_cast<CCDouble*>(results->objectAtIndex(0))->getValue(), 80);
    EXPECT_EQ(static_cast<CCDouble*>(results->objectAtIndex(1))->getValue(), 60);

    results->removeAllObjects();
    EXPECT_EQ(stack->callHandlerForArray(storeGlobal(L, "one"), 0, 1, results), 1);
    ASSERT_EQ(results->count(), 1u);
    EXPECT_EQ(static_cast<CCDouble*>(results->objectAtIndex(0))->getValue(), 60);

    results->removeAllObjects();
    EXPECT_EQ(stack->callHandlerForArray(storeGlobal(L, "mixed"), 0, 3, results), 1);
    ASSERT_EQ(results->count(), 2u); // the table holds no native object and is skipped
    EXPECT_STREQ(static_cast<CCString*>(results->objectAtIndex(1))->getCString(), "a");

    EXPECT_EQ(stack->callHandlerForArray(storeGlobal(L, "one"), 0, 1, nullptr), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

// A bound function whose native side fails an engine assertion while holding an object
// with a destructor: the assertion must end the script call, not skip the destructor.
CCLuaStack* s_assertingStack = nullptr;
int s_liveGuards = 0;
struct Guard
{
    Guard() { ++s_liveGuards; }
    ~Guard() { --s_liveGuards; }
};
int assertingFunction(lua_State*)
{
    Guard guard;
    s_assertingStack->reportAssert("node != nullptr");
    return 0;
}

TEST_F(LuaStackTest, AssertionInsideScriptCallBecomesLuaError)
{
    EXPECT_FALSE(stack->reportAssert("outside"));

    s_assertingStack = stack;
    lua_pushcfunction(L, engine::script::guarded<assertingFunction>);
    lua_setglobal(L, "nativeAssert");
    ASSERT_EQ(run(L, "reports = {}; function __G__TRACKBACK__(msg) reports[#reports + 1] = msg end; "
                     "f = function() nativeAssert() return 7 end"),
              "");
    EXPECT_EQ(stack->callHandler(storeGlobal(L, "f"), 0), 0);
    EXPECT_EQ(s_liveGuards, 0);
    EXPECT_EQ(eval(L, "#reports"), "1");
    EXPECT_NE(eval(L, "reports[1]").find("ASSERT FAILED ON LUA EXECUTE: node != nullptr"), std::string::npos);
    EXPECT_EQ(stack->callDepth(), 0);
}

int throwingFunction(lua_State*)
{
    Guard guard;
    throw std::runtime_error("disk full");
}

TEST_F(LuaStackTest, NativeExceptionsBecomeLuaErrors)
{
    lua_pushcfunction(L, engine::script::guarded<throwingFunction>);
    lua_setglobal(L, "nativeThrow");
    EXPECT_EQ(run(L, "local ok, err = pcall(nativeThrow); assert(not ok); message = err"), "");
    EXPECT_EQ(eval(L, "message"), "native error: disk full");
    EXPECT_EQ(s_liveGuards, 0);
}

TEST_F(LuaStackTest, CopyHandlerGivesNewIdForSameFunction)
{
    ASSERT_EQ(run(L, "f = function() return 3 end"), "");
    const int handler = storeGlobal(L, "f");
    const int copy = stack->copyHandler(handler);
    stack->clearStack();
    EXPECT_GT(copy, handler);
    stack->releaseHandler(handler);
    EXPECT_EQ(stack->callHandler(copy, 0), 3);
    EXPECT_EQ(stack->copyHandler(handler), -1);
}

TEST_F(LuaStackTest, ValueArgumentsBecomeTables)
{
    ASSERT_EQ(run(L, "f = function(t) got = t.a .. ',' .. tostring(t.b) .. ',' .. t.list[1] .. t.list[2] end"), "");
    engine::ScriptValueArray list = {engine::ScriptValue::ofString("x"), engine::ScriptValue::ofInt(2)};
    engine::ScriptValueDict dict = {{"a", engine::ScriptValue::ofString("text")},
                                    {"b", engine::ScriptValue::ofBool(false)},
                                    {"list", engine::ScriptValue::ofArray(&list)}};
    stack->pushValueArg(engine::ScriptValue::ofDict(&dict));
    stack->callHandler(storeGlobal(L, "f"), 1);
    EXPECT_EQ(eval(L, "got"), "text,false,x2");
}

} // namespace
