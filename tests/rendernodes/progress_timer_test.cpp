// CCProgressTimer and the progress actions: percentage clamping, the radial fan's entries,
// the bar's visible rectangle read back from GL, and how vertex data is discarded.
#include <gtest/gtest.h>

#include "engine/actions/CCActionProgressTimer.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "tests/rendernodes/RenderNodesSupport.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;

namespace {

// Adds redTimer() to rendertest::WindowTest.
class ProgressTimerTest : public rendertest::WindowTest
{
  protected:
    // A timer over a 40 x 20 red sprite whose quad spans (0, 0) … (40, 20) in its space.
    CCProgressTimer* redTimer()
    {
        CCProgressTimer* timer =
            CCProgressTimer::create(rendertest::solidSprite(0, 0, 40, 20, ccColor3B{255, 0, 0}));
        // With its 40 × 20 content at (64, 64), the sprite covers (44, 54) … (84, 74) in the
        // window.
        timer->setPosition(CCPoint(64, 64));
        return timer;
    }
};

TEST_F(ProgressTimerTest, PercentageIsClampedAndRefusesNullSprites)
{
    CCProgressTimer* timer = redTimer();
    EXPECT_EQ(CCProgressTimer::create(nullptr), nullptr);
    const struct {
        float given, stored;
    } cases[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}};
    for (const auto& c : cases) {
        timer->setPercentage(c.given);
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.stored) << c.given;
    }
    timer->setSprite(nullptr);
    // A null sprite is ignored, and the timer keeps its sprite and its size.
    EXPECT_NE(timer->getSprite(), nullptr);
    EXPECT_TRUE(timer->getContentSize().equals(CCSize(40, 20)));
    EXPECT_EQ(timer->getType(), kCCProgressTimerTypeRadial);
    timer->setType(static_cast<CCProgressTimerType>(7));
    EXPECT_EQ(timer->getType(), kCCProgressTimerTypeRadial) << "an unknown type is refused";
    EXPECT_TRUE(timer->getMidpoint().equals(CCPoint(0.5f, 0.5f)));
    timer->setMidpoint(CCPoint(3, -1));
    // Each axis of the midpoint is clamped into [0, 1], so (3, -1) becomes (1, 0).
    EXPECT_TRUE(timer->getMidpoint().equals(CCPoint(1, 0)));
}

TEST_F(ProgressTimerTest, RadialFanEntries)
{
    CCProgressTimer* timer = redTimer();
    timer->setPercentage(1);
    // Setting 1 first makes 0 a real change, so the vertices are rebuilt. An unchanged value
    // rebuilds nothing.
    timer->setPercentage(0);
    ASSERT_EQ(timer->getVertexData().size(), 3u);
    for (int i = 1; i < 3; ++i) {
        // At 0% the sweep has no width: both entries after the midpoint sit at the top middle,
        // (20, 20) in the sprite's space.
        EXPECT_FLOAT_EQ(timer->getVertexData()[i].vertices.x, 20);  // top middle
        EXPECT_FLOAT_EQ(timer->getVertexData()[i].vertices.y, 20);
    }

    timer->setPercentage(25);
    const std::vector<ccV2F_C4B_T2F>& fan = timer->getVertexData();
    ASSERT_EQ(fan.size(), 4u);
    // A quarter turn from the top middle passes the top-right corner and ends at the middle of the
    // right edge, (40, 10).
    const float expected[4][2] = {{20, 10}, {20, 20}, {40, 20}, {40, 10}};  // midpoint, top, corner, hit (1, 0.5)
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(fan[i].vertices.x, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(fan[i].vertices.y, expected[i][1], 1e-4) << i;
        // Vertex colours come from the red sprite.
        EXPECT_EQ(fan[i].colors.r, 255);
    }
    timer->setPercentage(100);
    // A full turn gives 7 entries.
    EXPECT_EQ(timer->getVertexData().size(), 7u);
}

TEST_F(ProgressTimerTest, RadialQuarterDrawsTheTopRightQuarter)
{
    CCProgressTimer* timer = redTimer();
    timer->setPercentage(25);
    timer->visit();
    // The sprite spans (44, 54) … (84, 74); the slice covers its top-right quarter.
    EXPECT_TRUE(isColour(pixelAt(80, 70), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(48, 70), 0, 0, 0));
    // (48, 70) is top-left and (80, 58) is bottom-right; both stay empty.
    EXPECT_TRUE(isColour(pixelAt(80, 58), 0, 0, 0));
}

