// CCTMXTiledMap and CCTMXLayer: building layers from a map, tile positions in the three
// orientations, flip flags, tile sprites, tile edits that keep the atlas in cell order, and
// the drawn tiles read back from GL.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTMXLayer.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/render/CCTMXXMLParser.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

using namespace engine;
using namespace tilemaptest;

namespace {

// Four 8 x 8 tiles side by side: red, green, blue, white (gids 1 to 4).
void writeTileset(const std::string& path)
{
    // The tile colours are in gid order. The 8-pixel block x / 8 of the 32 x 8 image picks the
    // tile, so gid n is the n-th block.
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x)
            rgba.insert(rgba.end(), {colours[x / 8][0], colours[x / 8][1], colours[x / 8][2], 255});
    spritetest::writePng(path, 32, 8, rgba);
}

class TiledMapTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        // Each test gets a folder named after it. Maps are loaded with this folder as their
        // resource path, so the tileset's relative "tiles.png" resolves here.
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        writeTileset(folder + "/tiles.png");
    }
    void TearDown() override
    {
        // Cached textures are dropped so none outlives its test's folder.
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        PoolTest::TearDown();
    }

    // A map of w x h cells of tw x th pixels with one layer "ground" holding the gids.
    CCTMXTiledMap* map(const char* orientation, int w, int h, int tw, int th, const std::vector<uint32_t>& gids,
                       const std::string& layerExtra = "")
    {
        const std::string text = mapText(orientation, w, h, tw, th, gids, layerExtra);
        // createWithXML takes the document text and the folder from which relative file names in
        // it are read.
        return CCTMXTiledMap::createWithXML(text.c_str(), folder.c_str());
    }
    static std::string mapText(const char* orientation, int w, int h, int tw, int th, const std::vector<uint32_t>& gids,
                               const std::string& layerExtra = "")
    {
        const std::string attributes = std::string("orientation=\"") + orientation + "\" width=\"" + std::to_string(w) +
                                       "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + std::to_string(tw) +
                                       "\" tileheight=\"" + std::to_string(th) + "\"";
        // Besides the ground layer, every map holds a title property, properties on local tile id
        // 2 (gid 3, since firstgid is 1), a 1 x 1 layer marked invisible, and an object group with
        // one object. The ground data is always zlib-packed.
        return mapDocument(attributes,
                           "<properties><property name=\"title\" value=\"test\"/></properties>"
                           "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                           "<image source=\"tiles.png\"/><tile id=\"2\"><properties>"
                           "<property name=\"water\" value=\"1\"/></properties></tile></tileset>"
                           "<layer name=\"ground\" width=\"" +
                               std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + layerExtra +
                               dataElement(gids, Packing::Zlib) +
                               "</layer><layer name=\"hidden\" visible=\"0\" width=\"1\" height=\"1\"/>"
                               "<objectgroup name=\"spawns\"><object name=\"hero\" x=\"8\" y=\"0\"/></objectgroup>");
    }

    std::string folder;
};

TEST_F(TiledMapTest, BuildsVisibleLayersAndKeepsLookups)
{
    // Four of the eight cells are non-empty.
    CCTMXTiledMap* tiled = map("orthogonal", 4, 2, 8, 8, {1, 2, 0, 4, 0, 0, 3, 0});
    ASSERT_NE(tiled, nullptr);
    // Only ground becomes a child. The invisible layer is not built, so layerNamed finds nothing
    // for it.
    EXPECT_EQ(tiled->getChildrenCount(), 1u);
    EXPECT_EQ(tiled->getContentSize().width, 32);
    EXPECT_EQ(tiled->getContentSize().height, 16);
    CCTMXLayer* ground = tiled->layerNamed("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(tiled->layerNamed("hidden"), nullptr);
    // Empty cells (gid 0) get no quad, so the 4 non-zero gids give 4 quads.
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 4u);
    ASSERT_NE(tiled->propertyNamed("title"), nullptr);
    EXPECT_EQ(tiled->propertyNamed("title")->getString(), "test");
    // Tile id 2 of the tileset is gid 3, because the tileset's first gid is 1.
    ASSERT_NE(tiled->propertiesForGID(3), nullptr);
    EXPECT_EQ(tiled->propertiesForGID(3)->valueForKey("water")->getString(), "1");
    ASSERT_NE(tiled->objectGroupNamed("spawns"), nullptr);
    EXPECT_NE(tiled->objectGroupNamed("spawns")->objectNamed("hero"), nullptr);
    EXPECT_EQ(tiled->objectGroupNamed("none"), nullptr);
    // A missing map file gives null rather than an empty map.
    EXPECT_EQ(CCTMXTiledMap::create((folder + "/missing.tmx").c_str()), nullptr);
}

