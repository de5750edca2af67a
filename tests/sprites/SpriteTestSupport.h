// Helpers of the sprite and layer tests: a headless GL surface with a pixel projection,
// read-back, small image and text files written at test time, and a fixture that drains the
// autorelease pool after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class CCSprite;
struct ccColor3B;
} // namespace engine

namespace spritetest {

constexpr int kSurfaceSize = 64;

// The shared 64 x 64 surface made current, cleared to opaque black, with a projection that maps
// one unit to one pixel, (0, 0) at the bottom left. False (and a test failure) without GL ES.
bool prepareSurface();

// An autoreleased solid sprite of w x h units centred on (x, y), on the shared white texture.
engine::CCSprite* solidSprite(float x, float y, float w, float h, const engine::ccColor3B& colour);

// RGBA of one pixel, (0, 0) at the bottom left.
std::vector<uint8_t> pixelAt(int x, int y);
// The whole surface, RGBA rows from the bottom.
std::vector<uint8_t> allPixels();

// Writes a PNG of the given RGBA pixels (top row first); fails the test when it cannot.
void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
void writeText(const std::string& path, const std::string& text);

// A property list whose root dictionary holds the given XML body.
std::string plist(const std::string& body);

// Drains the pool after each test so that autoreleased objects die between tests.
class PoolTest : public ::testing::Test
{
  protected:
    void TearDown() override;
};

} // namespace spritetest

// Compares a pixel with an expected RGB within a tolerance.
#define EXPECT_PIXEL_NEAR(pixel, r, g, b, tolerance)                                                                   \
    do {                                                                                                               \
        const std::vector<uint8_t> px__ = (pixel);                                                                     \
        ASSERT_EQ(px__.size(), 4u);                                                                                    \
        EXPECT_NEAR(px__[0], (r), (tolerance));                                                                        \
        EXPECT_NEAR(px__[1], (g), (tolerance));                                                                        \
        EXPECT_NEAR(px__[2], (b), (tolerance));                                                                        \
    } while (0)
