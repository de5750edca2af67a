// The demo's game-labels entry: the stroked title shows its white fill inside a red outline
// and the number label shows its yellow digits, read back from the client's last frame.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/TestSupport.h"

namespace {

// Pixels of the screenshot rectangle [x0, x1) x [y0, y1) (top-left origin) that match.
int countPixels(const testsupport::Screenshot& picture, int x0, int y0, int x1, int y1,
                const std::function<bool(const std::vector<uint8_t>&)>& match)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += match(picture.pixel(x, y));
    return n;
}

TEST(DemoGameLabels, StrokedTitleAndNumberLabelAreDrawn)
{
    const demotest::ClientRun run =
        demotest::runScript("demo-game-labels", demotest::showEntryScript("lua.demo.game_labels"), 30);
    demotest::expectCleanRun(run);
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    ASSERT_EQ(picture.height, 1136);
    // The 640 x 960 design sits 88 pixels below the top: design y maps to 1048 - y.
    const auto red = [](const std::vector<uint8_t>& p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; };
    const auto white = [](const std::vector<uint8_t>& p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    const auto yellow = [](const std::vector<uint8_t>& p) { return p[0] > 200 && p[1] > 180 && p[2] < 80; };
    const auto backdrop = [](const std::vector<uint8_t>& p) { return p[0] == 20 && p[1] == 40 && p[2] == 70; };

    // The title around design (320, 672).
    EXPECT_GT(countPixels(picture, 120, 1048 - 730, 520, 1048 - 614, red), 100) << "the outline";
    EXPECT_GT(countPixels(picture, 120, 1048 - 730, 520, 1048 - 614, white), 100) << "the fill";
    EXPECT_EQ(countPixels(picture, 0, 1048 - 730, 100, 1048 - 614, red), 0) << "nothing far left of it";

    // "2024" from the digit strip, five times its size, from design (170, 384).
    EXPECT_GT(countPixels(picture, 170, 1048 - 484, 410, 1048 - 384, yellow), 1000) << "the digits";
    EXPECT_TRUE(backdrop(picture.pixel(5, 1048 - 400))) << "the backdrop beside them";
}

} // namespace