// A layer made straight from a description, as scripts can, takes the layer's tiles from it:
// the description and the layer each freed them once the layer was let go.
TEST_F(TiledMapTest, ALayerMadeFromADescriptionIsTheOneOwnerOfItsTiles)
{
    const std::string text = mapText("orthogonal", 2, 2, 8, 8, {1, 2, 3, 4});
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(text.c_str(), folder.c_str());
    ASSERT_NE(info, nullptr);
    info->retain();
    auto* tileset = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    auto* ground = static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(0));
    // The raw pointer is kept to show that the layer holds this very array.
    const uint32_t* tiles = ground->m_pTiles;
    CCTMXLayer* layer = CCTMXLayer::create(tileset, ground, info);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTiles(), tiles);
    // The description's pointer is cleared, so only the layer frees the array.
    EXPECT_EQ(ground->m_pTiles, nullptr);
    layer->setupTiles();
    // Cells are row-major: (1,1) on a 2-wide layer is index 1 + 1 × 2 = 3, which holds gid 4.
    EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 1)), 4u);
    // A second layer from the same description starts empty instead of sharing the tiles.
    CCTMXLayer* again = CCTMXLayer::create(tileset, ground, info);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTiles(), nullptr);
    info->release(); // the layers go with the pool after it
}

// A full layer takes an atlas of exactly its tiles, sized once before they are placed.
TEST_F(TiledMapTest, AtlasHoldsExactlyTheLayersTiles)
{
    // This builds a 12 x 10 and a 40 x 30 layer, each full of gid 2 except one empty cell.
    for (const auto& [w, h] : {std::pair{12, 10}, {40, 30}}) {
        std::vector<uint32_t> gids(size_t(w) * h, 2);
        gids[5] = 0;
        CCTMXTiledMap* tiled = map("orthogonal", w, h, 8, 8, gids);
        ASSERT_NE(tiled, nullptr);
        CCTextureAtlas* atlas = tiled->layerNamed("ground")->getTextureAtlas();
        // Capacity equal to the quad count shows the atlas holds exactly w × h − 1 quads (119 and
        // 1199), with no spare room left from growing in steps.
        EXPECT_EQ(atlas->getTotalQuads(), unsigned(w * h - 1)) << w << " x " << h;
        EXPECT_EQ(atlas->getCapacity(), unsigned(w * h - 1)) << w << " x " << h;
    }
}

// The load places most tiles by copying the first quad of their gid; each must be the quad the
// tile sprite gives the same tile set later, in every orientation, flipped or turned.
TEST_F(TiledMapTest, LoadedTilesHaveTheQuadsOfTilesSetLater)
{
    // There are six flag sets: none, each single flip, both flips, the diagonal flag alone, and
    // all three together.
    const uint32_t flags[] = {0,
                              kCCTMXTileHorizontalFlag,
                              kCCTMXTileVerticalFlag,
                              kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag,
                              kCCTMXTileDiagonalFlag,
                              kCCFlipedAll};
    const int w = 7, h = 5;
    std::vector<uint32_t> gids;
    // The flags advance every four cells. Cell i holds gid 1 + i % 4 with flags[(i / 4) % 6], so
    // cell 9 is gid 2 flipped vertically.
    for (int i = 0; i < w * h; ++i)
        gids.push_back(uint32_t(1 + i % 4) | flags[(i / 4) % 6]);
    // Automatic vertex z is on, so each cell gets its own depth as well.
    const std::string automatic = "<properties><property name=\"cc_vertexz\" value=\"automatic\"/></properties>";
    for (const char* orientation : {"orthogonal", "isometric", "hexagonal"}) {
        CCTMXTiledMap* tiled = map(orientation, w, h, 16, 8, gids, automatic);
        ASSERT_NE(tiled, nullptr);
        CCTMXLayer* ground = tiled->layerNamed("ground");
        CCTextureAtlas* atlas = ground->getTextureAtlas();
        ASSERT_EQ(atlas->getTotalQuads(), unsigned(w * h));
        // This copies the quads as loaded, because the atlas is changed in place below.
        const std::vector<ccV3F_C4B_T2F_Quad> loaded(atlas->getQuads(), atlas->getQuads() + w * h);
        for (int i = 0; i < w * h; ++i) {
            // With every cell full, the test takes atlas index i as cell (i % w, i / w), row by
            // row.
            const CCPoint cell(float(i % w), float(i / w));
            const uint32_t gid = gids[size_t(i)] & kCCFlippedMask;
            // A different gid is set first (gid % 4 + 1, so 4 becomes 1). The next call then has
            // to rebuild the quad rather than find the cell unchanged.
            ground->setTileGID(gid % 4 + 1, cell);
            // The gid goes back without its flag bits, with the flags passed separately. The
            // rebuilt quad must match the loaded one byte for byte.
            ground->setTileGID(gid, cell, gids[size_t(i)] & kCCFlipedAll);
            EXPECT_EQ(std::memcmp(&atlas->getQuads()[i], &loaded[size_t(i)], sizeof loaded[0]), 0)
                << orientation << " cell " << i << " gid " << std::hex << gids[size_t(i)];
        }
    }
}

