// Script calls that used to hang the client or leave it drawing nothing, run from a main
// script in the client: each ends on its first frames and the client keeps drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each check prints "ok NAME" (or "bad NAME ...") to the output; the scene is a red layer.
const char* const kFaultsScript = R"lua(
local scene = CCScene:create()
local layer = CCLayerColor:create(ccc4(255, 0, 0, 255))
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)

check("grid", CCWaves3D:create(1, CCSizeMake(100000, 100000), 1, 1) == nil
    and CCWaves3D:create(1, CCSizeMake(300, 300), 1, 1) == nil
    and CCWavesTiles3D:create(1, CCSizeMake(200, 100), 1, 1) == nil)

local called = 0
local mover = CCNode:create()
layer:addChild(mover)
mover:runAction(CCSequence:createWithTwoActions(CCMoveBy:create(-1, ccp(100, 0)),
    CCCallFunc:create(function() called = called + 1 end)))
local shown = CCNode:create()
layer:addChild(shown)
shown:setVisible(false)
shown:runAction(CCRepeat:create(CCShow:create(), 4294967295))

local last = CCNode:create()
for i = 1, 100000 do local n = CCNode:create() last:addChild(n) last = n end
check("chain", last:getParent() ~= nil)

local rt = CCRenderTexture:create(64, 64)
rt:begin() rt:begin() rt:endToLua() rt:endToLua()
check("capture error", not pcall(function() rt:begin() error("x") end))

local frames = 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 3 then
    check("negative duration", called == 1 and mover:getPositionX() == 100, called, mover:getPositionX())
    check("repeat", shown:isVisible() and shown:numberOfRunningActions() == 0)
    local next = CCScene:create()
    next:addChild(CCLayerColor:create(ccc4(255, 0, 0, 255)))
    CCDirector:sharedDirector():replaceScene(CCTransitionFade:create(-1, next))
  elseif frames == 10 then
    check("transition", CCDirector:sharedDirector():getTouchDispatcher():isDispatchEvents()
        and tolua.type(CCDirector:sharedDirector():getRunningScene()) == "CCScene")
  end
end, 0, false)
)lua";

TEST(ScriptFaults, HangsEndAndTheClientKeepsDrawing)
{
    const std::string bundle = testsupport::makeGameFolder("faults", std::string(testsupport::kScriptCheck) + kFaultsScript);
    const std::string shot = testsupport::makeTempDir("faults-shot") + "/shot.png";
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH, "", "--headless --frames 14 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run,
                                    {"grid", "chain", "capture error", "negative duration", "repeat", "transition"});
    EXPECT_NE(run.output.find("a render texture capture was left open"), std::string::npos);

    // The capture the failed script left open did not take the frames: the layer shows.
    testsupport::Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    EXPECT_EQ(png.pixel(320, 568), red);
}

// A scheduled function that fails on every frame of a game without "__G__TRACKBACK__": its error
// is written once, then only counted; the count still waiting when the client exits is written
// too, so the counts on standard error add up to every failure the game's own log saw.
TEST(ScriptFaults, EveryFailureOfARepeatedErrorIsCountedByTheExit)
{
    const std::string bundle = testsupport::makeGameFolder("repeats", R"lua(
CCDirector:sharedDirector():runWithScene(CCScene:create())
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  CCLuaLog("failing")
  error("fails every frame")
end, 0, false)
)lua");
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 199 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t failures = testsupport::countOf(run.out, "failing\n");
    EXPECT_GT(failures, 150u) << run.output;
    EXPECT_EQ(testsupport::countOf(run.err, "fails every frame\nstack traceback:"), 1u) << run.err;
    size_t counted = 1; // the first, written with its traceback
    const std::regex repeats(R"(\[LUA ERROR\] (\d+) more times?: )");
    for (std::sregex_iterator it(run.err.begin(), run.err.end(), repeats), end; it != end; ++it)
        counted += std::stoul((*it)[1]);
    EXPECT_EQ(counted, failures) << run.err;
}

// A count reads as English: an error that came once more is "1 more time", more often "N more
// times" (both written as the client exits, within a second of the first report).
TEST(ScriptFaults, ARepeatCountOfOneReadsOneMoreTime)
{
    const std::string bundle = testsupport::makeGameFolder("repeat-once", R"lua(
CCDirector:sharedDirector():runWithScene(CCScene:create())
local scheduler = CCDirector:sharedDirector():getScheduler()
local function failTimes(limit, message)
  local calls, entry = 0, nil
  entry = scheduler:scheduleScriptFunc(function()
    calls = calls + 1
    if calls == limit then scheduler:unscheduleScriptEntry(entry) end
    error(message, 0)
  end, 0, false)
end
failTimes(2, "fails twice")
failTimes(3, "fails three times")
)lua");
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 10 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(testsupport::countOf(run.err, "[LUA ERROR] 1 more time: fails twice\n"), 1u) << run.err;
    EXPECT_EQ(testsupport::countOf(run.err, "[LUA ERROR] 2 more times: fails three times\n"), 1u) << run.err;
}

} // namespace
