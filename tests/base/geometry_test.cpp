// Geometry records, text forms, affine transforms, point helpers, colours, powers of two.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/ccTypes.h"
#include "engine/base/ccUtils.h"
#include "engine/render/ccVertexTypes.h"

using namespace engine;

namespace {
// EXPECT_FLOAT_EQ allows a few units in the last place per coordinate, and the label tells which
// case failed.
void expectPoint(const CCPoint& expected, const CCPoint& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
}
} // namespace

TEST(Geometry, RecordsHaveTheirGlLayout)
{
    // The sizes match members packed with no padding: two floats for a point or a size, four for a
    // rect, six for a transform, one byte per channel for the byte colours and four floats for
    // ccColor4F.
    static_assert(sizeof(CCPoint) == 8 && sizeof(CCSize) == 8 && sizeof(CCRect) == 16);
    static_assert(sizeof(CCAffineTransform) == 24 && sizeof(ccColor3B) == 3 && sizeof(ccColor4B) == 4);
    static_assert(sizeof(ccColor4F) == 16 && sizeof(ccBlendFunc) == 8);
    // Every check here happens at compile time; SUCCEED only records that the test ran.
    SUCCEED();
}

TEST(Geometry, PointParse)
{
    // Each text is paired with the point it should parse to; any text that does not parse gives
    // the zero point.
    struct Case
    {
        const char* text;
        CCPoint expected;
    } cases[] = {
        {"{3.5,-2}", {3.5f, -2}}, {"{1 , 2 }", {1, 2}}, {"{1,2,3}", {0, 0}}, {"{1,}", {0, 0}},
        {"{}", {0, 0}},           {"1,2", {0, 0}},      {nullptr, {0, 0}},   {"", {0, 0}},
        {"{a,b}", {0, 0}},        {"}1,2{", {0, 0}},    {"x{4,5}y", {4, 5}}, {"{{1,2}", {0, 0}},
    };
    // Accepted: spaces around numbers and text outside the braces ("x{4,5}y" gives 4,5). Refused:
    // three parts, a missing part, no braces, reversed braces, an extra opening brace, letters,
    // null and empty text.
    for (const Case& c : cases)
        expectPoint(c.expected, CCPointParseString(c.text), c.text ? c.text : "(null)");
}

TEST(Geometry, SizeAndRectParse)
{
    CCSize size = CCSizeParseString("{64,32}");
    EXPECT_TRUE(size.equals(CCSize(64, 32)));
    // A size needs both parts: "{64}" gives the zero size.
    EXPECT_TRUE(CCSizeParseString("{64}").equals(CCSizeZero));

    EXPECT_TRUE(CCRectParseString("{{0,0},{64,32}}").equals(CCRect(0, 0, 64, 32)));
    EXPECT_TRUE(CCRectParseString("{{-1.5,2},{3,4}}").equals(CCRect(-1.5f, 2, 3, 4)));
    // Refused in turn: a missing closing brace, null, empty text, no comma between the two pairs,
    // three numbers in the origin, and a missing outer opening brace; each gives CCRectZero.
    const char* broken[] = {"{{0,0},{64,32}", nullptr, "", "{{0,0}{64,32}}", "{{0,0,1},{64,32}}", "{0,0},{64,32}}}"};
    for (const char* text : broken)
        EXPECT_TRUE(CCRectParseString(text).equals(CCRectZero)) << (text ? text : "(null)");
}

