// Headless frames are closed as a window's are: a scene of moving sprites run for ten times the
// frames holds the same memory, where frames left queued in the GL driver grew it by about
// half a megabyte each.
// `--frames N` calls every-frame handlers N-1 times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// 400 sprites, each turning by an action and moved by a scheduled function every frame, on
// the smallest screen (the memory frames held grew with the draws, not the pixels).
const char* const kMovingSprites = R"lua(
local scene = CCScene:create()
local sprites = {}
for i = 1, 400 do
  local sprite = CCSprite:create("star.png")
  sprite:setPosition(ccp((i * 37) % 600 + 20, (i * 53) % 900 + 20))
  sprite:runAction(CCRepeatForever:create(CCRotateBy:create(1, 360)))
  scene:addChild(sprite)
  sprites[i] = sprite
end
local frame = 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  frame = frame + 1
  for i, sprite in ipairs(sprites) do
    sprite:setPositionX((i * 37 + frame * 3) % 600 + 20)
  end
end, 0, false)
CCDirector:sharedDirector():runWithScene(scene)
)lua";

TEST(HeadlessFrames, MemoryStaysFlatWhileSpritesMove)
{
    const std::string bundle = testsupport::makeTempDir("sprites");
    std::filesystem::create_directories(bundle + "/lua");
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/app/resources/images/digits.png", bundle + "/star.png");
    std::ofstream(bundle + "/lua/main.lua") << kMovingSprites;
    auto peakAfter = [&](int frames) {
        // Under AddressSanitizer freed blocks wait in a quarantine of up to 256 MB, which
        // would pass for growth; the frames' own memory is what is measured.
        const testsupport::ClientRun run = testsupport::runClient(
            CLIENT_PATH, "ASAN_OPTIONS=\"$ASAN_OPTIONS:quarantine_size_mb=0:thread_local_quarantine_size_kb=0\"",
            "--headless --device iphone3gs --frames " + std::to_string(frames) + " --resources '" + bundle + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.peakResidentBytes;
    };
    const size_t shortPeak = peakAfter(100);
    const size_t longPeak = peakAfter(1000);
    ASSERT_GT(shortPeak, 0u);
    constexpr size_t kSlack = 8u << 20;
    EXPECT_LT(longPeak, shortPeak + kSlack)
        << "peak resident MB after 100 frames: " << (shortPeak >> 20) << ", after 1000: " << (longPeak >> 20);
}

// The main script runs before the first frame, which starts its scene: a scene's update
// handler and a function scheduled by the main script are called N-1 times in `--frames N`,
// as --help and the README say.
TEST(HeadlessFrames, EveryFrameHandlersRunOneTimeFewerThanTheFrames)
{
    const std::string bundle = testsupport::makeGameFolder("frames", R"lua(
local scene = CCScene:create()
scene:scheduleUpdateWithPriorityLua(function() CCLuaLog("scene update") end, 0)
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function() CCLuaLog("scheduled call") end, 0, false)
CCDirector:sharedDirector():runWithScene(scene)
)lua");
    for (int frames : {1, 2, 41}) {
        const testsupport::ClientRun run = testsupport::runClient(
            CLIENT_PATH, "", "--headless --frames " + std::to_string(frames) + " --resources '" + bundle + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(testsupport::countOf(run.out, "scene update\n"), static_cast<size_t>(frames - 1)) << frames;
        EXPECT_EQ(testsupport::countOf(run.out, "scheduled call\n"), static_cast<size_t>(frames - 1)) << frames;
    }
}

} // namespace
