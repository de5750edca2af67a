// The drawing primitives: the vertices of circles and curves, the colour and point-size
// state, and lines and fills drawn on the window.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/CCPointArray.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/runtime/CCDirector.h"
#include "tests/rendernodes/RenderNodesSupport.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;

namespace {

// Adds only a TearDown that resets the drawing colour.
class DrawingPrimitivesTest : public rendertest::WindowTest
{
  protected:
    void TearDown() override
    {
        // The drawing colour set by ccDrawColor4F/4B persists between calls. Resetting it to
        // opaque white keeps one test's colour out of the next.
        ccDrawColor4F(1, 1, 1, 1);
        rendertest::WindowTest::TearDown();
    }
};

void expectPoints(const std::vector<CCPoint>& actual, const std::vector<CCPoint>& expected)
{
    // ASSERT here ends only this helper, not the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4) << i;
    }
}

TEST_F(DrawingPrimitivesTest, CircleAndCurveVertices)
{
    const std::vector<CCPoint> ring = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    // Four segments give 5 points, because the first point is repeated at the end to close the
    // ring.
    expectPoints(ccCircleVertices(CCPointZero, 10, 0, 4, false, 1, 1), ring);
    std::vector<CCPoint> spoke = ring;
    spoke.push_back(CCPointZero);
    // Passing true appends the centre after the ring.
    expectPoints(ccCircleVertices(CCPointZero, 10, 0, 4, true, 1, 1), spoke);
    // Scaling x by 2 doubles the radius to 20 about (1, 1), giving x values of 21 and -19.
    expectPoints(ccCircleVertices(CCPoint(1, 1), 10, 0, 2, false, 2, 1), {{21, 1}, {-19, 1}, {21, 1}});
    // Zero segments give no vertices at all.
    EXPECT_TRUE(ccCircleVertices(CCPointZero, 10, 0, 0, false, 1, 1).empty());

    // One segment gives only the two end points.
    expectPoints(ccQuadBezierVertices(CCPoint(0, 0), CCPoint(50, 80), CCPoint(100, 0), 1), {{0, 0}, {100, 0}});
    // At t = 0.5: x = 0.25·0 + 0.5·50 + 0.25·100 = 50, and y = 0.5·80 = 40.
    expectPoints(ccQuadBezierVertices(CCPoint(0, 0), CCPoint(50, 80), CCPoint(100, 0), 2),
                 {{0, 0}, {50, 40}, {100, 0}});
    // At t = 0.5: x = 0.375·100 + 0.125·100 = 50, and y = 0.375·100 + 0.375·100 = 75.
    expectPoints(ccCubicBezierVertices(CCPoint(0, 0), CCPoint(0, 100), CCPoint(100, 100), CCPoint(100, 0), 2),
                 {{0, 0}, {50, 75}, {100, 0}});
}

TEST_F(DrawingPrimitivesTest, CatmullRomThroughTwoPointsReadsTheLastPointAround)
{
    CCPointArray* points = CCPointArray::create(2);
    points->addControlPoint(CCPoint(0, 0));
    points->addControlPoint(CCPoint(100, 0));
    // Four segments over the curve give 5 points.
    const std::vector<CCPoint> curve = ccCardinalSplineVertices(*points, 0.5f, 4);
    ASSERT_EQ(curve.size(), 5u);
    expectPoints({curve.front(), curve.back()}, {{0, 0}, {100, 0}});
    // The first half uses B, A, B, B: at its middle the curve bends behind A's tangent.
    const CCPoint expected = ccCardinalSplinePoint(CCPoint(100, 0), CCPoint(0, 0), CCPoint(100, 0),
                                                   CCPoint(100, 0), 0.5f, 0.5f);
    expectPoints({curve[1]}, {expected});

    CCPointArray* one = CCPointArray::create(1);
    one->addControlPoint(CCPoint(5, 5));
    // Fewer than two control points give no vertices.
    EXPECT_TRUE(ccCardinalSplineVertices(*one, 0.5f, 4).empty());
    EXPECT_TRUE(ccCardinalSplineVertices(*CCPointArray::create(0), 0.5f, 4).empty());
    ccDrawCatmullRom(nullptr, 4);  // refused without drawing
}

TEST_F(DrawingPrimitivesTest, ColourAndPointSizeState)
{
    ccDrawColor4B(255, 0, 0, 128);
    const ccColor4F c = ccDrawCurrentColor();
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    // The byte 128 becomes 128 / 255 ≈ 0.50196.
    EXPECT_NEAR(c.a, 0.50196f, 1e-5);

    CCDirector* director = CCDirector::sharedDirector();
    const float scale = director->getContentScaleFactor();
    director->setContentScaleFactor(2);
    ccPointSize(2);
    // The point size is multiplied by the content scale factor: 2 × 2 = 4.
    EXPECT_FLOAT_EQ(ccDrawCurrentPointSize(), 4);
    // Restores the scale and the point size, which are shared by the tests that follow.
    director->setContentScaleFactor(scale);
    ccPointSize(1);
}

TEST_F(DrawingPrimitivesTest, LinesFillsAndPointsReachTheWindow)
{
    const unsigned int draws = g_uNumberOfDraws;
    ccDrawColor4F(0, 1, 0, 1);
    // A y of 20.5 centres the line on pixel row 20, while row 24 stays clear.
    ccDrawLine(CCPoint(10, 20.5f), CCPoint(100, 20.5f));
    EXPECT_TRUE(isColour(pixelAt(50, 20), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt(50, 24), 0, 0, 0));

    ccDrawSolidRect(CCPoint(60, 60), CCPoint(80, 70), ccColor4F{0, 0, 1, 1});
    EXPECT_TRUE(isColour(pixelAt(70, 65), 0, 0, 255));
    EXPECT_TRUE(isColour(pixelAt(85, 65), 0, 0, 0));

    // The half-pixel corners put the outline on column 10. The interior at (20, 100) stays
    // unfilled.
    ccDrawRect(CCPoint(10.5f, 90.5f), CCPoint(30.5f, 110.5f));
    EXPECT_TRUE(isColour(pixelAt(10, 100), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt(20, 100), 0, 0, 0));

    ccDrawColor4F(1, 0, 0, 1);
    ccPointSize(3);
    ccDrawPoint(CCPoint(115.5f, 115.5f));
    ccPointSize(1);
    EXPECT_TRUE(isColour(pixelAt(116, 116), 255, 0, 0));
    // Each ccDraw call above is counted as a draw call, and the rectangle outline counts as four.
    EXPECT_EQ(g_uNumberOfDraws, draws + 7);  // line, fill, four rectangle sides, point

    // After the program is given back the next call fetches it again.
    ccDrawReleaseShader();
    ccDrawColor4F(1, 1, 0, 1);
    ccDrawCircle(CCPoint(64, 40), 5, 0, 16, false);
    EXPECT_EQ(g_uNumberOfDraws, draws + 8);
    // The circle's rightmost point is at x = 69. Either 69 or 68, within a tolerance of 60, is
    // accepted, to allow for rasterisation of the 16-segment outline.
    EXPECT_TRUE(isColour(pixelAt(69, 40), 255, 255, 0, 60) || isColour(pixelAt(68, 40), 255, 255, 0, 60));
}

} // namespace
