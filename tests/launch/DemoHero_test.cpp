// The demo's hero scene run headless: the skeletal hero and the "Attack" control button draw
// through the armature and control bindings; a scripted press of the button reaches its Lua
// handler, and the attack's "hit" frame event reaches the armature's frame handler.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

const char kHeroPlayer[] = R"(
local demo = require("lua.demo.hero")
demo.show()
demo.parts.button:sendActionsForControlEvents(CCControlEventTouchUpInside)
)";

bool near(const std::vector<uint8_t>& p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}

// Pixels in a band around a centre (y from the bottom) that differ from the background.
int drawnAround(const testsupport::Screenshot& picture, int cx, int cyUp, int half)
{
    int drawn = 0;
    for (int y = cyUp - half; y <= cyUp + half; y += 2)
        for (int x = cx - half; x <= cx + half; x += 2)
            drawn += !near(picture.pixel(x, picture.height - 1 - y), 24, 40, 36);
    return drawn;
}

TEST(DemoHero, HeroAndButtonDrawAndTheAttackReachesLua)
{
    demotest::ClientRun run = demotest::runScript("demo-hero", kHeroPlayer, 60);
    demotest::expectCleanRun(run);
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    ASSERT_EQ(picture.width, 640);
    // The 640 x 960 design is shown whole, 88 pixels above the bottom edge.
    EXPECT_TRUE(near(picture.pixel(20, picture.height - 1 - 600), 24, 40, 36)) << "the background";
    EXPECT_GT(drawnAround(picture, 320, 88 + 403, 60), 100) << "the hero";
    EXPECT_GT(drawnAround(picture, 320, 88 + 211, 30), 200) << "the button";
    EXPECT_NE(run.output.find("demo: hero button 32"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("demo: hero frame event hit"), std::string::npos) << run.output;
}

} // namespace
