// Fitting the device's screen into a display's usable area.
#include <gtest/gtest.h>

#include "host/WindowFit.h"

namespace {

TEST(WindowFit, ScalesDownOnlyWhatDoesNotFitAndKeepsTheProportions)
{
    const struct
    {
        host::PixelSize wanted, available, expected;
    } cases[] = {
        {{640, 1136}, {1920, 1200}, {640, 1136}}, // fits: unchanged
        {{640, 1136}, {640, 1136}, {640, 1136}},  // exactly the usable area
        {{640, 1136}, {800, 568}, {320, 568}},    // too tall: height limits
        {{1536, 2048}, {768, 2048}, {768, 1024}}, // too wide: width limits
        {{640, 1136}, {300, 200}, {112, 200}},    // a small fake display, rounded down
        {{640, 1136}, {800, 591}, {332, 591}},    // the limiting side gets every pixel there is
        {{750, 1334}, {101, 1334}, {101, 179}},
        {{640, 1136}, {0, 0}, {640, 1136}}, // display size unknown
        {{640, 1136}, {1, 1}, {1, 1}},      // never below a pixel a side
    };
    for (const auto& c : cases) {
        const host::PixelSize fitted = host::fitInside(c.wanted, c.available);
        EXPECT_EQ(fitted.width, c.expected.width) << c.available.width << "x" << c.available.height;
        EXPECT_EQ(fitted.height, c.expected.height) << c.available.width << "x" << c.available.height;
    }
}

} // namespace