TEST(Geometry, EqualityIsWithinFloatEpsilon)
{
    // A difference of half of FLT_EPSILON counts as equal, while 0.001 does not.
    EXPECT_TRUE(CCPoint(1, 1).equals(CCPoint(1 + FLT_EPSILON / 2, 1)));
    EXPECT_FALSE(CCPoint(1, 1).equals(CCPoint(1.001f, 1)));
    // The tolerance includes its limit on each axis: differences of exactly 0.5 pass, and 0.6
    // fails.
    EXPECT_TRUE(CCPoint(1, 1).equalsWithin(CCPoint(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(CCPoint(1, 1).equalsWithin(CCPoint(1.6f, 1), 0.5f));
    EXPECT_FALSE(CCSize(1, 2).equals(CCSize(2, 1)));
    CCRect rect;
    // The arguments are x, y, width and height, so midX is 1 + 3/2 = 2.5 and maxY is 2 + 4 = 6.
    rect.setOriginSize(1, 2, 3, 4);
    EXPECT_TRUE(rect.equals(CCRectMake(1, 2, 3, 4)));
    EXPECT_FLOAT_EQ(2.5f, rect.getMidX());
    EXPECT_FLOAT_EQ(6.0f, rect.getMaxY());
}

TEST(Geometry, RectContainmentAndIntersectionIncludeEdges)
{
    CCRect rect(0, 0, 10, 10);
    // Containment includes every edge, so the far corner (10, 10) is inside; 10.01 is not.
    EXPECT_TRUE(rect.containsPoint(CCPoint(10, 10)));
    EXPECT_TRUE(rect.containsPoint(CCPoint(0, 0)));
    EXPECT_FALSE(rect.containsPoint(CCPoint(10.01f, 5)));
    // Rects that only touch at a corner count as intersecting; a gap of 0.5 does not, and a rect
    // spanning y from -6 to -1 misses.
    EXPECT_TRUE(rect.intersectsRect(CCRect(10, 10, 5, 5)));
    EXPECT_FALSE(rect.intersectsRect(CCRect(10.5f, 0, 5, 5)));
    EXPECT_FALSE(rect.intersectsRect(CCRect(0, -6, 5, 5)));
}

TEST(Geometry, NextPowerOfTwo)
{
    // Zero maps to zero, each power of two maps to itself, and 0x80000000, the highest power of
    // two in 32 bits, is kept.
    const std::pair<unsigned int, unsigned int> cases[] = {
        {0, 0}, {1, 1}, {3, 4}, {64, 64}, {65, 128}, {1000, 1024}, {0x80000000u, 0x80000000u}};
    for (auto [in, out] : cases)
        EXPECT_EQ(out, ccNextPowerOfTwo(in)) << in;
}

TEST(Geometry, IntOfCutsTowardsZeroWithinTheIntRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Values are cut toward zero; anything past the int range, infinity included, becomes INT_MAX
    // or INT_MIN, and NaN becomes 0. 2147483520 is the largest float below 2^31 and converts
    // exactly.
    const std::pair<float, int> cases[] = {{2.9f, 2},         {-2.9f, -2},           {1e30f, INT_MAX},
                                           {-1e30f, INT_MIN}, {inf, INT_MAX},        {-inf, INT_MIN},
                                           {2147483520.0f, 2147483520}, {std::nanf(""), 0}};
    for (auto [in, out] : cases)
        EXPECT_EQ(out, ccIntOf(in)) << in;
}

TEST(Geometry, ClampSwapsReversedBounds)
{
    // When the bounds are reversed they are swapped, so (5, 10, 0) clamps 5 into [0, 10] and
    // leaves it as 5.
    EXPECT_FLOAT_EQ(5, clampf(5, 10, 0));
    EXPECT_FLOAT_EQ(0, clampf(-1, 10, 0));
    EXPECT_FLOAT_EQ(10, clampf(11, 0, 10));
    // Each axis is clamped on its own: x of -2 becomes 0 and y of 3 stays.
    expectPoint(CCPoint(0, 3), ccpClamp(CCPoint(-2, 3), CCPoint(0, 0), CCPoint(5, 5)), "ccpClamp");
}

TEST(Geometry, LineIntersection)
{
    // Both outputs start at -1 so that the test can tell they were written.
    float s = -1, t = -1;
    // Collinear segments: coinciding lines, raw numerators 0.
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(2, 0), CCPoint(3, 0), &s, &t));
    EXPECT_EQ(0.0f, s);
    EXPECT_EQ(0.0f, t);
    // Parallel lines that never meet return false, and so does a first segment whose two ends are
    // the same point.
    EXPECT_FALSE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(0, 1), CCPoint(1, 1), &s, &t));
    EXPECT_FALSE(ccpLineIntersect(CCPoint(0, 0), CCPoint(0, 0), CCPoint(0, 1), CCPoint(1, 1), &s, &t));

    // The square's diagonals cross at their midpoints: s is the fraction along the first segment,
    // t along the second, both 0.5.
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0), &s, &t));
    EXPECT_FLOAT_EQ(0.5f, s);
    EXPECT_FLOAT_EQ(0.5f, t);
    expectPoint(CCPoint(1, 1), ccpIntersectPoint(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0)), "X");
    EXPECT_TRUE(ccpSegmentIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0)));
    // The lines meet at (2, 2), but the first segment ends at (1, 1), so the segments do not.
    EXPECT_FALSE(ccpSegmentIntersect(CCPoint(0, 0), CCPoint(1, 1), CCPoint(0, 4), CCPoint(4, 0)));
    // For parallel lines the intersection point comes back as the zero point.
    expectPoint(CCPointZero, ccpIntersectPoint(CCPoint(0, 0), CCPoint(1, 0), CCPoint(0, 1), CCPoint(1, 1)), "parallel");
}

