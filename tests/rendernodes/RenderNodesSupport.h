// Helpers of the render-node tests: a 128 x 128 window attached to the director (design
// size = frame size, 2-D projection, so one unit is one pixel with (0, 0) at the bottom left),
// pixel read-back, and a fixture that clears the frame and drains the pool after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/DirectorWindow.h"

namespace rendertest {

using testsupport::isColour;
using testsupport::solidSprite;

constexpr int kWindow = 128;

// RGBA of one window pixel, (0, 0) at the bottom left.
std::vector<uint8_t> pixelAt(int x, int y);

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace rendertest