TEST_F(ProgressTimerTest, BarFromTheLeftDrawsExactlyTheLeftHalf)
{
    CCProgressTimer* timer = redTimer();
    timer->setType(kCCProgressTimerTypeBar);
    // A change rate of (1, 0) grows the bar along x only, and a midpoint x of 0 grows it from the
    // left.
    timer->setBarChangeRate(CCPoint(1, 0));
    timer->setMidpoint(CCPoint(0, 0.5f));
    timer->setPercentage(50);
    const unsigned int draws = g_uNumberOfDraws;
    timer->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    // 50% of the width of 40 is 20, so window columns 44…63 are red and 64 onward stays empty.
    for (int x = 44; x < 64; ++x)
        EXPECT_TRUE(isColour(pixelAt(x, 64), 255, 0, 0)) << x;
    for (int x = 64; x < 86; ++x)
        EXPECT_TRUE(isColour(pixelAt(x, 64), 0, 0, 0)) << x;
    // The full height is kept because y has no change rate: rows 54 and 73 are red, and row 75
    // lies above the sprite.
    EXPECT_TRUE(isColour(pixelAt(50, 54), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(50, 73), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(50, 75), 0, 0, 0));
}

TEST_F(ProgressTimerTest, BarFromTheRightAndReversedBar)
{
    CCProgressTimer* timer = redTimer();
    timer->setType(kCCProgressTimerTypeBar);
    timer->setBarChangeRate(CCPoint(1, 0));
    timer->setMidpoint(CCPoint(1, 0.5f));
    timer->setPercentage(30);
    ASSERT_EQ(timer->getVertexData().size(), 4u);
    // Anchored at the right, a 30% bar is 12 wide and starts at 40 − 12 = 28.
    EXPECT_NEAR(timer->getVertexData()[0].vertices.x, 28, 1e-4);  // 0.7 of 40
    EXPECT_NEAR(timer->getVertexData()[3].vertices.x, 40, 1e-4);

    // Reversed: the outside of the bar, as two strips.
    timer->setReverseProgress(true);
    // Turning on reverse progress discards the vertex data until the percentage next changes.
    EXPECT_TRUE(timer->getVertexData().empty());
    timer->setPercentage(50);
    // Two strips of 4 entries each, drawn with one call per strip.
    ASSERT_EQ(timer->getVertexData().size(), 8u);
    const unsigned int draws = g_uNumberOfDraws;
    timer->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 2);
    // With the bar anchored at the right, the reversed half lies on the left, so (50, 64) is red
    // and (80, 64) is empty.
    EXPECT_TRUE(isColour(pixelAt(50, 64), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(80, 64), 0, 0, 0));
}

TEST_F(ProgressTimerTest, TypeChangeDrawsNothingUntilThePercentageChanges)
{
    CCProgressTimer* timer = redTimer();
    timer->setPercentage(60);
    timer->setType(kCCProgressTimerTypeBar);
    const unsigned int draws = g_uNumberOfDraws;
    timer->visit();
    // The type change discarded the vertices, so visit() issues no draw call.
    EXPECT_EQ(g_uNumberOfDraws, draws);
    timer->setPercentage(60);  // unchanged: nothing rebuilt
    EXPECT_TRUE(timer->getVertexData().empty());
    timer->setPercentage(61);
    // A changed percentage builds the 4 corners of a bar.
    EXPECT_EQ(timer->getVertexData().size(), 4u);

    // Colour changes reach the built vertices through the sprite.
    timer->setColor(ccColor3B{0, 255, 0});
    EXPECT_EQ(timer->getVertexData()[0].colors.g, 255);
    EXPECT_EQ(timer->getVertexData()[0].colors.r, 0);
    EXPECT_EQ(timer->getColor().g, 255);
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage)
{
    CCProgressTimer* timer = redTimer();
    timer->setPercentage(100);
    CCProgressTo* to = CCProgressTo::create(1, 40);
    to->startWithTarget(timer);
    to->update(0.5f);
    // A timer at 100 is restarted from 0, so halfway to 40 gives 0 + 0.5·40 = 20.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20) << "a full timer starts again from 0";
    EXPECT_EQ(to->reverse(), nullptr);

    CCProgressFromTo* fromTo = CCProgressFromTo::create(2, 10, 90);
    CCActionInterval* back = fromTo->reverse();
    back->startWithTarget(timer);
    back->update(0.25f);
    // The reverse runs from 90 to 10. At a quarter of the way: 90 − 0.25·80 = 70.
    EXPECT_FLOAT_EQ(timer->getPercentage(), 70);
    CCProgressFromTo* copy = static_cast<CCProgressFromTo*>(fromTo->copy());
    copy->startWithTarget(timer);
    // Running the copy to its end reaches the copy's own end value of 90.
    copy->update(1);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 90);
    copy->release();

    // Any other target is left alone.
    CCNode* node = CCNode::create();
    to->startWithTarget(node);
    // A target that is not a timer has no percentage to drive, and the update must leave it
    // untouched.
    to->update(1);
}

} // namespace