TEST_F(TiledMapTest, PositionsAndAutomaticDepth)
{
    // 100 cells of gid 1 fill each 10 x 10 map.
    const std::vector<uint32_t> full(100, 1);
    // For 10 rows, the expected values fit these formulas. Orthogonal: y = (10 − 1 − cy) × th, so
    // (0,0) is at 288. Isometric: x = tw/2 × (10 + cx − cy − 1) and y = th/2 × (20 − cx − cy − 2),
    // giving (320, 272) for (1,0). Hexagonal: x = cx × tw × 3/4 = 48, with the odd column th/2
    // lower, 288 − 16 = 272.
    const struct
    {
        const char* orientation;
        int tw, th;
        CCPoint cell, expected;
    } cases[] = {
        {"orthogonal", 32, 32, {0, 0}, {0, 288}},  {"orthogonal", 32, 32, {3, 9}, {96, 0}},
        {"isometric", 64, 32, {0, 0}, {288, 288}}, {"isometric", 64, 32, {1, 0}, {320, 272}},
        {"hexagonal", 64, 32, {1, 0}, {48, 272}},
    };
    for (const auto& c : cases) {
        CCTMXTiledMap* tiled = map(c.orientation, 10, 10, c.tw, c.th, full);
        ASSERT_NE(tiled, nullptr);
        const CCPoint p = tiled->layerNamed("ground")->positionAt(c.cell);
        EXPECT_EQ(p.x, c.expected.x) << c.orientation << " " << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(p.y, c.expected.y) << c.orientation << " " << c.cell.x << "," << c.cell.y;
    }
    const std::string automatic = "<properties><property name=\"cc_vertexz\" value=\"automatic\"/></properties>";
    CCTMXTiledMap* ortho = map("orthogonal", 10, 10, 32, 32, full, automatic);
    CCTMXTiledMap* iso = map("isometric", 10, 10, 64, 32, full, automatic);
    ASSERT_TRUE(ortho && iso);
    // The automatic depths fit −(10 − cy) for orthogonal, giving −(10 − 3) = −7, and −(w + h − cx
    // − cy) for isometric, giving −(20 − 5) = −15.
    EXPECT_EQ(ortho->layerNamed("ground")->tileAt(CCPoint(0, 3))->getVertexZ(), -7);
    EXPECT_EQ(iso->layerNamed("ground")->tileAt(CCPoint(2, 3))->getVertexZ(), -15);
}

TEST_F(TiledMapTest, FlipFlagsTurnTileSprites)
{
    CCTMXTiledMap* tiled = map("orthogonal", 2, 1, 8, 8, {1, 2});
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* ground = tiled->layerNamed("ground");
    // The sprite is fetched once, and each edit below must change this same sprite.
    CCSprite* tile = ground->tileAt(CCPoint(0, 0));
    ASSERT_NE(tile, nullptr);
    // The cases run in sequence on one sprite. The later rows without the diagonal flag expect
    // rotation 0, so they also check that the earlier rotation was undone.
    const struct
    {
        uint32_t flags;
        float rotation;
        bool flipX, flipY;
    } cases[] = {
        {kCCTMXTileDiagonalFlag, 270, true, false},
        {kCCFlipedAll, 90, true, false},
        {kCCTMXTileDiagonalFlag | kCCTMXTileVerticalFlag, 270, false, false},
        {kCCTMXTileDiagonalFlag | kCCTMXTileHorizontalFlag, 90, false, false},
        {kCCTMXTileHorizontalFlag, 0, true, false},
        {kCCTMXTileVerticalFlag, 0, false, true},
    };
    for (const auto& c : cases) {
        ground->setTileGID(3, CCPoint(0, 0), c.flags);
        EXPECT_EQ(tile->getRotation(), c.rotation) << std::hex << c.flags;
        EXPECT_EQ(tile->isFlipX(), c.flipX) << std::hex << c.flags;
        EXPECT_EQ(tile->isFlipY(), c.flipY) << std::hex << c.flags;
        // The flags change only the sprite; the stored gid reads back as plain 3.
        EXPECT_EQ(ground->tileGIDAt(CCPoint(0, 0)), 3u);
    }
}