TEST(Geometry, VectorHelpers)
{
    // Normalising the zero vector gives (1, 0), not a division by zero.
    expectPoint(CCPoint(1, 0), ccpNormalize(CCPointZero), "normalize zero");
    expectPoint(CCPoint(0.6f, 0.8f), ccpNormalize(CCPoint(3, 4)), "normalize");
    EXPECT_FLOAT_EQ(5, ccpLength(CCPoint(3, 4)));
    EXPECT_FLOAT_EQ(25, ccpDistanceSQ(CCPoint(1, 1), CCPoint(4, 5)));
    // The cross product is 1 * -2 - 0 * 0 = -2.
    EXPECT_FLOAT_EQ(-2, ccpCross(CCPoint(1, 0), CCPoint(0, -2)));
    // ccpPerp turns (x, y) a quarter turn counterclockwise into (-y, x); ccpRPerp turns it
    // clockwise into (y, -x).
    expectPoint(CCPoint(-2, 1), ccpPerp(CCPoint(1, 2)), "perp");
    expectPoint(CCPoint(2, -1), ccpRPerp(CCPoint(1, 2)), "rperp");
    // The dot product is 10 and the squared length of (5, 0) is 25, so the projection is 10/25 of
    // (5, 0), which is (2, 0).
    expectPoint(CCPoint(2, 0), ccpProject(CCPoint(2, 3), CCPoint(5, 0)), "project");
    // Rotating by the unit vector for 0.7 radians and then unrotating by the same vector gives
    // back the starting point.
    expectPoint(CCPoint(1, 2), ccpUnrotate(ccpRotate(CCPoint(1, 2), ccpForAngle(0.7f)), ccpForAngle(0.7f)), "unrotate");
    expectPoint(CCPoint(2.5f, 5), ccpLerp(CCPoint(0, 0), CCPoint(10, 20), 0.25f), "lerp");
    expectPoint(CCPoint(3, 8), ccpCompMult(CCPoint(1, 2), CCPoint(3, 4)), "compMult");
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI_2), ccpToAngle(CCPoint(0, 3)));
}

TEST(Geometry, AnglesAndRotation)
{
    // The signed angle is positive counterclockwise and negative clockwise.
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI_2), CCPoint(1, 0).signedAngleTo(CCPoint(0, 1)));
    EXPECT_FLOAT_EQ(static_cast<float>(-M_PI_2), ccpAngleSigned(CCPoint(1, 0), CCPoint(0, -1)));
    // A near-zero angle comes back as exactly 0, as does the angle between two vectors that point
    // the same way.
    EXPECT_EQ(0.0f, CCPoint(1, 0).signedAngleTo(CCPoint(1, 1e-9f)));
    EXPECT_EQ(0.0f, ccpAngle(CCPoint(2, 0), CCPoint(5, 0)));
    EXPECT_FLOAT_EQ(static_cast<float>(M_PI), ccpAngle(CCPoint(1, 0), CCPoint(-1, 0)));
    // The offset (1, 0) from the pivot turns to (0, 1), and adding the pivot (1, 1) gives (1, 2);
    // the tolerance allows for rounding in sine and cosine.
    CCPoint rotated = ccpRotateByAngle(CCPoint(2, 1), CCPoint(1, 1), static_cast<float>(M_PI_2));
    EXPECT_NEAR(1, rotated.x, 1e-6);
    EXPECT_NEAR(2, rotated.y, 1e-6);
}

