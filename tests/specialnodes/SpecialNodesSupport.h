// Helpers of the special-node tests: a 128 x 128 window attached to the director (design
// size = frame size, 2-D projection, so one unit is one pixel with (0, 0) at the bottom left),
// pixel read-back, and a fixture that clears the frame and drains the pool after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/ccTypes.h"

namespace engine {
class CCSprite;
}

namespace specialtest {

constexpr int kWindow = 128;

// RGBA of one window pixel, (0, 0) at the bottom left.
std::vector<uint8_t> pixelAt(int x, int y);
bool isColour(const std::vector<uint8_t>& pixel, uint8_t r, uint8_t g, uint8_t b, int tolerance = 2);

// An autoreleased sprite of w x h units on the shared white texture, centred on (x, y).
engine::CCSprite* solidSprite(float x, float y, float w, float h, const engine::ccColor3B& colour);

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace specialtest
