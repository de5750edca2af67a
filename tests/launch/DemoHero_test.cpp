// The demo's hero scene run headless: the skeletal knight and the "Attack" control button
// draw through the armature and control bindings; a scripted press of the button reaches its
// Lua handler, the attack swings the sword out in front of the knight, and its "hit" frame
// event shows "HIT!".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Presses Attack and holds the pose of the frame whose event shows "HIT!".
const char kHeroAttack[] = R"(
local demo = require("lua.demo.hero")
demo.show()
demo.parts.button:sendActionsForControlEvents(CCControlEventTouchUpInside)
local scheduler = CCDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    if demo.parts.flash:isVisible() then
        demo.parts.armature:getAnimation():pause()
        CCLuaLog("check: attack held at the hit")
        scheduler:unscheduleScriptEntry(entry)
    end
end, 0, false)
)";

// Pixels in a box (y from the bottom) that differ from the background.
int drawnIn(const testsupport::Screenshot& picture, int left, int bottom, int right, int top)
{
    int drawn = 0;
    for (int y = bottom; y <= top; ++y)
        for (int x = left; x <= right; ++x)
            drawn += !demotest::near(picture.pixel(x, picture.height - 1 - y), 24, 40, 36);
    return drawn;
}

// Pixels of the flash label's yellow in a box (y from the bottom).
int yellowIn(const testsupport::Screenshot& picture, int left, int bottom, int right, int top)
{
    int yellow = 0;
    for (int y = bottom; y <= top; ++y)
        for (int x = left; x <= right; ++x) {
            const std::vector<uint8_t> p = picture.pixel(x, picture.height - 1 - y);
            yellow += p[0] > 200 && p[1] > 180 && p[2] < 100;
        }
    return yellow;
}

// In front of the knight at shoulder height, where only the swung sword reaches.
constexpr int kFront[] = {420, 560, 560, 640};
// The flash label's line.
constexpr int kFlash[] = {220, 780, 420, 860};

TEST(DemoHero, KnightIdlesWithItsSwordDown)
{
    const demotest::Shot idle = demotest::shoot("demo-hero-idle", demotest::showEntryScript("lua.demo.hero"));
    ASSERT_EQ(idle.picture.width, 640);
    EXPECT_TRUE(demotest::near(idle.at(20, 600), 24, 40, 36)) << "the background";
    EXPECT_GT(drawnIn(idle.picture, 270, 400, 370, 680), 8000) << "the knight's body, head and legs";
    EXPECT_GT(drawnIn(idle.picture, 200, 250, 440, 290), 5000) << "the button";
    EXPECT_EQ(drawnIn(idle.picture, kFront[0], kFront[1], kFront[2], kFront[3]), 0) << "nothing in front";
    EXPECT_EQ(yellowIn(idle.picture, kFlash[0], kFlash[1], kFlash[2], kFlash[3]), 0) << "no flash";
}

TEST(DemoHero, AttackSwingsTheSwordAndItsHitFrameShowsTheFlash)
{
    const demotest::Shot hit = demotest::shoot("demo-hero-hit", kHeroAttack);
    EXPECT_NE(hit.run.output.find("demo: hero button touch up inside"), std::string::npos) << hit.run.output;
    EXPECT_NE(hit.run.output.find("demo: hero frame event hit"), std::string::npos) << hit.run.output;
    ASSERT_NE(hit.run.output.find("check: attack held at the hit"), std::string::npos) << hit.run.output;
    EXPECT_GT(drawnIn(hit.picture, kFront[0], kFront[1], kFront[2], kFront[3]), 150) << "the blade in front";
    EXPECT_GT(yellowIn(hit.picture, kFlash[0], kFlash[1], kFlash[2], kFlash[3]), 400) << "HIT!";
}

} // namespace
