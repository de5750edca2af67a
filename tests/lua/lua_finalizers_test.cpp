// Finalizers of the scripts' state: each way a script gives one, the finalizer's error reported
// as a handler's and the collection going on; what scripts rely on kept (the finalizer runs with
// its value, a proxy's metatable reads and writes, the metamethods work); the engine's own
// collectors called wrongly by a script.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCLog.h"
#include "host/Clock.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/TestSupport.h"

using luatest::eval;
using luatest::run;

namespace {

// `fail` is the finalizer: it counts its runs, notes what it was given (by name) and raises.
// Each way makes one value (`made`) with `fail` as its finalizer.
const char kFailing[] = "ffi = require('ffi')\n"
                        "runs = 0\n"
                        "function fail(value, name) runs = runs + 1; given = name or tostring(value); "
                        "error('finalizer fails') end\n";

// Each `make` runs after kFailing, so `fail` already exists, and must leave the value to be
// finalized in the global `made`. Where another global (`kept`) holds a template proxy, only
// `made` is meant to become unreachable.
const struct
{
    const char* name;
    const char* make;
} kWays[] = {
    {"newproxy(true)", "made = newproxy(true); getmetatable(made).__gc = fail"},
    {"newproxy of a proxy", "kept = newproxy(true); getmetatable(kept).__gc = fail; made = newproxy(kept)"},
    {"debug.getmetatable", "made = newproxy(true); debug.getmetatable(made).__gc = fail"},
    {"debug.setmetatable", "made = newproxy(); debug.setmetatable(made, {__gc = fail})"},
    {"debug.setmetatable, __gc set after",
     "local mt = {}; made = newproxy(); debug.setmetatable(made, mt); mt.__gc = fail"},
    {"debug.setmetatable with a proxy's metatable",
     "kept = newproxy(true); made = newproxy(); debug.setmetatable(made, getmetatable(kept)); "
     "getmetatable(kept).__gc = fail"},
    {"io file", "local close = getmetatable(io.stdout).__gc; getmetatable(io.stdout).__gc = "
                "function(file) local name = tostring(file); close(file); fail(file, name) end; made = io.tmpfile()"},
    {"ffi.gc", "made = ffi.gc(ffi.new('int[1]'), fail)"},
    {"ffi.metatype", "made = ffi.metatype('struct { int x; }', {__gc = fail})()"},
};

// The value goes and the collector runs inside a script call: the collection ends normally, the
// finalizer ran once with the value, and its error went where a failing handler's goes: to
// standard error with its traceback, or to "__G__TRACKBACK__" alone.
TEST(LuaFinalizers, EveryWayOfGivingAFinalizerReportsItsErrorAndTheCollectionGoesOn)
{
    // The clock stays manual at 0 for the whole loop and goes back to real time at the end.
    host::Clock::useManual(0);
    for (const auto& way : kWays) {
        // Each way runs twice, without and with `__G__TRACKBACK__`, because the finalizer's error
        // is expected on standard error in the first case and only in `heard` in the second.
        for (const bool tracebackDefined : {false, true}) {
            const std::string name = std::string(way.name) + (tracebackDefined ? ", traceback function" : "");
            // Each combination gets its own state, so one way's finalizer runs and globals cannot
            // count toward another's.
            luatest::FreshStack fresh;
            lua_State* L = fresh.L();
            ASSERT_EQ(run(L, std::string(kFailing) + way.make), "") << name;
            // Replacing `made` with its string drops the script's reference, so the collection can
            // finalize the value. It also keeps the name for the `given == made` check. In the
            // io-file way, `fail` is given the name taken before the file is closed.
            ASSERT_EQ(run(L, "made = tostring(made)"), "") << name;
            if (tracebackDefined)
                ASSERT_EQ(run(L, "function __G__TRACKBACK__(m) heard = (heard or '') .. m end"), "") << name;
            engine::CCLogWriteCounts();
            testing::internal::CaptureStderr();
            // Two collection cycles run inside one chunk. The finalizer's raise must not abort the
            // chunk, so `collected = true` must still run and the run must report no error.
            const std::string collected = run(L, "collectgarbage(); collectgarbage(); collected = true");
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(collected, "") << name;
            EXPECT_EQ(eval(L, "collected"), "true") << name;
            EXPECT_EQ(eval(L, "runs"), "1") << name;
            EXPECT_EQ(eval(L, "given == made"), "true") << name;
            // With the traceback function defined, standard error stays empty and `heard` must
            // hold the message. The rest of the loop body checks only the stderr case.
            if (tracebackDefined) {
                EXPECT_EQ(errors, "") << name;
                EXPECT_NE(eval(L, "heard").find(": finalizer fails"), std::string::npos) << name;
                continue;
            }
            // Without it, exactly one "[LUA ERROR]" line appears, and the message is followed
            // directly by a stack traceback.
            EXPECT_EQ(testsupport::countOf(errors, "Engine: [LUA ERROR] "), 1u) << name << "\n" << errors;
            EXPECT_NE(errors.find(": finalizer fails\nstack traceback:\n"), std::string::npos) << name << "\n"
                                                                                               << errors;
        }
    }
    // Restores the real clock set aside at the start of the test.
    host::Clock::useRealTime();
}

// What scripts rely on: each line a condition that must hold, in one state.
const char kKept[] = R"lua(
local ffi = require("ffi")
local function collect() collectgarbage(); collectgarbage() end
local checks = {}
local function check(name, good) checks[#checks + 1] = good and "" or name end

local p = newproxy(true)
local mt = getmetatable(p)
mt.__index = {answer = 42}
mt.__len = function() return 7 end
mt.__tostring = function() return "a proxy" end
check("metatable fields reach the proxy", p.answer == 42 and #p == 7 and tostring(p) == "a proxy")
check("metatable fields read back", mt.__index.answer == 42 and type(mt.__len) == "function")
check("one metatable", getmetatable(p) == mt and debug.getmetatable(p) == mt)
mt.__index = mt
function mt.twice(self, n) return 2 * n end
check("a metatable that is its own index", p:twice(21) == 42 and rawequal(mt.__index, mt) and rawequal(p.__index, mt))
local finalizer = function() end
mt.__gc = finalizer
check("__gc reads back", mt.__gc == finalizer)
mt.__metatable = "locked"
check("__metatable set", getmetatable(p) == "locked" and debug.getmetatable(p) == mt)
mt.__metatable = nil
check("__metatable cleared", getmetatable(p) == mt)
check("setmetatable of the metatable refused", not pcall(setmetatable, mt, {}))
check("plain proxies", getmetatable(newproxy()) == nil and getmetatable(newproxy(false)) == nil)
local ok, message = pcall(function() local proxy = newproxy(5) return proxy end)
check("newproxy's own error", not ok and message:find("bad argument #1 to 'newproxy'", 1, true) ~= nil)

-- Finalizers run at collection with their value, each once; one removed does not run.
local seen = {}
local function note(value) seen[#seen + 1] = tostring(value) end
local template = newproxy(true)
getmetatable(template).__gc = note
local shared = newproxy(template)
check("a shared metatable", getmetatable(shared) == getmetatable(template))
local names = {tostring(shared)}
local quiet = newproxy(true)
getmetatable(quiet).__gc = note
getmetatable(quiet).__gc = nil
shared, quiet = nil, nil
local t = {}
local u = newproxy()
debug.setmetatable(u, t)
check("debug.setmetatable keeps the table", getmetatable(u) == t and debug.getmetatable(u) == t)
t.__gc = note
names[2] = tostring(u)
u = nil
local cdata = ffi.gc(ffi.new("int[1]"), note)
names[3] = tostring(cdata)
local unguarded = ffi.gc(ffi.new("int[1]"), note)
ffi.gc(unguarded, nil)
cdata, unguarded = nil, nil
collect()
table.sort(seen)
table.sort(names)
check("finalizers ran with their values", table.concat(seen, " ") == table.concat(names, " "))

local w = newproxy()
debug.setmetatable(w, {__index = {x = 1}})
check("a given table's metamethods", w.x == 1)
debug.setmetatable(w, nil)
check("a metatable taken away", getmetatable(w) == nil)
local plain = {}
debug.setmetatable(plain, mt)
check("a table given a proxy's metatable", plain.twice(nil, 2) == 4 and getmetatable(plain) == mt)
check("classes keep their tables", debug.getmetatable(CCNode:create()) == CCNode and getmetatable(CCSprite:create()) == CCSprite)

local files = getmetatable(io.stdout)
check("file methods", type(files.write) == "function" and rawequal(files.__index, files)
      and rawequal(io.stdout.__index, files))
local path = os.tmpname()
local file = io.open(path, "w")
file:write("flushed when collected")
file = nil
collect()
local back = io.open(path):read("*a")
os.remove(path)
check("a file collected is closed", back == "flushed when collected")

ffi.cdef("struct kept_point { int x; };")
local point = ffi.metatype("struct kept_point", {__index = {twice = function(self) return 2 * self.x end},
                                                             __gc = function(self) lastX = self.x end})
local a = point(21)
check("ffi.metatype's methods", a:twice() == 42)
a = nil
collect()
check("ffi.metatype's finalizer", lastX == 21)
package.loaded.ffi = nil
check("ffi required again", rawequal(require("ffi"), ffi))

result = table.concat(checks, ""):len() == 0 and "ok" or table.concat(checks, "; ")
)lua";

// kKept runs in one state. Each `check` appends its name only when the condition fails, so
// `result` is "ok" only when every check held; otherwise it lists the failed names joined by "; ".
TEST(LuaFinalizers, ProxiesMetatablesAndFinalizersWorkAsScriptsExpect)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, kKept), "");
    EXPECT_EQ(eval(L, "result"), "ok");
}

// A script may call the engine's collectors itself, with anything: they let go of nothing that
// is no binding's object.
TEST(LuaFinalizers, TheEngineCollectorsCalledByAScriptTouchNothingElse)
{
    // `collect` is the __gc function from a CCNode's metatable, called directly. The extra retain
    // on `node` gives a count that the calls below must leave unchanged.
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, "collect = getmetatable(CCNode:create()).__gc; node = CCNode:create(); node:retain()"), "");
    // Each argument list holds nothing that is a binding's object, including none at all. Every
    // call must finish without an error.
    for (const char* arguments : {"", "nil", "5", "'text'", "{}", "newproxy()", "newproxy(true)"})
        EXPECT_EQ(run(L, std::string("collect(") + arguments + ")"), "") << arguments;
    // A count still at 2 shows no call released the node. The release that follows balances the
    // script's retain.
    EXPECT_EQ(eval(L, "node:retainCount()"), "2");
    EXPECT_EQ(run(L, "node:release()"), "");
}

} // namespace
