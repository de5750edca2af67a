// Durations at the edges run from a main script in the client: endless actions in a
// sequence hold their start and what follows never runs, a repeat of 2^31 zero-length rounds
// ends in the step after its start, an endless transition swaps the scenes at once (it would
// hold the input for good), eases given a rate or period without a curve, or with a curve that
// stops short of its end, end where they go, and the client keeps drawing through it all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each check prints "ok NAME" (or "bad NAME ...") to the output. A blue layer holds a green
// square that an endless fade must leave opaque; a green scene comes in after the checks.
const char* const kDurationsScript = R"lua(
local scene = CCScene:create()
local layer = CCLayerColor:create(ccc4(0, 0, 255, 255))
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)

local followed = 0
local function follow() return CCCallFunc:create(function() followed = followed + 1 end) end
local mover = CCNode:create()
layer:addChild(mover)
mover:runAction(CCSequence:createWithTwoActions(CCMoveBy:create(1/0, ccp(100, 0)), follow()))
local square = CCLayerColor:create(ccc4(0, 255, 0, 255), 100, 100)
layer:addChild(square)
square:runAction(CCSequence:createWithTwoActions(CCFadeTo:create(1/0, 0), follow()))
local texture = CCRenderTexture:create(4, 4):getSprite():getTexture()
local frames = CCArray:create()
frames:addObject(CCSpriteFrame:createWithTexture(texture, CCRectMake(0, 0, 2, 2)))
frames:addObject(CCSpriteFrame:createWithTexture(texture, CCRectMake(2, 2, 2, 2)))
-- The running animation keeps its frames; the array goes with the autorelease pool.
local first = frames:objectAtIndex(0)
local sprite = CCSprite:createWithSpriteFrame(first)
layer:addChild(sprite)
sprite:runAction(CCSequence:createWithTwoActions(
    CCAnimate:create(CCAnimation:createWithSpriteFrames(frames, 1/0)), follow()))
local repeated = CCNode:create()
layer:addChild(repeated)
repeated:runAction(CCSequence:createWithTwoActions(CCRepeat:create(CCDelayTime:create(0), 2^31), follow()))
-- Eases whose rate or period gives no curve, or one that does not end at 1 (an in-out rate of
-- 0 stays at a half), run as their default ease and end where they go.
local eased = {}
for _, make in ipairs({
  function(move) return CCEaseIn:create(move, 0/0) end,
  function(move) return CCEaseOut:create(move, -1) end,
  function(move) return CCEaseInOut:create(move, -1/0) end,
  function(move) return CCEaseElasticOut:create(move, 0) end,
  function(move) local e = CCEaseElasticIn:create(move) e:setPeriod(1/0) return e end,
  function(move) return CCEaseInOut:create(move, 0) end,
  function(move) return CCEaseOut:create(move, 1/0) end,
}) do
  local node = CCNode:create()
  layer:addChild(node)
  node:runAction(make(CCMoveBy:create(0.05, ccp(100, 50))))
  eased[#eased + 1] = node
end
local halfway

local count = 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  count = count + 1
  if count == 3 then
    check("zero-length rounds", repeated:numberOfRunningActions() == 0 and followed == 1, followed)
  elseif count == 6 then
    check("endless", followed == 1 and mover:getPositionX() == 0 and square:getOpacity() == 255
        and sprite:isFrameDisplayed(first)
        and mover:numberOfRunningActions() + square:numberOfRunningActions() + sprite:numberOfRunningActions() == 3,
        followed, mover:getPositionX(), square:getOpacity())
    for i, node in ipairs(eased) do
      check("eased " .. i, node:getPositionX() == 100 and node:getPositionY() == 50, node:getPositionX(), node:getPositionY())
    end
    -- A transition holds the input while it runs: an endless one swaps the scenes at once.
    local next = CCScene:create()
    next:addChild(CCLayerColor:create(ccc4(0, 255, 0, 255)))
    -- A second-long move eased in and out at rate 0, in the scene that stays.
    halfway = CCNode:create()
    next:addChild(halfway)
    halfway:runAction(CCEaseInOut:create(CCMoveBy:create(1, ccp(100, 0)), 0))
    CCDirector:sharedDirector():replaceScene(CCTransitionFade:create(1/0, next))
  elseif count == 12 then
    check("endless transition", CCDirector:sharedDirector():getTouchDispatcher():isDispatchEvents()
        and tolua.type(CCDirector:sharedDirector():getRunningScene()) == "CCScene")
  elseif count == 50 then
    -- Its second, at 40 frames a second, is over.
    check("in-out rate 0", halfway:getPositionX() == 100 and halfway:numberOfRunningActions() == 0,
        halfway:getPositionX())
  end
end, 0, false)
)lua";

TEST(DurationEdgesClient, EndlessActionsHoldAndZeroLengthRoundsEndWhileTheClientDraws)
{
    const std::string bundle =
        testsupport::makeGameFolder("durations", std::string(testsupport::kScriptCheck) + kDurationsScript);
    const std::string shot = testsupport::makeTempDir("durations-shot") + "/shot.png";
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH, "", "--headless --frames 55 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"zero-length rounds", "endless", "eased 1", "eased 5", "eased 6", "eased 7",
                                          "endless transition", "in-out rate 0"});
    // One line for each rate or period read as the default: seven eased moves and the long one.
    EXPECT_EQ(testsupport::countOf(run.err, "gives no curve from start to end"), 8u) << run.err;

    // The green scene the transition brought in is drawn.
    testsupport::Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    const std::vector<uint8_t> green = {0, 255, 0, 255};
    EXPECT_EQ(png.pixel(png.width / 2, png.height / 2), green);
}

} // namespace
