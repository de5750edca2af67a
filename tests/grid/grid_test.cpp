// CCGrid3D and CCTiledGrid3D: mesh layout, refused sizes, reuse, and a node drawn through a
// moved mesh read back from the window.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/CCGrid.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCDirector.h"
#include "host/MatrixKit.h"
#include "tests/grid/GridTestSupport.h"

using namespace engine;
using gridtest::isColour;
using gridtest::pixelAt;

namespace {

using GridTest = gridtest::WindowTest;

// 15 x 10 cells over 480 x 320 make a 32-point step each way; the texture is 512 x 512 with 480 x
// 320 content.
TEST_F(GridTest, ContinuousMeshCoversTheWindow)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(15, 10));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->getStep().equals(CCPoint(32, 32)));
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 512u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 512u);
    EXPECT_TRUE(grid->getTexture()->getContentSize().equals(CCSize(480, 320)));
    const ccVertex3F corner = grid->vertexAt(CCPoint(15, 10));
    EXPECT_FLOAT_EQ(corner.x, 480);
    EXPECT_FLOAT_EQ(corner.y, 320);
    EXPECT_FLOAT_EQ(corner.z, 0);
    // Vertices are stored column by column, 11 per column for 10 rows, so (15, 10) is at 15 × 11 +
    // 10; its coordinates are 480 / 512 = 0.9375 and 320 / 512 = 0.625.
    const ccTex2F tex = grid->texCoordinates()[15 * 11 + 10];
    EXPECT_FLOAT_EQ(tex.u, 0.9375f);
    EXPECT_FLOAT_EQ(tex.v, 0.625f);
    EXPECT_FALSE(grid->isActive());

    CCGrid3D* small = CCGrid3D::create(CCSize(2, 1));
    ASSERT_NE(small, nullptr);
    // With two vertices per column, (x, y) is index 2x + y; each cell gives two triangles, e.g.
    // cell 0 gives 0, 2, 1 and 2, 3, 1.
    EXPECT_EQ(small->indices(), (std::vector<uint16_t>{0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3}));
}

TEST_F(GridTest, TilesAreStoredColumnByColumn)
{
    CCTiledGrid3D* grid = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    // Each of the 2 x 2 tiles is 240 x 160, so column 1, row 0 spans x 240 to 480 and y 0 to 160.
    const ccQuad3 quad = grid->quadAt(CCPoint(1, 0));
    EXPECT_FLOAT_EQ(quad.bl.x, 240);
    EXPECT_FLOAT_EQ(quad.bl.y, 0);
    EXPECT_FLOAT_EQ(quad.tr.x, 480);
    EXPECT_FLOAT_EQ(quad.tr.y, 160);
    const ccQuad3 last = grid->quadAt(CCPoint(1, 1));
    EXPECT_FLOAT_EQ(last.bl.y, 160);
}

TEST_F(GridTest, SizesOutsideTheIndexRangeAreRefused)
{
    // Zero width, negative height and sizes past the 16-bit vertex bound are refused: 256 x 256
    // would need 257 × 257 = 66049 vertices.
    for (CCSize size : {CCSize(0, 4), CCSize(4, -1), CCSize(256, 256), CCSize(300, 1000)})
        EXPECT_EQ(CCGrid3D::create(size), nullptr) << size.width << "x" << size.height;
    EXPECT_NE(CCGrid3D::create(CCSize(255, 255)), nullptr);
    // Tiles need 4 corners each: 129 × 128 × 4 = 66048 exceeds 65536, while 128 × 128 × 4 does
    // not.
    EXPECT_EQ(CCTiledGrid3D::create(CCSize(129, 128)), nullptr);
    EXPECT_NE(CCTiledGrid3D::create(CCSize(128, 128)), nullptr);
}

