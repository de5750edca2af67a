// CCDrawNode: buffer growth and vertex counts, and shapes drawn with hard round edges.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/render/CCDrawNode.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCDirector.h"
#include "tests/rendernodes/RenderNodesSupport.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;

namespace {

// Adds nothing to rendertest::WindowTest; the tests below draw into its window with visit() and
// read the result back with pixelAt.
class DrawNodeTest : public rendertest::WindowTest
{
};

// Opaque red, used wherever the colour itself is not what a check is about.
const ccColor4F kRed{1, 0, 0, 1};

// Shapes share their vertices: a dot 4 for 2 triangles, a segment 8 for 6, a polygon of n
// points n for its n - 2 fill triangles and 4 per border edge.
TEST_F(DrawNodeTest, CapacityGrowsByDoublingAndShapesShareTheirVertices)
{
    CCDrawNode* node = CCDrawNode::create();
    // A fresh node starts with room for 512 vertices and holds none.
    EXPECT_EQ(node->getCapacity(), 512u);
    EXPECT_EQ(node->getVertexCount(), 0u);
    node->drawDot(CCPoint(1, 1), 1, kRed);
    EXPECT_EQ(node->getVertexCount(), 4u);
    // One dot is 4 vertices and 2 triangles, so 6 indices.
    EXPECT_EQ(node->getIndexCount(), 6u);

    CCDrawNode* segments = CCDrawNode::create();
    for (int i = 0; i < 100; ++i)
        segments->drawSegment(CCPoint(0, float(i)), CCPoint(50, float(i)), 1, kRed);
    // 100 segments at 8 vertices each give 800.
    EXPECT_EQ(segments->getVertexCount(), 800u);
    // Each segment is 6 triangles, so 18 indices, and 100 of them give 1800.
    EXPECT_EQ(segments->getIndexCount(), 1800u);
    // 800 vertices overflow the first 512, and the capacity doubles once to 1024 rather than
    // growing to exactly 800.
    EXPECT_EQ(segments->getCapacity(), 1024u);

    const CCPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    CCDrawNode* polygon = CCDrawNode::create();
    polygon->drawPolygon(triangle, 3, kRed, 0, kRed);
    // The three fill vertices plus 4 per border edge over 3 edges give 3 + 12 = 15. Even a border
    // width of 0 still stores the border.
    EXPECT_EQ(polygon->getVertexCount(), 15u);
    // One fill triangle is 3 indices, and 6 per border edge over 3 edges is 18, for 21 in all.
    EXPECT_EQ(polygon->getIndexCount(), 21u);
    polygon->drawPolygon(triangle, 2, kRed, 0, kRed);
    // Two points add 8 vertices and 12 indices, the same as two border edges of 4 vertices and 6
    // indices each, with no fill.
    EXPECT_EQ(polygon->getVertexCount(), 23u);
    EXPECT_EQ(polygon->getIndexCount(), 33u);
    polygon->drawPolygon(triangle, 1, kRed, 0, kRed);
    polygon->drawPolygon(nullptr, 3, kRed, 0, kRed);
    // One point, or a null point array, changes nothing.
    EXPECT_EQ(polygon->getIndexCount(), 33u) << "fewer than 2 points are refused";
    // g_uNumberOfDraws counts draw calls, so the difference after visit() shows how many calls all
    // the shapes took.
    const unsigned int draws = g_uNumberOfDraws;
    polygon->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    polygon->clear();
    EXPECT_EQ(polygon->getVertexCount(), 0u);
    EXPECT_EQ(polygon->getIndexCount(), 0u);
    // clear() also shrinks the capacity back to its starting 512.
    EXPECT_EQ(polygon->getCapacity(), 512u);
    polygon->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1) << "nothing to draw, no draw call";
}

TEST_F(DrawNodeTest, DotIsADiscAndSegmentHasRoundCaps)
{
    // The dot has radius 20 and is centred at (40, 40). The blue segment runs from x 80 to 110
    // along y 100.
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(40, 40), 20, kRed);
    node->drawSegment(CCPoint(80, 100), CCPoint(110, 100), 8, ccColor4F{0, 0, 1, 1});
    node->visit();
    EXPECT_TRUE(isColour(pixelAt(40, 40), 255, 0, 0));
    // (40, 58) lies 18 above the centre, inside the radius of 20.
    EXPECT_TRUE(isColour(pixelAt(40, 58), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(22, 22), 0, 0, 0)) << "the square's corner stays empty";
    // (57, 57) is 17·√2 ≈ 24 from the centre, so it falls outside the disc even though it is
    // inside its bounding square.
    EXPECT_TRUE(isColour(pixelAt(57, 57), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(95, 100), 0, 0, 255));
    // (113, 100) lies 3 beyond the segment's end point.
    EXPECT_TRUE(isColour(pixelAt(113, 100), 0, 0, 255)) << "the cap reaches past the end";
    // (117, 107) is offset 7 in x and 7 in y from the end, about 9.9 away. A square cap reaching
    // as far along each axis would cover it.
    EXPECT_TRUE(isColour(pixelAt(117, 107), 0, 0, 0)) << "but is round";

    // Shapes added later are uploaded at the next draw.
    node->drawPolygon(std::vector<CCPoint>{{100, 10}, {120, 10}, {120, 30}, {100, 30}}.data(), 4, ccColor4F{0, 1, 0, 1},
                      2, ccColor4F{1, 1, 1, 1});
    node->visit();
    EXPECT_TRUE(isColour(pixelAt(110, 20), 0, 255, 0));
    // x 120 is the quad's right edge, where the white border of width 2 lies.
    EXPECT_TRUE(isColour(pixelAt(120, 20), 255, 255, 255));
    // The call is followed by a second visit to show the node still draws afterwards with all its
    // shapes kept.
    node->listenBackToForeground(nullptr);
    node->visit();
    // 6 for the dot, 18 for the segment, and 30 for the bordered quad: 2 fill triangles give 6,
    // and 4 edges at 6 each give 24.
    EXPECT_EQ(node->getIndexCount(), 6u + 18u + 30u);
}

} // namespace

