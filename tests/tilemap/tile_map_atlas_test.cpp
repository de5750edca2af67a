// CCTileMapAtlas (a TGA map of tile numbers drawn as one atlas) and CCParallaxNode (children
// moved by their ratio of the node's absolute movement).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/CCArray.h"
#include "engine/render/CCParallaxNode.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/CCTileMapAtlas.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

using namespace engine;

namespace {

// An uncompressed TGA of the given depth; rgb holds R, G, B per pixel, bottom row first.
void writeTga(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int depth = 24)
{
    // This is the 18-byte TGA header: image type 2 (uncompressed true colour), then width and
    // height each as a single low byte with a zero high byte, so sizes stay below 256, then the
    // bit depth.
    std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), 0, uint8_t(height), 0,
                                  uint8_t(depth), 0};
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // TGA stores pixels as blue, green, red. 32-bit images get an opaque alpha byte after each
        // pixel. A trailing partial triple in rgb is dropped.
        bytes.insert(bytes.end(), {rgb[i + 2], rgb[i + 1], rgb[i]});
        if (depth == 32)
            bytes.push_back(255);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

class TileMapAtlasTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        // Each test gets its own folder named after it, so one test's files never feed another.
        folder = tilemaptest::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Tile sheet of 8 x 8 tiles, four in a row: black, red, green, blue.
        const uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        std::vector<uint8_t> rgba;
        // x / 8 picks the tile colour for each 8-pixel block of the 32-pixel row.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x)
                rgba.insert(rgba.end(), {colours[x / 8][0], colours[x / 8][1], colours[x / 8][2], 255});
        // The map written next stores the tile number in each pixel's red channel. Cell (1,1) is
        // (3,9,9), so tileAt can be seen returning all three channels.
        spritetest::writePng(folder + "/sheet.png", 32, 8, rgba);
        // 3 x 2 map, bottom row first: (0,0) red, (2,0) green; top row: (1,1) blue.
        writeTga(folder + "/map.tga", 3, 2, {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 3, 9, 9, 0, 0, 0});
    }
    void TearDown() override
    {
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        PoolTest::TearDown();
    }
    // The tiles are 8 x 8 pixels, matching the tile size of the sheet.
    CCTileMapAtlas* load() { return CCTileMapAtlas::create(sheet().c_str(), (folder + "/map.tga").c_str(), 8, 8); }
    std::string sheet() const { return folder + "/sheet.png"; }

    std::string folder;
};

TEST_F(TileMapAtlasTest, QuadsGoColumnByColumn)
{
    CCTileMapAtlas* atlas = load();
    ASSERT_NE(atlas, nullptr);
    // 3 x 2 cells of 8 x 8 pixels give a content size of 24 x 16.
    EXPECT_EQ(atlas->getContentSize().width, 24);
    EXPECT_EQ(atlas->getContentSize().height, 16);
    ASSERT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
    const ccV3F_C4B_T2F_Quad* quads = atlas->getTextureAtlas()->getQuads();
    // Only non-empty cells get quads, and they are taken column by column. (0,0) is quad 0, (1,1)
    // in column 1 is quad 1 at (8,8), and (2,0) is quad 2 at (16,0).
    const struct
    {
        unsigned int quad;
        float x, y;
    } cells[] = {{0, 0, 0}, {2, 16, 0}, {1, 8, 8}};
    for (const auto& c : cells) {
        EXPECT_EQ(quads[c.quad].bl.vertices.x, c.x) << c.quad;
        EXPECT_EQ(quads[c.quad].bl.vertices.y, c.y) << c.quad;
    }
    const ccColor3B tile = atlas->tileAt(CCPoint(1, 1));
    EXPECT_EQ(tile.r, 3);
    EXPECT_EQ(tile.g, 9);
    // Column 3 lies outside the three-column map, so it reads as 0.
    EXPECT_EQ(atlas->tileAt(CCPoint(3, 0)).r, 0);
}