// The grid grabs the window into one texture: a window a script scaled past the largest
// texture (or to NaN) gets no grid instead of an allocation of that size.
TEST_F(GridTest, WindowsLargerThanATextureGetNoGrid)
{
    CCDirector* director = CCDirector::sharedDirector();
    // Saved so the scale can be put back for later tests and for the final check.
    const float scale = director->getContentScaleFactor();
    for (float huge : {1e6f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        director->setContentScaleFactor(huge);
        EXPECT_EQ(CCGrid3D::create(CCSize(4, 4)), nullptr) << huge;
    }
    director->setContentScaleFactor(scale);
    EXPECT_NE(CCGrid3D::create(CCSize(4, 4)), nullptr);
}

TEST_F(GridTest, PositionsOutsideTheMeshAreIgnored)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    const CCPoint outside[] = {CCPoint(9, 9),   CCPoint(-1, 0),    CCPoint(0, -1),
                               CCPoint(NAN, 0), CCPoint(1e30f, 0), CCPoint(-INFINITY, 0)};
    for (const CCPoint& pos : outside) {
        grid->setVertexAt(pos, ccVertex3F{1, 2, 3});
        EXPECT_FLOAT_EQ(grid->vertexAt(pos).x, 0) << pos.x << "," << pos.y;
    }
    EXPECT_FLOAT_EQ(grid->vertexAt(CCPoint(2, 2)).x, 480);
    EXPECT_FLOAT_EQ(grid->vertexAt(CCPoint(0, 0)).x, 0);
    EXPECT_FLOAT_EQ(grid->vertexAt(CCPoint(0, 0)).z, 0) << "no outside write landed on the first vertex";

    CCTiledGrid3D* tiles = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(tiles, nullptr);
    for (const CCPoint& pos : outside) {
        tiles->setQuadAt(pos, ccQuad3{{1, 2, 3}, {}, {}, {}});
        EXPECT_FLOAT_EQ(tiles->quadAt(pos).bl.x, 0) << pos.x << "," << pos.y;
    }
    EXPECT_FLOAT_EQ(tiles->quadAt(CCPoint(1, 1)).tr.x, 480);
}

TEST_F(GridTest, ReuseTakesThePresentMeshAsRest)
{
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    grid->setVertexAt(CCPoint(1, 1), ccVertex3F{5, 6, 7});
    // With no reuse pending, consume leaves the rest mesh as built, so (1, 1) still rests at 240.
    grid->consumeReuse();
    EXPECT_FLOAT_EQ(grid->originalVertexAt(CCPoint(1, 1)).x, 240) << "no reuse left: originals kept";
    grid->setReuseGrid(2);
    // With 2 pending, one is spent and the present mesh, including z = 7, becomes the rest mesh.
    grid->consumeReuse();
    EXPECT_EQ(grid->getReuseGrid(), 1);
    EXPECT_FLOAT_EQ(grid->originalVertexAt(CCPoint(1, 1)).z, 7);
}

TEST_F(GridTest, NodeIsDrawnThroughTheMovedMesh)
{
    CCNode* node = CCNode::create();
    // The 100-wide red sprite centred on 50 covers x 0 to 100, so 50 is red and 250 black.
    node->addChild(gridtest::solidSprite(50, 160, 100, 320, ccColor3B{255, 0, 0}));
    node->visit();
    EXPECT_TRUE(isColour(pixelAt(50, 160), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(250, 160), 0, 0, 0));

    CCGrid3D* grid = CCGrid3D::create(CCSize(4, 4));
    ASSERT_NE(grid, nullptr);
    node->setGrid(grid);
    grid->setActive(true);
    for (int x = 0; x <= 4; ++x) {
        for (int y = 0; y <= 4; ++y) {
            ccVertex3F v = grid->originalVertexAt(CCPoint(x, y));
            // Every vertex moved 200 right carries the image to x 200 to 300, swapping which of 50
            // and 250 is red.
            v.x += 200;
            grid->setVertexAt(CCPoint(x, y), v);
        }
    }
    // Cleared first, since the previous draw left red at x = 50.
    gridtest::clearWindow();
    node->visit();
    EXPECT_TRUE(isColour(pixelAt(50, 160), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(250, 160), 255, 0, 0));
}

TEST_F(GridTest, CaptureRestoresFramebufferViewportAndProjection)
{
    CCDirector* director = CCDirector::sharedDirector();
    // Set to 3-D and saved, to check the grid hands back this projection rather than the fixture's
    // 2-D one.
    director->setProjection(kCCDirectorProjection3D);
    kmMat4 before;
    kmGLGetMatrix(KM_GL_PROJECTION, &before);

    CCNode* empty = CCNode::create();
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    ASSERT_NE(grid, nullptr);
    empty->setGrid(grid);
    grid->setActive(true);
    // Drawing through an active grid must leave the default framebuffer bound and the full 480 x
    // 320 viewport.
    empty->visit();
    GLint framebuffer = -1, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_EQ(viewport[2], 480);
    EXPECT_EQ(viewport[3], 320);

    grid->applyPixelProjection();
    grid->setActive(false);
    kmMat4 after;
    kmGLGetMatrix(KM_GL_PROJECTION, &after);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after.mat[i], before.mat[i]) << i;
}

} // namespace
