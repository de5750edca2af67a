// CCDrawNode: buffer growth and vertex counts, and shapes drawn with hard round edges.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/CCDrawNode.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/runtime/CCDirector.h"
#include "tests/rendernodes/RenderNodesSupport.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;

namespace {

class DrawNodeTest : public rendertest::WindowTest
{};

const ccColor4F kRed{1, 0, 0, 1};

TEST_F(DrawNodeTest, CapacityGrowsByDoublingAndShapesAppendTheirTriangles)
{
    CCDrawNode* node = CCDrawNode::create();
    EXPECT_EQ(node->getCapacity(), 512u);
    EXPECT_EQ(node->getVertexCount(), 0u);
    node->drawDot(CCPoint(1, 1), 1, kRed);
    EXPECT_EQ(node->getVertexCount(), 6u);

    CCDrawNode* segments = CCDrawNode::create();
    for (int i = 0; i < 100; ++i)
        segments->drawSegment(CCPoint(0, float(i)), CCPoint(50, float(i)), 1, kRed);
    EXPECT_EQ(segments->getVertexCount(), 1800u);
    EXPECT_EQ(segments->getCapacity(), 2048u);

    const CCPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    CCDrawNode* polygon = CCDrawNode::create();
    polygon->drawPolygon(triangle, 3, kRed, 0, kRed);
    EXPECT_EQ(polygon->getVertexCount(), 21u);
    polygon->drawPolygon(triangle, 2, kRed, 0, kRed);
    EXPECT_EQ(polygon->getVertexCount(), 33u);
    polygon->drawPolygon(triangle, 1, kRed, 0, kRed);
    polygon->drawPolygon(nullptr, 3, kRed, 0, kRed);
    EXPECT_EQ(polygon->getVertexCount(), 33u) << "fewer than 2 points are refused";

    polygon->clear();
    EXPECT_EQ(polygon->getVertexCount(), 0u);
    EXPECT_EQ(polygon->getCapacity(), 512u);
    const unsigned int draws = g_uNumberOfDraws;
    polygon->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
}

TEST_F(DrawNodeTest, DotIsADiscAndSegmentHasRoundCaps)
{
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(40, 40), 20, kRed);
    node->drawSegment(CCPoint(80, 100), CCPoint(110, 100), 8, ccColor4F{0, 0, 1, 1});
    node->visit();
    EXPECT_TRUE(isColour(pixelAt(40, 40), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(40, 58), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(22, 22), 0, 0, 0)) << "the square's corner stays empty";
    EXPECT_TRUE(isColour(pixelAt(57, 57), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(95, 100), 0, 0, 255));
    EXPECT_TRUE(isColour(pixelAt(113, 100), 0, 0, 255)) << "the cap reaches past the end";
    EXPECT_TRUE(isColour(pixelAt(117, 107), 0, 0, 0)) << "but is round";

    // Shapes added later are uploaded at the next draw.
    node->drawPolygon(std::vector<CCPoint>{{100, 10}, {120, 10}, {120, 30}, {100, 30}}.data(), 4,
                      ccColor4F{0, 1, 0, 1}, 2, ccColor4F{1, 1, 1, 1});
    node->visit();
    EXPECT_TRUE(isColour(pixelAt(110, 20), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt(120, 20), 255, 255, 255));
    node->listenBackToForeground(nullptr);
    node->visit();
    EXPECT_EQ(node->getVertexCount(), 6u + 18u + 30u);
}

} // namespace

namespace {

TEST_F(DrawNodeTest, DrawsWithoutVertexArrayObjectsToo)
{
    ccGLReloadExtensions(false);
    CCDrawNode* node = CCDrawNode::create();
    node->drawDot(CCPoint(64, 64), 10, ccColor4F{0, 1, 0, 1});
    node->visit();
    ccGLReloadExtensions(true);
    EXPECT_TRUE(isColour(pixelAt(64, 64), 0, 255, 0));
    EXPECT_TRUE(isColour(pixelAt(56, 56), 0, 0, 0));
}

} // namespace
