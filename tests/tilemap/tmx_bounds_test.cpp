// What a TMX map may make, loaded as the client loads it (CCTMXTiledMap::create on a file):
// sides past the bound and layers past the map's cell bound refuse the map with one log line,
// a layer past one atlas keeps one atlas of tiles with one line, data-less layers keep no tile
// array until a tile is set, layer data in forms not read leaves its layer empty with one line,
// the tiles of a tileset file not read are empty cells, and a layer draws from the last tileset
// its tiles reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/render/CCTMXLayer.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/render/CCTMXXMLParser.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

using namespace engine;
using namespace tilemaptest;

namespace {

const char* kMap = "orientation=\"orthogonal\" width=\"2048\" height=\"2048\" tilewidth=\"8\" tileheight=\"8\"";

std::string tileset(const char* name, int firstGid)
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name +
           "\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>";
}

std::string layer(const char* name, int width, int height, const std::string& data = "")
{
    return "<layer name=\"" + std::string(name) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">" + data + "</layer>";
}

class TMXBoundsTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        spritetest::writePng(folder + "/tiles.png", 32, 8, std::vector<uint8_t>(32 * 8 * 4, 255));
    }
    void TearDown() override
    {
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        PoolTest::TearDown();
    }

    // Writes the map into the test's folder and loads it there; `lines` gets the number of
    // log lines the load wrote.
    CCTMXTiledMap* load(const std::string& mapAttributes, const std::string& body)
    {
        const std::string path = folder + "/map.tmx";
        spritetest::writeText(path, mapDocument(mapAttributes, body));
        testing::internal::CaptureStderr();
        CCTMXTiledMap* map = CCTMXTiledMap::create(path.c_str());
        log = testing::internal::GetCapturedStderr();
        lines = std::count(log.begin(), log.end(), '\n');
        return map;
    }

    std::string folder;
    std::string log;
    long lines = 0;
};