TEST_F(TiledMapTest, TileEditsKeepTheAtlasInCellOrder)
{
    // Cells 0 and 3 hold tiles, so the atlas starts with two quads.
    CCTMXTiledMap* tiled = map("orthogonal", 4, 1, 8, 8, {1, 0, 0, 4});
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* ground = tiled->layerNamed("ground");
    CCSprite* last = ground->tileAt(CCPoint(3, 0));
    ASSERT_NE(last, nullptr);
    // A second tileAt returns the same sprite, not a new one.
    EXPECT_EQ(ground->tileAt(CCPoint(3, 0)), last);
    EXPECT_EQ(ground->tileAt(CCPoint(1, 0)), nullptr);
    // Cell 3's quad is at atlas index 1, right after cell 0's, because quads follow cell order and
    // empty cells are skipped.
    EXPECT_EQ(last->getAtlasIndex(), 1u);

    ground->setTileGID(2, CCPoint(1, 0));
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 3u);
    EXPECT_EQ(ground->tileGIDAt(CCPoint(1, 0)), 2u);
    // Filling cell 1 inserts its quad at index 1 and moves the last cell's sprite to index 2.
    EXPECT_EQ(last->getAtlasIndex(), 2u);
    // The new quad sits between the others: its left edge is at x 8.
    EXPECT_EQ(ground->getTextureAtlas()->getQuads()[1].bl.vertices.x, 8);

    // Removing cell 0 shifts every later quad down by one.
    ground->removeTileAt(CCPoint(0, 0));
    EXPECT_EQ(ground->tileGIDAt(CCPoint(0, 0)), 0u);
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 2u);
    EXPECT_EQ(last->getAtlasIndex(), 1u);

    ground->removeTileAt(CCPoint(3, 0));
    EXPECT_EQ(ground->tileGIDAt(CCPoint(3, 0)), 0u);
    // Removing cell 3 also removes its sprite from the layer's children.
    EXPECT_EQ(ground->getChildrenCount(), 0u);
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 1u);

    // Cells outside the layer are refused.
    EXPECT_EQ(ground->tileAt(CCPoint(4, 0)), nullptr);
    EXPECT_EQ(ground->tileGIDAt(CCPoint(-1, 0)), 0u);
    // Row 5 and cell (9,9) lie outside the 4 x 1 layer, so neither call changes the atlas.
    ground->setTileGID(1, CCPoint(0, 5));
    ground->removeTileAt(CCPoint(9, 9));
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 1u);
    // After releaseMap, tileGIDAt reads 0 for every cell, including cell 1, which held gid 2.
    ground->releaseMap();
    EXPECT_EQ(ground->tileGIDAt(CCPoint(1, 0)), 0u);
}

TEST_F(TiledMapTest, GidsNoTilesetDrawsHaveNoQuadsToShowOrRemove)
{
    // Every gid lies below the only tileset's first gid: the layer keeps them but draws none.
    const std::string text =
        mapDocument("orientation=\"orthogonal\" width=\"4\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"",
                    "<tileset firstgid=\"10\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
                    "</tileset><layer name=\"ground\" width=\"4\" height=\"1\">" +
                        dataElement({1, 2, 0, 3}, Packing::Zlib) + "</layer>");
    // No tileset draws any of these gids, so no cell has a quad, yet the layer still reports the
    // gids it was given.
    CCTMXTiledMap* tiled = CCTMXTiledMap::createWithXML(text.c_str(), folder.c_str());
    ASSERT_NE(tiled, nullptr);
    CCTMXLayer* ground = tiled->layerNamed("ground");
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(ground->tileGIDAt(CCPoint(1, 0)), 2u);
    EXPECT_EQ(ground->tileAt(CCPoint(1, 0)), nullptr);
    // Removing a gid that has no quad clears the cell without touching the atlas.
    ground->removeTileAt(CCPoint(0, 0));
    EXPECT_EQ(ground->tileGIDAt(CCPoint(0, 0)), 0u);
    // Gid 5 is refused like the others below firstgid 10, so cell 3 keeps gid 3.
    ground->setTileGID(5, CCPoint(3, 0));
    EXPECT_EQ(ground->tileGIDAt(CCPoint(3, 0)), 3u) << "no tileset draws gid 5";
    EXPECT_EQ(ground->getTextureAtlas()->getTotalQuads(), 0u);
}

