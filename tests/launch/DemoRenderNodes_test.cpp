// The demo's render-nodes scene run headless: the health bar filled to 75 %, the panel
// clipped to a diamond and the draw node's disc, read back from the screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Flat fills: a tighter match than the shared default.
constexpr int kNodeTolerance = 6;

TEST(DemoRenderNodes, BarClippedPanelAndDiscDraw)
{
    const demotest::ClientRun run =
        demotest::runScript("demo-render-nodes", demotest::showEntryScript("lua.demo.render_nodes"), 120);
    demotest::expectCleanRun(run);
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 1136);
    auto at = [&](int x, int yUp) { return picture.pixel(x, picture.height - 1 - yUp); };
    const int barY = 852;  // 0.75 of the height; the bar spans x 120 … 520
    EXPECT_TRUE(demotest::near(at(130, barY), 60, 200, 90, kNodeTolerance)) << "the bar's start";
    EXPECT_TRUE(demotest::near(at(410, barY), 60, 200, 90, kNodeTolerance)) << "just below 75 %";
    EXPECT_TRUE(demotest::near(at(440, barY), 30, 30, 44, kNodeTolerance)) << "beyond 75 %: background";

    const int clipY = 488;  // 0.43 of the height: the diamond's centre
    EXPECT_TRUE(demotest::near(at(320, clipY), 220, 40, 40, kNodeTolerance)) << "inside the diamond";
    EXPECT_TRUE(demotest::near(at(320 - 160, clipY - 160), 30, 30, 44, kNodeTolerance)) << "the panel's corner, outside the diamond";
    EXPECT_TRUE(demotest::near(at(320 - 160, clipY), 220, 40, 40, kNodeTolerance)) << "near the diamond's left tip";

    const int discY = 250;  // 0.22 of the height
    EXPECT_TRUE(demotest::near(at(160, discY), 255, 229, 51, kNodeTolerance)) << "the disc's centre";
    EXPECT_TRUE(demotest::near(at(160 - 45, discY - 45), 30, 30, 44, kNodeTolerance)) << "the dot's square corner stays clear";
}

} // namespace
