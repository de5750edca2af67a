// The engine's own log lines from a game run in the client: a line that comes again is written
// once and its repeats counted, the count written at most once a second of the engine's clock
// and the rest at exit, whether the line repeats within a frame or on every frame; lines that
// differ are all written. A missing sprite frame's line follows the same rule.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The same refusal 500 times in the main script, then once on every frame; time scales that
// each give a line of their own.
const char* const kRepeatsScript = R"lua(
local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)
local director = CCDirector:sharedDirector()
director:runWithScene(scene)

local calls = 0
local function refuse(times)
  for i = 1, times do
    calls = calls + 1
    layer:addChild(layer)
  end
end
refuse(500)
local scheduler = director:getScheduler()
for i = 1, 3 do scheduler:setTimeScale(-i) end

scheduler:scheduleScriptFunc(function()
  refuse(1)
  CCLuaLog("calls " .. calls)
end, 0, false)
)lua";

TEST(EngineLogRepeats, ALineRepeatedOnEveryFrameIsWrittenOnceAndCountedAtMostOnceASecond)
{
    const std::string bundle = testsupport::makeGameFolder("log-repeats", kRepeatsScript);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 100 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    const std::string line = "Node: the child already has a parent; remove it from there first (at lua/main.lua:12)\n";
    const std::string err = run.err;
    EXPECT_EQ(testsupport::countOf(err, "Engine: " + line), 1u) << err.substr(0, 4000);
    // Headless frames are 1/40 s apart and the function runs from the second frame: the main
    // script's 499 repeats and the frames up to the 40th (a second after the line) make the
    // first count, the next 40 frames the second, and the last 20 are counted at exit.
    const std::string counts[] = {"Engine: 538 more times: " + line, "Engine: 40 more times: " + line,
                                  "Engine: 20 more times: " + line};
    size_t at = err.find("Engine: " + line);
    for (const std::string& count : counts) {
        EXPECT_EQ(testsupport::countOf(err, count), 1u) << count << err.substr(0, 4000);
        EXPECT_LT(at, err.find(count)) << count << err.substr(0, 4000);
        at = err.find(count);
    }
    EXPECT_EQ(testsupport::countOf(err, " more time"), 3u) << err.substr(0, 4000);
    EXPECT_NE(run.out.find("calls 599\n"), std::string::npos) << "every call is accounted for";

    for (const char* scale : {"-1", "-2", "-3"})
        EXPECT_EQ(testsupport::countOf(err, std::string("Engine: Scheduler: time scale ") + scale + " refused"), 1u)
            << scale << err.substr(0, 4000);
}

// A sprite frame asked for by a name the cache does not hold, on every frame.
const char* const kMissingFrameScript = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local cache = CCSpriteFrameCache:sharedSpriteFrameCache()
local asked = 0
director:getScheduler():scheduleScriptFunc(function()
  asked = asked + (cache:spriteFrameByName("gem_red.png") == nil and 1 or 0)
  CCLuaLog("asked " .. asked)
end, 0, false)
)lua";

// The missing frame's line follows the rule of every other line: it does not go untold after
// its first time, so a game can see that it asks on every frame.
TEST(EngineLogRepeats, AMissingSpriteFrameAskedForOnEveryFrameIsCountedLikeAnyLine)
{
    const std::string bundle = testsupport::makeGameFolder("log-missing-frame", kMissingFrameScript);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 100 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    EXPECT_NE(run.out.find("asked 99\n"), std::string::npos) << "the function runs from the second frame";
    const std::string line = "SpriteFrameCache: no sprite frame named 'gem_red.png' (at lua/main.lua:7)\n";
    const std::string err = run.err;
    EXPECT_EQ(testsupport::countOf(err, "Engine: " + line), 1u) << err.substr(0, 4000);
    // The line at the second frame, its next 40 repeats a second later, 40 more a second after
    // that, and the last 18 at exit: 99 in all.
    const std::string counts[] = {"Engine: 40 more times: " + line, "Engine: 18 more times: " + line};
    EXPECT_EQ(testsupport::countOf(err, counts[0]), 2u) << err.substr(0, 4000);
    EXPECT_EQ(testsupport::countOf(err, counts[1]), 1u) << err.substr(0, 4000);
    EXPECT_LT(err.rfind(counts[0]), err.find(counts[1])) << err.substr(0, 4000);
    EXPECT_EQ(testsupport::countOf(err, " more time"), 3u) << err.substr(0, 4000);
}

} // namespace