TEST_F(TiledMapTest, DrawsTilesAndRedrawsEdits)
{
    // Bottom row of the 4 x 2 map first on screen: red, green, empty, white; top row: blue at x 2.
    CCTMXTiledMap* tiled = map("orthogonal", 4, 2, 8, 8, {0, 0, 3, 0, 1, 2, 0, 4});
    ASSERT_NE(tiled, nullptr);
    tiled->visit();
    // Map rows count from the top, so data row y = 1 is the bottom row on screen. Pixel (4,4) is
    // cell (0,1), and (20,12) is cell (2,0).
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(4, 4), 255, 0, 0, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(12, 4), 0, 255, 0, 2);
    // Cell (2,1) is empty and reads black.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 4), 0, 0, 0, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(28, 4), 255, 255, 255, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 12), 0, 0, 255, 2);

    CCTMXLayer* ground = tiled->layerNamed("ground");
    // Cell (0,1) becomes blue and (2,1) red, and the blue tile at (2,0) is removed. The redraw
    // must show all three changes.
    ground->setTileGID(3, CCPoint(0, 1));
    ground->setTileGID(1, CCPoint(2, 1));
    ground->removeTileAt(CCPoint(2, 0));
    ASSERT_TRUE(spritetest::prepareSurface());
    tiled->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(4, 4), 0, 0, 255, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 4), 255, 0, 0, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 12), 0, 0, 0, 2);
}

} // namespace

// A map kept in a subfolder of the game names its tileset beside that folder ("../tileset.png"),
// as stored maps do: both layers draw. A name climbing out of the game folder is refused with
// one log line, and nothing outside is opened.
TEST_F(TiledMapTest, MapsInASubfolderDrawTilesetsNamedUpFromIt)
{
    // outside is a sibling of game, reachable from the maps only by climbing out of game.
    const std::string game = folder + "/game";
    const std::string outside = folder + "/outside";
    for (const std::string& made : {game, game + "/maps", outside})
        mkdir(made.c_str(), 0700);
    writeTileset(game + "/tileset.png");
    writeTileset(outside + "/tileset.png");
    // Each map has two layers over one tileset: layer a draws gid 1 at cell 0, and layer b draws
    // gid 2 at cell 1.
    const auto writeMap = [&](const std::string& name, const std::string& source) {
        spritetest::writeText(
            game + "/maps/" + name,
            mapDocument("orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"",
                        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" +
                            source + "\"/></tileset><layer name=\"a\" width=\"2\" height=\"1\">" +
                            dataElement({1, 0}, Packing::Zlib) + "</layer><layer name=\"b\" width=\"2\" height=\"1\">" +
                            dataElement({0, 2}, Packing::Zlib) + "</layer>"));
    };
    // From game/maps, "../tileset.png" is game/tileset.png, while "../../outside/tileset.png"
    // reaches the outside folder.
    writeMap("rule_003.tmx", "../tileset.png");
    writeMap("climbs.tmx", "../../outside/tileset.png");
    // The maps are opened by names relative to this search path. The path is dropped at the end so
    // later tests do not search it.
    CCFileUtils::sharedFileUtils()->addSearchPath(game.c_str());

    CCTMXTiledMap* tiled = CCTMXTiledMap::create("maps/rule_003.tmx");
    ASSERT_NE(tiled, nullptr);
    tiled->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(4, 4), 255, 0, 0, 2);  // layer a
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(12, 4), 0, 255, 0, 2); // layer b

    // A real tileset sits under outside, so the watch would record it if the refused name were
    // opened.
    const testsupport::OpenWatch watch(outside);
    ASSERT_TRUE(watch.valid());
    testing::internal::CaptureStderr();
    CCTMXTiledMap::create("maps/climbs.tmx");
    const std::string log = testing::internal::GetCapturedStderr();
    // Exactly one line must name the map file and the refused source as written.
    EXPECT_EQ(testsupport::countOf(log, "TMX: '" + game +
                                            "/maps/climbs.tmx' names a file outside the game "
                                            "('../../outside/tileset.png'); ignored"),
              1u)
        << log;
    // An empty string means nothing under outside was opened.
    EXPECT_EQ(watch.opened(), "");
    CCFileUtils::sharedFileUtils()->dropSearchPath(game.c_str());
}

