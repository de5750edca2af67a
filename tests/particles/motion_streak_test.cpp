// CCMotionStreak: point capacity and spacing, ageing, the head feeding, colours, and a ribbon
// read back from the frame behind a head moving right.
#include <gtest/gtest.h>

#include "engine/render/CCMotionStreak.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/particles/ParticleTestSupport.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// The white texture makes the drawn colour come from the streak's tint alone.
class MotionStreakTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        white = particletest::whiteTexture("streak");
        ASSERT_NE(white, nullptr);
    }

    CCMotionStreak* streak(float fade, float minSeg, float stroke)
    {
        CCMotionStreak* s = CCMotionStreak::create(fade, minSeg, stroke, ccc3(255, 255, 255), white);
        EXPECT_NE(s, nullptr);
        return s;
    }

    CCTexture2D* white = nullptr;
};

TEST_F(MotionStreakTest, CapacityAndMinimumSegment)
{
    // A negative minimum segment gives 16 as its square, while an explicit 3 gives 9.
    CCMotionStreak* s = streak(0.5f, -1, 20);
    EXPECT_EQ(s->getMaxPoints(), 32u);
    EXPECT_EQ(s->getMinSegmentSquared(), 16.f);
    // Right after create, fast mode is on and no starting position has been taken.
    EXPECT_TRUE(s->isFastMode());
    EXPECT_FALSE(s->isStartingPositionInitialized());
    EXPECT_EQ(streak(1, 3, 10)->getMinSegmentSquared(), 9.f);
}

TEST_F(MotionStreakTest, AMovingHeadFillsTheSlotsAndNoMore)
{
    CCMotionStreak* s = streak(0.5f, 1, 4);
    s->update(0.f);
    EXPECT_EQ(s->getPointCount(), 0u) << "nothing before the first position";
    // 40 positions 5 apart, each past the minimum segment of 1, would add 40 points; the count
    // stops at the 32 slots.
    for (int i = 0; i < 40; ++i) {
        s->setPosition(CCPoint(float(i * 5), 0));
        s->update(0.f);
    }
    EXPECT_EQ(s->getPointCount(), 32u);
    EXPECT_EQ(s->positionRef().x, 0.f) << "the node itself stays put";
}

TEST_F(MotionStreakTest, AStandingHeadAddsOnePointThatFadesAway)
{
    CCMotionStreak* s = streak(0.5f, 1, 4);
    s->setPosition(CCPoint(10, 10));
    // 5 × 0.05 = 0.25 s is under the 0.5 s fade, and the unmoving head adds no points after the
    // first.
    for (int i = 0; i < 5; ++i)
        s->update(0.05f);
    EXPECT_EQ(s->getPointCount(), 1u);
    // The old point expires; the standing head comes back as a fresh single point, which
    // draws nothing.
    s->update(0.3f);
    EXPECT_EQ(s->getPointCount(), 1u);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    // Draw calls are counted through g_uNumberOfDraws; a single point issues none.
    s->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
}

TEST_F(MotionStreakTest, OpacityBelongsToThePointAges)
{
    CCMotionStreak* s = streak(1, 1, 4);
    // The opacity setters are ignored: opacity stays 0 and opacity-modify-RGB stays off.
    s->setOpacity(100);
    EXPECT_EQ(s->getOpacity(), 0);
    s->setOpacityModifyRGB(true);
    EXPECT_FALSE(s->isOpacityModifyRGB());
}

TEST_F(MotionStreakTest, BadFadeTimesAreRefused)
{
    // Zero, negative and huge fade times all make create return null.
    for (float fade : {0.f, -1.f, 1e9f})
        EXPECT_EQ(CCMotionStreak::create(fade, 1, 4, ccc3(255, 255, 255), white), nullptr) << fade;
}

TEST_F(MotionStreakTest, TheRibbonIsDrawnBehindTheHeadOnly)
{
    CCMotionStreak* s = streak(2, 1, 8);
    // Blending {1, 0} replaces the frame with the source, so the pixels read back are exactly the
    // tint.
    s->setBlendFunc(ccBlendFunc{1, 0});
    s->tintWithColor(ccc3(0, 255, 0));
    const unsigned int drawsBefore = g_uNumberOfDraws;
    s->setPosition(CCPoint(4, 32));
    s->update(1.f / 60);
    s->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore) << "one point draws nothing";

    // The head moves from 8 to 36 in steps of 4 along y = 32, with a stroke of 8, half of it on
    // each side.
    for (int x = 8; x <= 36; x += 4) {
        s->setPosition(CCPoint(float(x), 32));
        s->update(1.f / 60);
    }
    s->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    // (20, 32) and (30, 30) lie inside the ribbon. (50, 32) is past the head, and (20, 45) is 13
    // above the centre line, outside the half width of 4.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 32), 0, 255, 0, 20);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(30, 30), 0, 255, 0, 20);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(50, 32), 0, 0, 0, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 45), 0, 0, 0, 2);
}

} // namespace