namespace {

// Segments, dots and polygons with and without a border, many of them crossing the window's
// edges (where the driver clips), some translucent so overlaps show.
CCDrawNode* shapesAcrossTheEdges()
{
    // The segments start at x = -30 + 3i and end at x = 140 - 2i, so each one reaches past both
    // sides of the window.
    CCDrawNode* node = CCDrawNode::create();
    for (int i = 0; i < 20; ++i) {
        const float f = float(i);
        node->drawSegment(CCPoint(-30 + 3 * f, -10 + 7 * f), CCPoint(140 - 2 * f, 20 + 5 * f), 1.5f + float(i % 4),
                          ccColor4F{f / 19, 1 - f / 19, 0.5f, i % 3 ? 1.0f : 0.6f});
    }
    // This dot is centred on x = 0, so half of it lies off the window.
    node->drawDot(CCPoint(0, 64), 10, ccColor4F{1, 1, 0, 1});
    node->drawDot(CCPoint(120, 120), 15, ccColor4F{0, 1, 1, 0.5f});
    node->drawDot(CCPoint(64, 64), 5, ccColor4F{1, 0, 1, 1});
    const CCPoint square[] = {{100, 40}, {150, 40}, {150, 90}, {100, 90}};
    node->drawPolygon(square, 4, ccColor4F{0, 1, 0, 1}, 3, ccColor4F{1, 1, 1, 1});
    const CCPoint triangle[] = {{10, 100}, {50, 100}, {30, 137}};
    // A border width of 0 with a fully transparent border colour.
    node->drawPolygon(triangle, 3, ccColor4F{0, 0, 1, 1}, 0, ccColor4F{0, 0, 0, 0});
    return node;
}

std::vector<uint8_t> wholeWindow()
{
    // Holds kWindow × kWindow pixels at 4 bytes (RGBA) each.
    std::vector<uint8_t> pixels(size_t(rendertest::kWindow) * rendertest::kWindow * 4);
    // With a pack alignment of 1, rows come back tightly packed whatever their width. This keeps
    // the two snapshots comparable byte for byte.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rendertest::kWindow, rendertest::kWindow, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The node's triangles spelled out vertex by vertex and drawn with glDrawArrays, the way the
// node drew them before it shared vertices.
void drawAsTriangleList(CCDrawNode* node)
{
    // Looks up each index in turn, so every triangle gets its own three vertices in draw order.
    std::vector<ccV2F_C4B_T2F> triangles;
    for (unsigned int i = 0; i < node->getIndexCount(); ++i)
        triangles.push_back(node->getVertices()[node->getIndices()[i]]);
    // Uses the same program, uniforms, blend function and vertex attributes as the node, so only
    // the vertex layout differs between the two renders.
    node->getShaderProgram()->activate();
    node->getShaderProgram()->applyBuiltinUniforms();
    ccCachedBlendFunc(node->getBlendFunc().src, node->getBlendFunc().dst);
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    // With no array buffer bound, the layout set from triangles.data() reads client memory rather
    // than an offset into a buffer left bound by the node.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ccSetV2FVertexLayout(triangles.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(triangles.size()));
}

// Shapes crossing the window's edges (where the driver clips) draw the same pixels indexed as
// their plain triangle list, and the pixels a reference render of the earlier, unshared
// layout had where shapes meet the edges.
TEST_F(DrawNodeTest, IndexedShapesDrawTheirTriangleListsPixels)
{
    CCDrawNode* node = shapesAcrossTheEdges();
    // All of these shapes fit in a single indexed draw.
    ASSERT_EQ(node->getDrawCount(), 1u);
    const unsigned int draws = g_uNumberOfDraws;
    node->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    // A snapshot of the indexed render, taken before the window is cleared for the triangle-list
    // render.
    const std::vector<uint8_t> indexed = wholeWindow();

    struct Sample
    {
        int x, y;
        int r, g, b;
    };
    // Expected colours of the reference render at the window's edges (x or y of 0 or 127) and at
    // two points near the centre. Pairs of neighbouring pixels straddle a shape's boundary, so a
    // boundary that moves by one pixel fails.
    const Sample samples[] = {
        {0, 3, 13, 241, 127},     {0, 4, 26, 228, 127},     {0, 11, 34, 219, 127},    {0, 12, 24, 128, 76},
        {0, 21, 53, 201, 127},    {0, 22, 0, 0, 0},         {0, 53, 72, 80, 76},      {0, 54, 255, 255, 0},
        {0, 73, 255, 255, 0},     {0, 74, 0, 0, 0},         {127, 15, 0, 0, 0},       {127, 16, 0, 153, 76},
        {127, 36, 24, 128, 76},   {127, 37, 255, 255, 255}, {127, 42, 255, 255, 255}, {127, 43, 0, 255, 0},
        {127, 92, 255, 255, 255}, {127, 93, 0, 0, 0},       {127, 107, 0, 127, 127},  {8, 0, 13, 241, 127},
        {9, 0, 0, 0, 0},          {21, 0, 0, 153, 76},      {23, 127, 0, 0, 0},       {24, 127, 0, 0, 255},
        {35, 127, 0, 0, 255},     {36, 127, 0, 0, 0},       {58, 64, 134, 120, 127},  {60, 64, 255, 0, 255},
    };
    for (const Sample& s : samples)
        EXPECT_TRUE(isColour(pixelAt(s.x, s.y), s.r, s.g, s.b)) << s.x << ", " << s.y;

    glClear(GL_COLOR_BUFFER_BIT);
    drawAsTriangleList(node);
    // The plain triangle list must reproduce the indexed render exactly, byte for byte.
    EXPECT_TRUE(wholeWindow() == indexed);
}

// Past 65,536 vertices the shapes go on in a second draw, no triangle lost.
TEST_F(DrawNodeTest, ManyShapesSplitIntoDrawsOf16BitIndices)
{
    CCDrawNode* node = CCDrawNode::create();
    // 8193 segments at 8 vertices each give 65,544, just past the 65,536 that 16-bit indices can
    // address.
    for (int i = 0; i < 8193; ++i)
        node->drawSegment(CCPoint(0, 5), CCPoint(10, 5), 1, kRed);
    // This last segment sits alone at (60…90, 60), so only the second draw can paint it.
    node->drawSegment(CCPoint(60, 60), CCPoint(90, 60), 4, kRed);
    EXPECT_EQ(node->getDrawCount(), 2u);
    // 8194 segments at 18 indices each; the split loses no index.
    EXPECT_EQ(node->getIndexCount(), 8194u * 18u);
    const unsigned int draws = g_uNumberOfDraws;
    node->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 2);
    EXPECT_TRUE(isColour(pixelAt(75, 60), 255, 0, 0)) << "the shape of the second draw";
    EXPECT_TRUE(isColour(pixelAt(5, 5), 255, 0, 0));

    // A polygon fan longer than one draw reaches, drawn in pieces from its last edge.
    std::vector<CCPoint> circle;
    // 70,000 points on a circle of radius 40 centred at (64, 64).
    for (int i = 0; i < 70000; ++i) {
        const float a = float(i) * 6.2831853f / 70000;
        circle.emplace_back(64 + 40 * std::cos(a), 64 + 40 * std::sin(a));
    }
    CCDrawNode* disc = CCDrawNode::create();
    // A single polygon with more vertices than one 16-bit draw can address, so its fill has to be
    // split.
    disc->drawPolygon(circle.data(), unsigned(circle.size()), ccColor4F{0, 1, 0, 1}, 0, kRed);
    EXPECT_GE(disc->getDrawCount(), 2u);
    glClear(GL_COLOR_BUFFER_BIT);
    disc->visit();
    // Each sample lies inside the radius: (64, 100), (100, 64) and (64, 28) are 36 away, (30, 64)
    // is 34 away, and (90, 90) and (38, 38) are about 36.8 away. Together they cover every piece
    // of the fan.
    for (const auto& [x, y] : {std::pair{64, 64}, {64, 100}, {100, 64}, {30, 64}, {64, 28}, {90, 90}, {38, 38}})
        EXPECT_TRUE(isColour(pixelAt(x, y), 0, 255, 0)) << x << ", " << y;
}

TEST_F(DrawNodeTest, DrawsWithoutVertexArrayObjectsToo)
{
    // The node is created and drawn with the false setting. true is restored right after the draw,
    // before any check.
    ccGLReloadExtensions(false);
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(64, 64), 10, ccColor4F{0, 1, 0, 1});
    node->visit();
    ccGLReloadExtensions(true);
    EXPECT_TRUE(isColour(pixelAt(64, 64), 0, 255, 0));
    // (56, 56) is 8·√2 ≈ 11.3 from the centre, outside the radius of 10.
    EXPECT_TRUE(isColour(pixelAt(56, 56), 0, 0, 0));
}

} // namespace