TEST_F(TMXBoundsTest, ASidePastTheBoundRefusesTheMapWithOneLine)
{
    const struct
    {
        const char* map;
        std::string body;
    } refused[] = {
        {kMap, layer("wide", 2049, 2048)},
        {kMap, layer("huge", 100000, 100000)},
        {kMap, layer("line", 4000000, 1)},
        {kMap, layer("column", 1, 2049, dataElement(std::vector<uint32_t>(2049, 1), Packing::Zlib))},
        {"width=\"2049\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"", layer("a", 1, 1)},
        {"width=\"1\" height=\"1\" tilewidth=\"4096\" tileheight=\"8\"", layer("a", 1, 1)},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(load(c.map, tileset("t", 1) + c.body), nullptr) << c.body;
        EXPECT_EQ(lines, 1) << log;
        EXPECT_NE(log.find("refused"), std::string::npos) << log;
    }
    CCTMXTiledMap* largest = load(kMap, tileset("t", 1) + layer("largest", 2048, 2048));
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(lines, 0) << log;
    EXPECT_EQ(largest->layerNamed("largest")->getLayerSize().width, 2048);
}

// The layers of a map share one bound of cells (four of the largest layers); layers without
// data make no tile array until a script sets a tile on them.
TEST_F(TMXBoundsTest, LayersShareOneBoundAndEmptyLayersKeepNoTileArray)
{
    std::string four;
    for (const char* name : {"a", "b", "c", "d"})
        four += layer(name, 2048, 2048);
    EXPECT_EQ(load(kMap, four + layer("over", 1, 1)), nullptr);
    EXPECT_EQ(lines, 1) << log;
    EXPECT_NE(log.find("'over'"), std::string::npos) << log;

    CCTMXTiledMap* map =
        load(kMap, tileset("t", 1) + layer("drawn", 2, 1, dataElement({1, 2}, Packing::Zlib)) + layer("a", 2048, 2048) +
                       layer("b", 2048, 2048) + layer("c", 2048, 2048) + layer("d", 2048, 2047));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(lines, 0) << log;
    for (const char* name : {"a", "b", "c", "d"}) {
        CCTMXLayer* empty = map->layerNamed(name);
        ASSERT_NE(empty, nullptr) << name;
        EXPECT_EQ(empty->getTiles(), nullptr) << name;
        EXPECT_EQ(empty->tileGIDAt(CCPoint(2047, 2046)), 0u) << name;
        empty->removeTileAt(CCPoint(5, 5));
        EXPECT_EQ(empty->getTiles(), nullptr) << name;
    }
    // A layer a script makes from a data-less description with a tileset makes its array
    // when its first tile is set.
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile((folder + "/map.tmx").c_str());
    ASSERT_NE(info, nullptr);
    auto* b = static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(2));
    CCTMXLayer* made =
        CCTMXLayer::create(static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0)), b, info);
    ASSERT_NE(made, nullptr);
    made->setupTiles();
    EXPECT_EQ(made->getTiles(), nullptr);
    made->setTileGID(3, CCPoint(2047, 2047));
    ASSERT_NE(made->getTiles(), nullptr);
    EXPECT_EQ(made->tileGIDAt(CCPoint(2047, 2047)), 3u);
    EXPECT_EQ(made->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(TMXBoundsTest, ALayerPastOneAtlasKeepsOneAtlasOfTilesWithOneLine)
{
    const unsigned int room = CCTextureAtlas::kMaxCapacity;
    const int side = 130; // 16,900 cells, every one a tile
    CCTMXTiledMap* map =
        load(kMap, tileset("t", 1) +
                       layer("full", side, side, dataElement(std::vector<uint32_t>(side * side, 2), Packing::Zlib)));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(lines, 1) << log;
    EXPECT_NE(log.find("'full'"), std::string::npos) << log;
    CCTMXLayer* full = map->layerNamed("full");
    EXPECT_EQ(full->getTextureAtlas()->getTotalQuads(), room);
    // The tiles kept are the first ones in cell order; the rest are gone from the layer too.
    const auto cellOf = [side](unsigned int index) { return CCPoint(float(index % side), float(index / side)); };
    EXPECT_EQ(full->tileGIDAt(cellOf(room - 1)), 2u);
    EXPECT_EQ(full->tileGIDAt(cellOf(room)), 0u);
    EXPECT_EQ(full->tileGIDAt(cellOf(side * side - 1)), 0u);
}

// Tilesets are tried from the last: the first one any tile of the layer reaches (its gid
// without flags at least the tileset's first gid) is the layer's.
TEST_F(TMXBoundsTest, ALayerDrawsFromTheLastTilesetItsTilesReach)
{
    const struct
    {
        std::vector<uint32_t> gids;
        const char* expected; // "" for none
    } cases[] = {
        {{1, 2, 0, 0}, "one"},
        {{0, 0, 0, 6}, "five"},
        {{12, 0, 0, 1}, "five"},
        {{kCCTMXTileHorizontalFlag, 0, 0, 0}, ""},
        {{3 | kCCTMXTileVerticalFlag, 0, 0, 0}, "one"},
        {{0, 0, 0, 5 | kCCFlipedAll}, "five"},
        {{0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        CCTMXTiledMap* map = load(kMap, tileset("one", 1) + tileset("ten", 10) + tileset("five", 5) +
                                            layer("l", 2, 2, dataElement(c.gids, Packing::Zlib)));
        ASSERT_NE(map, nullptr);
        CCTMXTilesetInfo* chosen = map->layerNamed("l")->getTileSet();
        EXPECT_EQ(chosen ? chosen->m_sName : "", c.expected) << c.gids[0] << " " << c.gids[3];
    }
}

// Cells whose tiles belong to a tileset file that was not read, for any reason, are empty: they
// are not drawn from the tileset before it. A tileset read with the same first GID keeps its
// tiles. The file's one line names the layers it leaves cells empty in.
TEST_F(TMXBoundsTest, TilesOfAnUnreadTilesetFileAreEmptyCells)
{
    const std::string tiles = "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
                              "</tileset>";
    spritetest::writeText(folder + "/broken.tsx", "<?xml version=\"1.0\"?><tileset name=\"t\"");
    spritetest::writeText(folder + "/empty.tsx", "<?xml version=\"1.0\"?><nothing/>");
    spritetest::writeText(folder + "/twice.tsx", "<?xml version=\"1.0\"?>" + tiles);
    const struct
    {
        const char* source;
        std::string file; // as the line names it
        const char* reason;
        std::string before; // tilesets ahead of it
    } cases[] = {
        {"missing.tsx", folder + "/missing.tsx", "cannot be found", ""},
        {"broken.tsx", folder + "/broken.tsx", "is not a well-formed XML document", ""},
        {"empty.tsx", folder + "/empty.tsx", "holds no tileset", ""},
        {"twice.tsx", folder + "/twice.tsx", "was read already", "<tileset firstgid=\"20\" source=\"twice.tsx\"/>"},
        {"/etc/outside.tsx", "/etc/outside.tsx", "lies outside the game", ""},
        {"missing.tsx", folder + "/missing.tsx", "cannot be found", tileset("tie", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.before);
        const bool tie = c.before.find("tie") != std::string::npos;
        CCTMXTiledMap* map =
            load(kMap, tileset("one", 1) + c.before + "<tileset firstgid=\"5\" source=\"" + c.source + "\"/>" +
                           tileset("nine", 9) +
                           layer("a", 2, 2, dataElement({1, 5, 6 | kCCTMXTileVerticalFlag, 9}, Packing::Zlib)) +
                           layer("b", 2, 2, dataElement({7, 0, 0, 0}, Packing::Zlib)) +
                           layer("c", 2, 2, dataElement({2, 0, 10, 0}, Packing::Zlib)));
        ASSERT_NE(map, nullptr);
        const auto gids = [map](const char* name) {
            std::vector<uint32_t> found;
            for (int i = 0; i < 4; ++i)
                found.push_back(map->layerNamed(name)->tileGIDAt(CCPoint(i % 2, i / 2)));
            return found;
        };
        using Gids = std::vector<uint32_t>;
        EXPECT_EQ(gids("a"), (tie ? Gids{1, 5, 6, 9} : Gids{1, 0, 0, 9}));
        EXPECT_EQ(gids("b"), (tie ? Gids{7, 0, 0, 0} : Gids{0, 0, 0, 0}));
        EXPECT_EQ(gids("c"), (Gids{2, 0, 10, 0}));
        const std::string named = tie ? "" : "; its tiles stay empty in layers 'a', 'b'";
        EXPECT_EQ(testsupport::countOf(log, "TMX: map '" + folder + "/map.tmx': tileset file '" + c.file + "' " +
                                                c.reason + "; not read" + named +
                                                " (later refusals of this map are not logged)"),
                  1u)
            << log;
    }
}

// Layer data in a form the reader does not read loads as an empty layer with one line naming
// the layer and the form; a tile element of such data is a cell, not one of the tileset's tiles.
TEST_F(TMXBoundsTest, LayerDataInAFormNotReadLeavesTheLayerEmptyWithOneLine)
{
    const std::string chunk = "<chunk x=\"-16\" y=\"0\" width=\"2\" height=\"2\">";
    const struct
    {
        const char* name;
        std::string data;
        const char* form;
    } cases[] = {
        {"csv", "<data encoding=\"csv\">\n1,2,\n3,4\n</data>", "CSV"},
        {"xml", "<data><tile gid=\"1\"/><tile/><tile gid=\"2\"/><tile gid=\"1\"/></data>", "XML tile elements"},
        {"csv chunks", "<data encoding=\"csv\">" + chunk + "1,2,3,4</chunk>" + chunk + "4,3,2,1</chunk></data>",
         "an infinite map's chunks (CSV)"},
        {"base64 chunks",
         "<data encoding=\"base64\" compression=\"zlib\">" + chunk + layerData({1, 2, 3, 4}, Packing::Zlib) +
             "</chunk>" + chunk + layerData({4, 3, 2, 1}, Packing::Zlib) + "</chunk></data>",
         "an infinite map's chunks (base64 with zlib compression)"},
        // Four tile ids' worth of bytes, which must not be taken for them.
        {"zstd",
         "<data encoding=\"base64\" compression=\"zstd\">" + layerData({1, 2, 3, 4}, Packing::Plain) + "</data>",
         "base64 with zstd compression"},
    };
    const std::string tiles = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image "
                              "source=\"tiles.png\"/><tile id=\"0\"><properties><property name=\"solid\" "
                              "value=\"1\"/></properties></tile></tileset>";
    for (const auto& c : cases) {
        CCTMXTiledMap* map = load(kMap, tiles + layer(c.name, 2, 2, c.data));
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_EQ(lines, 1) << log;
        EXPECT_EQ(testsupport::countOf(log, std::string("TMX: layer '") + c.name + "' data in " + c.form +
                                                " is not read; it keeps no tiles"),
                  1u)
            << log;
        ASSERT_NE(map->layerNamed(c.name), nullptr) << c.name;
        EXPECT_EQ(map->layerNamed(c.name)->getTiles(), nullptr) << c.name;
        ASSERT_NE(map->propertiesForGID(1), nullptr) << c.name;
        EXPECT_EQ(map->propertiesForGID(1)->valueForKey("solid")->getString(), "1") << c.name;
    }
}

} // namespace
