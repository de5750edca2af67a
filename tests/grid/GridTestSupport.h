// Helpers of the grid and transition tests: a 480 x 320 window attached to the director with
// the 2-D projection (one point is one pixel, (0, 0) at the bottom left), pixel read-back, and
// a fixture that clears the frame and drains the pool after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/DirectorWindow.h"

namespace gridtest {

using testsupport::isColour;
using testsupport::solidSprite;

constexpr int kWide = 480;
constexpr int kHigh = 320;

std::vector<uint8_t> pixelAt(int x, int y);
// Clears the window to opaque black.
void clearWindow();

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace gridtest