TEST_F(TileMapAtlasTest, DrawsAndChangesTiles)
{
    CCTileMapAtlas* atlas = load();
    ASSERT_NE(atlas, nullptr);
    atlas->visit();
    // Pixel (4,4) lies in cell (0,0), (20,4) in (2,0), and (12,12) in (1,1).
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(4, 4), 255, 0, 0, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 4), 0, 255, 0, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(12, 12), 0, 0, 255, 2);

    atlas->setTile(ccColor3B{2, 0, 0}, CCPoint(0, 0));
    atlas->setTile(ccColor3B{2, 0, 0}, CCPoint(1, 0)); // empty: stays empty
    atlas->setTile(ccColor3B{2, 0, 0}, CCPoint(7, 7)); // outside: refused
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 0);
    ASSERT_TRUE(spritetest::prepareSurface());
    atlas->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(4, 4), 0, 255, 0, 2);
    // Cell (1,0) still has no quad, so its pixel reads black after the redraw.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(12, 4), 0, 0, 0, 2);

    atlas->releaseMap();
    // After releaseMap, tileAt reads 0 even for a cell that held a tile.
    EXPECT_EQ(atlas->tileAt(CCPoint(0, 0)).r, 0);
}

TEST_F(TileMapAtlasTest, RefusesMapsThatAreNot24Bit)
{
    writeTga(folder + "/deep.tga", 2, 1, {1, 0, 0, 2, 0, 0}, 32);
    // A 32-bit map, a missing file and a zero tile width each make create return null.
    EXPECT_EQ(CCTileMapAtlas::create(sheet().c_str(), (folder + "/deep.tga").c_str(), 8, 8), nullptr);
    EXPECT_EQ(CCTileMapAtlas::create(sheet().c_str(), (folder + "/none.tga").c_str(), 8, 8), nullptr);
    EXPECT_EQ(CCTileMapAtlas::create(sheet().c_str(), (folder + "/map.tga").c_str(), 0, 8), nullptr);
}

class ParallaxNodeTest : public spritetest::PoolTest
{
};

TEST_F(ParallaxNodeTest, ChildrenFollowTheirRatio)
{
    CCNode* root = CCNode::create();
    CCParallaxNode* parallax = CCParallaxNode::create();
    root->addChild(parallax);
    CCNode* slow = CCNode::create();
    CCNode* pinned = CCNode::create();
    // slow moves at half speed horizontally with an x offset of 10. pinned has ratio 0 and offset
    // (0,5).
    parallax->addChild(slow, 1, CCPoint(0.5f, 1), CCPoint(10, 0));
    parallax->addChild(pinned, 0, CCPoint(0, 0), CCPoint(0, 5));
    parallax->addChild(CCNode::create(), 2u, 7); // no ratio: not added
    parallax->addChild(slow, 1, CCPoint(1, 1), CCPoint(0, 0)); // already a child: refused
    EXPECT_EQ(parallax->getChildrenCount(), 2u);
    // Records track the added children one for one, so refused adds leave no record.
    EXPECT_EQ(parallax->getParallaxRecords()->count(), 2u);

    root->setPosition(CCPoint(60, 0));
    parallax->setPosition(CCPoint(40, 0));
    parallax->visit();
    // The expected values fit child = offset + absolute × (ratio − 1), with the node's absolute x
    // at 100 (root 60 plus 40). slow gets 10 + 100 × (0.5 − 1) = −40; pinned gets 0 − 100 = −100
    // and keeps y 5.
    EXPECT_EQ(slow->positionRef().x, -40);
    EXPECT_EQ(slow->positionRef().y, 0);
    EXPECT_EQ(pinned->positionRef().x, -100);
    EXPECT_EQ(pinned->positionRef().y, 5);

    parallax->removeChild(slow, true);
    // Removing a child drops its record too.
    EXPECT_EQ(parallax->getParallaxRecords()->count(), 1u);
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxRecords()->count(), 0u);
    root->setPosition(CCPoint(0, 0));
    // With no children and no records left, this visit must run without touching the removed
    // nodes.
    parallax->visit();
}

} // namespace
