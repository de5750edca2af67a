// The demo's grid-effects scene run headless: it comes in through a fade, and the waves
// effect bends the straight edge between its red and blue panels, read back from the screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Flat panels: a tighter match than the shared default.
constexpr int kPanelTolerance = 6;

TEST(DemoGridEffects, FadeEndsOnPanelsBentByWaves)
{
    const demotest::ClientRun run =
        demotest::runScript("demo-grid", demotest::showEntryScript("lua.demo.grid_effects"), 120);
    demotest::expectCleanRun(run);
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 1136);
    auto at = [&](int x, int yUp) { return picture.pixel(x, picture.height - 1 - yUp); };
    EXPECT_TRUE(demotest::near(at(40, 600), 200, 60, 60, kPanelTolerance)) << "the red panel, after the fade";
    EXPECT_TRUE(demotest::near(at(600, 600), 60, 120, 220, kPanelTolerance)) << "the blue panel";
    // Straight panels would give one colour down each of these columns.
    for (int x : {300, 340}) {
        int red = 0, blue = 0;
        for (int y = 200; y < 900; y += 10) {
            red += demotest::near(at(x, y), 200, 60, 60, kPanelTolerance);
            blue += demotest::near(at(x, y), 60, 120, 220, kPanelTolerance);
        }
        EXPECT_GT(red, 0) << x;
        EXPECT_GT(blue, 0) << x;
    }
}

} // namespace