// Tileset files kept in a folder beside the maps name their images from their own folder: the
// layer drawing from one draws. A name found only from the map's folder, as files written for
// that rule give it, still loads; the file's own folder wins when both hold the name; a name that
// leaves the game from both is refused with one line naming the tileset file.
TEST_F(TiledMapTest, TilesetFilesInASiblingFolderNameImagesBesideThemselves)
{
    const std::string game = folder + "/game";
    const std::string outside = folder + "/outside";
    for (const std::string& made : {game, game + "/maps", game + "/tilesets", outside})
        mkdir(made.c_str(), 0700);
    writeTileset(game + "/tilesets/own.png");
    writeTileset(game + "/maps/older.png");
    writeTileset(game + "/tilesets/both.png");
    // The map folder's both.png is plain white, so a white third cell would mean the map's folder
    // won over the tileset file's folder.
    spritetest::writePng(game + "/maps/both.png", 32, 8, std::vector<uint8_t>(32 * 8 * 4, 255));
    writeTileset(outside + "/own.png");
    // The tilesets get first gids 1, 5, 9 and 13. Gid 6 is older's second tile (green), and gid 11
    // is both's third tile (blue).
    const struct
    {
        const char* tileset;
        const char* image;
        std::vector<uint32_t> gids; // of the layer drawing from it, none for no layer
    } tilesets[] = {{"own.tsx", "own.png", {1, 0, 0}},
                    {"older.tsx", "older.png", {0, 6, 0}},
                    {"both.tsx", "both.png", {0, 0, 11}},
                    {"climbs.tsx", "../../outside/own.png", {}}};
    std::string body;
    std::string layers;
    int firstGid = 1;
    for (const auto& t : tilesets) {
        spritetest::writeText(game + "/tilesets/" + t.tileset,
                              std::string("<?xml version=\"1.0\"?><tileset name=\"t\" tilewidth=\"8\" "
                                          "tileheight=\"8\"><image source=\"") +
                                  t.image + "\"/></tileset>");
        // Sources are relative to the map in game/maps, and every tileset file sits in
        // game/tilesets.
        body += "<tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"../tilesets/" + t.tileset + "\"/>";
        // Each tileset image holds four tiles, so the next tileset starts four gids later.
        firstGid += 4;
        // climbs.tsx gets no layer; it is loaded only as a tileset.
        if (!t.gids.empty())
            layers += std::string("<layer name=\"") + t.tileset + "\" width=\"3\" height=\"1\">" +
                      dataElement(t.gids, Packing::Zlib) + "</layer>";
    }
    spritetest::writeText(
        game + "/maps/level.tmx",
        mapDocument("orientation=\"orthogonal\" width=\"3\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"",
                    body + layers));
    CCFileUtils::sharedFileUtils()->addSearchPath(game.c_str());
    // The watch starts before the load, so any file opened under outside during it is recorded.
    const testsupport::OpenWatch watch(outside);
    ASSERT_TRUE(watch.valid());

    testing::internal::CaptureStderr();
    CCTMXTiledMap* tiled = CCTMXTiledMap::create("maps/level.tmx");
    const std::string log = testing::internal::GetCapturedStderr();
    // The search path is dropped before the assertions, so a failed ASSERT cannot leave it set for
    // later tests.
    CCFileUtils::sharedFileUtils()->dropSearchPath(game.c_str());
    ASSERT_NE(tiled, nullptr);
    tiled->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(4, 4), 255, 0, 0, 2);  // own.png beside its tileset file
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(12, 4), 0, 255, 0, 2); // older.png beside the map
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 4), 0, 0, 255, 2); // both.png beside its tileset file
    // The whole load writes exactly one log line. The fallback to the map's folder and the name
    // found in both folders log nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The one line names the tileset file, not the map, together with the refused source as
    // written.
    EXPECT_EQ(testsupport::countOf(log, "TMX: '" + game +
                                            "/tilesets/climbs.tsx' names a file outside the game "
                                            "('../../outside/own.png'); ignored"),
              1u)
        << log;
    EXPECT_EQ(watch.opened(), "");
}
