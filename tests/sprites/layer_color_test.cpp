// CCLayerColor and CCLayerGradient: corner colours and vertices, gradients along vectors, and
// what they draw read back from GL.
#include <gtest/gtest.h>

#include "engine/render/CCLayerColor.h"
#include "engine/runtime/CCDirector.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;

namespace {

class LayerColorTest : public spritetest::PoolTest
{
  protected:
    // The layers here draw through GL, so every test needs the prepared surface.
    void SetUp() override { ASSERT_TRUE(spritetest::prepareSurface()); }
};

// The corners are float colours converted from bytes, such as 128 / 255, so they are compared
// within a tolerance.
void expectCorner(const ccColor4F& c, float r, float g, float b, float a)
{
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_NEAR(c.a, a, 1e-4f);
}

TEST_F(LayerColorTest, HalfTransparentRedOverBlack)
{
    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 128), 64, 64);
    ASSERT_NE(layer, nullptr);
    for (int k = 0; k < 4; ++k)
        expectCorner(layer->getSquareColors()[k], 1, 0, 0, 128 / 255.f);
    EXPECT_EQ(layer->getBlendFunc().src, 0x0302u);
    EXPECT_EQ(layer->getBlendFunc().dst, 0x0303u);

    // One visit of a single layer adds exactly one draw to the global draw counter.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    layer->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    // Half-transparent red blended over opaque black gives about 128 red. The 64 x 64 layer covers
    // the whole surface, so opposite corners match.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(10, 10), 128, 0, 0, 1);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(60, 60), 128, 0, 0, 1);
}

TEST_F(LayerColorTest, DefaultsAndSizeChanges)
{
    CCLayerColor* layer = CCLayerColor::create();
    ASSERT_NE(layer, nullptr);
    // A layer made with no arguments is transparent black and takes the window size.
    expectCorner(layer->getSquareColors()[3], 0, 0, 0, 0);
    EXPECT_TRUE(layer->getContentSize().equals(CCDirector::sharedDirector()->getWinSize()));

    // changeWidth keeps the height of 40. The vertices run bottom-left, bottom-right, top-left,
    // top-right.
    layer->changeWidthAndHeight(50, 40);
    layer->changeWidth(100);
    const ccVertex2F* v = layer->getSquareVertices();
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[0].y, 0);
    EXPECT_FLOAT_EQ(v[1].x, 100);
    EXPECT_FLOAT_EQ(v[1].y, 0);
    EXPECT_FLOAT_EQ(v[2].x, 0);
    EXPECT_FLOAT_EQ(v[2].y, 40);
    EXPECT_FLOAT_EQ(v[3].x, 100);
    EXPECT_FLOAT_EQ(v[3].y, 40);
}

TEST_F(LayerColorTest, WhiteToBlackGradientDrawsWhiteTopBlackBottom)
{
    // With the default vector the start colour (white) lands on the top corners and the end colour
    // (black) on the bottom ones.
    CCLayerGradient* gradient = CCLayerGradient::create(ccc4(255, 255, 255, 255), ccc4(0, 0, 0, 255));
    ASSERT_NE(gradient, nullptr);
    gradient->setContentSize(CCSize(64, 64));
    const ccColor4F* c = gradient->getSquareColors();
    expectCorner(c[0], 0, 0, 0, 1); // bottom-left
    expectCorner(c[1], 0, 0, 0, 1); // bottom-right
    expectCorner(c[2], 1, 1, 1, 1); // top-left
    expectCorner(c[3], 1, 1, 1, 1); // top-right

    gradient->visit();
    const std::vector<uint8_t> top = spritetest::pixelAt(32, 63);
    const std::vector<uint8_t> bottom = spritetest::pixelAt(32, 0);
    EXPECT_GE(top[0], 250);
    EXPECT_LE(bottom[0], 5);
    // The middle row is about halfway between the ends, so a tolerance of 4 is allowed around 128.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 32), 128, 128, 128, 4);
}

TEST_F(LayerColorTest, GradientCornersAlongVectors)
{
    struct Case
    {
        CCPoint vector;
        bool compressed;
        float t[4]; // share of the start colour: bl, br, tl, tr
    };
    // On the diagonal (1, 1), compressed and uncompressed interpolation give the same shares. A
    // zero vector gives the start colour at every corner.
    const Case cases[] = {
        {CCPoint(1, 1), true, {1.f, 0.5f, 0.5f, 0.f}},
        {CCPoint(1, 1), false, {1.f, 0.5f, 0.5f, 0.f}},
        {CCPoint(1, 0), false, {0.8536f, 0.1464f, 0.8536f, 0.1464f}},
        {CCPoint(0, -1), false, {0.1464f, 0.1464f, 0.8536f, 0.8536f}},
        {CCPoint(0, 0), true, {1.f, 1.f, 1.f, 1.f}},
    };
    for (const Case& c : cases) {
        CCLayerGradient* gradient = CCLayerGradient::create(ccc4(255, 255, 255, 255), ccc4(0, 0, 0, 255), c.vector);
        gradient->setCompressedInterpolation(c.compressed);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(gradient->getSquareColors()[k].r, c.t[k], 1e-3f)
                << c.vector.x << "," << c.vector.y << " corner " << k;
    }

    // The layer's opacity scales both ends.
    CCLayerGradient* faded = CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 128));
    // The layer's opacity multiplies both ends, so 0 clears the alpha at every corner.
    faded->setOpacity(0);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(faded->getSquareColors()[k].a, 0.f);
    faded->setOpacity(255);
    // Bottom-left carries the end colour, whose alpha 128 gives 128 / 255 at full opacity.
    EXPECT_NEAR(faded->getSquareColors()[0].a, 128 / 255.f, 1e-4f);
    faded->setEndColor(ccc3(0, 255, 0));
    // Changing the end colour updates the corners at once: bottom-left turns fully green.
    EXPECT_NEAR(faded->getSquareColors()[0].g, 1.f, 1e-4f);
}

} // namespace