TEST(Geometry, AffineTransforms)
{
    const CCAffineTransform rotate90 = CCAffineTransformRotate(CCAffineTransformIdentity, static_cast<float>(M_PI_2));
    // The result is the bounding box of the turned corners, so a 2 by 1 rect becomes 1 wide and 2
    // high.
    CCRect bounds = CCRectApplyAffineTransform(CCRect(0, 0, 2, 1), rotate90);
    EXPECT_NEAR(1, bounds.size.width, 1e-6);
    EXPECT_NEAR(2, bounds.size.height, 1e-6);

    // The translation is applied in the scaled frame, so the origin moves to (1 * 2, 1 * 3) = (2,
    // 3).
    CCAffineTransform t =
        CCAffineTransformTranslate(CCAffineTransformScale(CCAffineTransformMakeIdentity(), 2, 3), 1, 1);
    expectPoint(CCPoint(2, 3), CCPointApplyAffineTransform(CCPointZero, t), "scale then translate");
    // Sizes take the scale but not the translation.
    CCSize scaled = CCSizeApplyAffineTransform(CCSize(1, 1), t);
    EXPECT_TRUE(scaled.equals(CCSize(2, 3)));

    // t followed by its inverse is the identity.
    CCAffineTransform back = CCAffineTransformConcat(t, CCAffineTransformInvert(t));
    expectPoint(CCPoint(5, -7), CCPointApplyAffineTransform(CCPoint(5, -7), back), "round trip");

    // Concat applies t1 first.
    CCAffineTransform move = CCAffineTransformMake(1, 0, 0, 1, 10, 0);
    CCAffineTransform doubled = CCAffineTransformMake(2, 0, 0, 2, 0, 0);
    // (1, 1) is first moved to (11, 1) and then doubled to (22, 2).
    expectPoint(CCPoint(22, 2), CCPointApplyAffineTransform(CCPoint(1, 1), CCAffineTransformConcat(move, doubled)),
                "concat");
    EXPECT_TRUE(CCAffineTransformEqualToTransform(CCAffineTransformMakeIdentity(), CCAffineTransformIdentity));
    EXPECT_FALSE(CCAffineTransformEqualToTransform(move, doubled));

    // The all-zero matrix has no inverse, and inverting it is not refused: the result holds
    // non-finite values.
    CCAffineTransform singular = CCAffineTransformInvert(CCAffineTransformMake(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(std::isfinite(singular.a));

    float m[16];
    // The 4 by 4 matrix is filled column by column: a and b in the first column, c and d in the
    // second, identity values for z in the third, and tx and ty in the fourth.
    ccAffineToGLMatrix(CCAffineTransformMake(1, 2, 3, 4, 5, 6), m);
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], m[i]) << i;
}

TEST(Geometry, ColourConversions)
{
    // Byte channels are divided by 255, so 51 becomes 0.2, and a colour with no alpha gets alpha
    // 1.
    ccColor4F f = ccc4FFromccc3B(ccc3(255, 0, 51));
    EXPECT_TRUE(ccc4FEqual(ccc4f(1, 0, 0.2f, 1), f));
    EXPECT_TRUE(ccc4FEqual(ccc4f(0, 1, 0.2f, 0), ccc4FFromccc4B(ccc4(0, 255, 51, 0))));
    EXPECT_FALSE(ccc4FEqual(ccc4f(0, 0, 0, 0), ccc4f(0, 0, 0, 1)));
}

TEST(Geometry, PolylineStripStraddlesTheLine)
{
    const CCPoint points[] = {{0, 0}, {10, 0}, {20, 0}, {20, 10}};
    // Two vertices are written for each point, eight for these four points.
    ccVertex2F out[8] = {};
    ccPolylineToStrip(points, 2.0f, out, 0, 4);
    for (int i = 0; i < 4; ++i) {
        const CCPoint a(out[2 * i].x, out[2 * i].y);
        const CCPoint b(out[2 * i + 1].x, out[2 * i + 1].y);
        // Each pair is one stroke width apart and centred on its point.
        expectPoint(points[i], ccpMidpoint(a, b), "centre");
        EXPECT_NEAR(2.0f, ccpDistance(a, b), 1e-4) << i;
    }
    // Consecutive pairs keep their sides: the strip does not twist.
    for (int i = 0; i + 1 < 4; ++i) {
        const CCPoint p(out[2 * i].x, out[2 * i].y), q(out[2 * i + 1].x, out[2 * i + 1].y);
        const CCPoint r(out[2 * i + 2].x, out[2 * i + 2].y), s(out[2 * i + 3].x, out[2 * i + 3].y);
        // If the edge through the first vertex of each pair crossed the edge through the second,
        // the quad between the two pairs would fold over itself.
        EXPECT_FALSE(ccpSegmentIntersect(p, r, q, s)) << i;
    }
    ccVertex2F untouched[2] = {{7, 7}, {7, 7}};
    // With these arguments nothing is written, and the output keeps the sevens it started with.
    ccPolylineToStrip(points, 2.0f, untouched, 0, 1);
    EXPECT_EQ(7, untouched[0].x);
}
