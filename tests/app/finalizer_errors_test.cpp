// Finalizers that call the engine and then fail, run by the collector wherever it steps: inside
// loops the compiler traced and inside engine calls that allocate. The error is the script's:
// reported as a failing handler's is (once with its traceback and then counted, or to
// "__G__TRACKBACK__"), and the game goes on. Freed memory is filled in these runs, and CI runs
// them with the client built under AddressSanitizer.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each way of giving a finalizer makes 20 values a frame for 20 frames, then the last frame
// collects what is left and writes "runs WAY N" per way and "frames 21".
const char* const kFailingFinalizers = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local ffi = require("ffi")
local runs = {}
local function failing(way)
  runs[way] = 0
  return function(value)
    runs[way] = runs[way] + 1
    director:getWinSize()
    error(way .. " finalizer fails")
  end
end
local template = newproxy(true)
getmetatable(template).__gc = failing("shared proxy")
ffi.cdef("struct failing_point { int x; };")
local point = ffi.metatype("struct failing_point", {__gc = failing("ffi.metatype")})
local proxyFails, tableFails, ffiFails = failing("proxy"), failing("debug.setmetatable"), failing("ffi.gc")
local makers = {
  function() getmetatable(newproxy(true)).__gc = proxyFails end,
  function() newproxy(template) end,
  function() debug.setmetatable(newproxy(), {__gc = tableFails}) end,
  function() ffi.gc(ffi.new("int[1]"), ffiFails) end,
  function() point() end,
}
local frames, kept = 0, {}
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames <= 20 then
    for _, make in ipairs(makers) do
      for i = 1, 20 do make() end
    end
    for i = 1, 20000 do kept[i % 64 + 1] = {i} end
    for i = 1, 200 do CCSprite:create() end
  elseif frames == 21 then
    collectgarbage()
    collectgarbage()
    for way, n in pairs(runs) do io.stderr:write("runs ", way, " ", n, "\n") end
    io.stderr:write("frames ", frames, "\n")
  end
end, 0, false)
)lua";

// The "runs WAY N" lines.
std::map<std::string, size_t> finalizerRuns(const std::string& err)
{
    std::map<std::string, size_t> runs;
    const std::regex line(R"((?:^|\n)runs ([^\n]*) (\d+)(?=\n))");
    for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
        runs[(*it)[1]] = std::stoul((*it)[2]);
    return runs;
}

// `text` as a regular expression that matches it literally.
std::string literally(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

testsupport::ClientRun runGame(const std::string& tag, const std::string& script)
{
    const std::string bundle = testsupport::makeGameFolder(tag, script);
    return testsupport::runClient(CLIENT_PATH, std::string("GLIBC_TUNABLES=") + testsupport::kFilledFreesTunables,
                                  "--headless --frames 24 --resources " + bundle);
}

TEST(FinalizerErrors, EachIsWrittenOnceWithItsTracebackThenCountedAndTheGameGoesOn)
{
    const testsupport::ClientRun run = runGame("failing-finalizers", kFailingFinalizers);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    EXPECT_NE(run.err.find("\nframes 21\n"), std::string::npos) << run.err.substr(0, 4000);
    const std::map<std::string, size_t> runs = finalizerRuns(run.err);
    EXPECT_EQ(runs.size(), 5u) << run.err.substr(0, 4000);
    for (const auto& [way, count] : runs) {
        const std::string message = ": " + way + " finalizer fails";
        EXPECT_GT(count, 0u) << way;
        EXPECT_EQ(testsupport::countOf(run.err, message + "\nstack traceback:\n"), 1u) << way;
        size_t counted = 1;
        const std::regex repeats(R"(\[LUA ERROR\] (\d+) more times?: [^\n]*)" + literally(message) + "\n");
        for (std::sregex_iterator it(run.err.begin(), run.err.end(), repeats), end; it != end; ++it)
            counted += std::stoul((*it)[1]);
        EXPECT_EQ(counted, count) << way;
    }
}

TEST(FinalizerErrors, EachGoesToTheTracebackFunctionOnce)
{
    const testsupport::ClientRun run = runGame("failing-finalizers-traceback", R"lua(
local heard = {}
function __G__TRACKBACK__(message)
  local way = message:match(": (.-) finalizer fails$") or message
  heard[way] = (heard[way] or 0) + 1
end
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  for way, n in pairs(heard) do io.stderr:write("heard ", way, " ", n, "\n") end
  heard = {}
end, 0, false)
)lua" + std::string(kFailingFinalizers));
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    EXPECT_NE(run.err.find("\nframes 21\n"), std::string::npos) << run.err.substr(0, 4000);
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err.substr(0, 4000);
    const std::map<std::string, size_t> runs = finalizerRuns(run.err);
    EXPECT_EQ(runs.size(), 5u) << run.err.substr(0, 4000);
    for (const auto& [way, count] : runs) {
        size_t heard = 0;
        const std::regex line("(?:^|\n)heard " + literally(way) + R"( (\d+)(?=\n))");
        for (std::sregex_iterator it(run.err.begin(), run.err.end(), line), end; it != end; ++it)
            heard += std::stoul((*it)[1]);
        EXPECT_EQ(heard, count) << way;
    }
}

} // namespace
