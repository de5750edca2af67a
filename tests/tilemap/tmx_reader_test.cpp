// The TMX reader: map, layer, tileset, object and property elements; base64 layer data plain,
// zlib and gzip; external tilesets (and tilesets that name themselves); bad data refused.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXXMLParser.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

using namespace engine;
using namespace tilemaptest;

namespace {

// A 10 by 10 map of 32 pixel tiles, so its height is 320 pixels; the object cases below flip y
// against that height, and offsets given in tiles scale by 32.
const char* kMap10 = "orientation=\"orthogonal\" width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"32\"";

class TMXReaderTest : public spritetest::PoolTest
{
  protected:
    // The document is kept in the member `text`, so the string handed to formatWithXML lives until
    // the next read; `resources` is the folder that image sources are resolved against, as the
    // image path cases show.
    CCTMXMapInfo* read(const std::string& body, const char* mapAttributes = kMap10, const char* resources = "")
    {
        text = mapDocument(mapAttributes, body);
        return CCTMXMapInfo::formatWithXML(text.c_str(), resources);
    }
    static CCTMXLayerInfo* layer(CCTMXMapInfo* info, unsigned int i)
    {
        return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
    }
    // Tests compare the result with "" for a key an object lacks, as with "gid" on the box, so an
    // absent key is expected to read as an empty string.
    static std::string value(CCDictionary* dictionary, const char* key)
    {
        return dictionary->valueForKey(key)->getString();
    }
    std::string text;
};

// Each orientation name maps to its enum; "staggered" has no value of its own here and is expected
// to read as orthogonal.
TEST_F(TMXReaderTest, MapAttributesAndOrientations)
{
    const struct
    {
        const char* orientation;
        int expected;
    } cases[] = {{"orthogonal", CCTMXOrientationOrtho},
                 {"isometric", CCTMXOrientationIso},
                 {"hexagonal", CCTMXOrientationHex},
                 {"staggered", CCTMXOrientationOrtho}};
    for (const auto& c : cases) {
        const std::string attributes = std::string("orientation=\"") + c.orientation +
                                       "\" width=\"12\" height=\"7\" tilewidth=\"16\" tileheight=\"8\"";
        CCTMXMapInfo* info = read("", attributes.c_str());
        ASSERT_NE(info, nullptr) << c.orientation;
        EXPECT_EQ(info->getOrientation(), c.expected) << c.orientation;
        EXPECT_EQ(info->getMapSize().width, 12);
        EXPECT_EQ(info->getMapSize().height, 7);
        EXPECT_EQ(info->getTileSize().width, 16);
        EXPECT_EQ(info->getTileSize().height, 8);
    }
    // Unclosed XML, empty text and a file that cannot be opened all give no map info rather than a
    // partial one.
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("<map><layer>", ""), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("", ""), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile("/nonexistent/map.tmx"), nullptr);
}

// Opacity is scaled from 0..1 to a byte and truncated, so 0.5 gives 127 (0.5 × 255 = 127.5); an
// empty opacity falls back to 255, and a layer with no visible attribute stays visible.
TEST_F(TMXReaderTest, LayerVisibilityOpacityAndOffset)
{
    CCTMXMapInfo* info = read("<layer name=\"a\" width=\"2\" height=\"1\" opacity=\"0.5\" x=\"1\" y=\"2\"/>"
                              "<layer name=\"b\" width=\"2\" height=\"1\" opacity=\"1\" visible=\"0\"/>"
                              "<layer name=\"c\" width=\"2\" height=\"1\" opacity=\"\" visible=\"1\"/>");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 3u);
    EXPECT_EQ(layer(info, 0)->m_cOpacity, 127);
    EXPECT_TRUE(layer(info, 0)->m_bVisible);
    EXPECT_EQ(layer(info, 0)->m_tOffset.x, 1);
    EXPECT_EQ(layer(info, 0)->m_tOffset.y, 2);
    EXPECT_EQ(layer(info, 1)->m_cOpacity, 255);
    EXPECT_FALSE(layer(info, 1)->m_bVisible);
    EXPECT_EQ(layer(info, 2)->m_cOpacity, 255);
    EXPECT_TRUE(layer(info, 2)->m_bVisible);
    // A layer element with no data child has no tile array at all, not an array of zeros.
    EXPECT_EQ(layer(info, 2)->m_pTiles, nullptr);
}

// The ids include a flip flag and the all-ones value, so the stored ids must keep their top bits
// untouched in every packing.
TEST_F(TMXReaderTest, LayerDataInEveryPackingKeepsFlags)
{
    const std::vector<uint32_t> gids = {1, 0, 3 | kCCTMXTileHorizontalFlag, 0xFFFFFFFFu, 7, 8};
    // Each pass reads a gzip layer before the layer under test and checks both layers, so state
    // left over from one layer's decompression cannot reach the next.
    for (Packing packing : {Packing::Plain, Packing::Zlib, Packing::Gzip}) {
        // A gzip layer first must not make the plain layer after it be inflated.
        CCTMXMapInfo* info =
            read("<layer name=\"g\" width=\"3\" height=\"2\">" + dataElement(gids, Packing::Gzip) +
                 "</layer><layer name=\"l\" width=\"3\" height=\"2\">" + dataElement(gids, packing) + "</layer>");
        ASSERT_NE(info, nullptr);
        for (unsigned int i = 0; i < 2; ++i) {
            const uint32_t* tiles = layer(info, i)->m_pTiles;
            ASSERT_NE(tiles, nullptr) << int(packing) << " layer " << i;
            EXPECT_EQ(std::vector<uint32_t>(tiles, tiles + gids.size()), gids);
        }
    }
}

// Three layers whose data cannot be used, followed by one that can: three ids for a 2×2 layer,
// plain bytes labelled zlib, and CSV, which this reader does not take.
TEST_F(TMXReaderTest, BadLayerDataLeavesNoTiles)
{
    const std::string wrongLength = dataElement({1, 2, 3}, Packing::Zlib);
    const std::string notDeflated =
        "<data encoding=\"base64\" compression=\"zlib\">" + layerData({1, 2, 3, 4}, Packing::Plain) + "</data>";
    const std::string csv = "<data encoding=\"csv\">1,2,3,4</data>";
    // The data element outside any layer has no layer to fill and must not become tiles of the
    // first layer.
    CCTMXMapInfo* info = read("<data encoding=\"base64\">AAAA</data>" // before any layer: ignored
                              "<layer width=\"2\" height=\"2\">" +
                              wrongLength +
                              "</layer>"
                              "<layer width=\"2\" height=\"2\">" +
                              notDeflated +
                              "</layer>"
                              "<layer width=\"2\" height=\"2\">" +
                              csv +
                              "</layer>"
                              "<layer width=\"2\" height=\"2\">" +
                              dataElement({5, 6, 7, 8}, Packing::Plain) + "</layer>");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 4u);
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(layer(info, i)->m_pTiles, nullptr) << i;
    // Leftover text of the failed elements does not spill into the next one.
    ASSERT_NE(layer(info, 3)->m_pTiles, nullptr);
    // Checking the first and last cell of the plain layer shows its buffer starts with its own ids
    // and not with text left by an earlier element.
    EXPECT_EQ(layer(info, 3)->m_pTiles[0], 5u);
    EXPECT_EQ(layer(info, 3)->m_pTiles[3], 8u);
}

// Any layer or map size that is negative, not a number or unusable makes the whole read return
// null, even when a good layer comes first as in the fourth case.
TEST_F(TMXReaderTest, NegativeOrUnusableSizesRefuseTheWholeMap)
{
    const std::string layer =
        "<layer width=\"2\" height=\"2\">" + dataElement({1, 2, 3, 4}, Packing::Zlib) + "</layer>";
    const struct
    {
        const char* map;
        std::string body;
    } cases[] = {
        {"width=\"-10\" height=\"-10\" tilewidth=\"32\" tileheight=\"32\"", layer},
        {"width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"-32\"", layer},
        {kMap10, "<layer width=\"-2048\" height=\"-2048\">" + dataElement({1}, Packing::Zlib) + "</layer>"},
        {kMap10, layer + "<layer width=\"-1\" height=\"4\"/>"},
        {kMap10, "<layer width=\"nan\" height=\"2\"/>"},
        {kMap10, "<layer width=\"1e30\" height=\"0\"/>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.body, c.map), nullptr) << c.map << " " << c.body;
    // The same good layer under kMap10 alone is read, so the refusals above come from the sizes
    // only.
    EXPECT_NE(read(layer), nullptr);
}

// Object y is flipped from the top edge: the box at y 64 with height 32 reads 320 − 64 − 32 = 224,
// and the object at y 0 with no height reads 320.
TEST_F(TMXReaderTest, ObjectsAreFlippedAndOffset)
{
    CCTMXMapInfo* info = read("<objectgroup name=\"plain\">"
                              "<object name=\"box\" type=\"crate\" y=\"64\" height=\"32\" width=\"16\"/>"
                              "<object name=\"top\" y=\"0\"><properties><property name=\"hp\" value=\"3\"/>"
                              "</properties></object>"
                              "</objectgroup>"
                              "<objectgroup name=\"moved\" x=\"2\"><properties>"
                              "<property name=\"kind\" value=\"spawn\"/></properties>"
                              "<object name=\"p\" x=\"5\"><polygon points=\"0,0 32,0 32,32\"/></object>"
                              "</objectgroup>");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups()->count(), 2u);
    auto* plain = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    CCDictionary* box = plain->objectNamed("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(value(box, "y"), "224");
    EXPECT_EQ(value(box, "type"), "crate");
    EXPECT_EQ(value(box, "width"), "16");
    EXPECT_EQ(value(box, "gid"), "");
    CCDictionary* top = plain->objectNamed("top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(value(top, "y"), "320");
    EXPECT_EQ(value(top, "hp"), "3");
    EXPECT_EQ(plain->objectNamed("nobody"), nullptr);

    auto* moved = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(1));
    EXPECT_STREQ(moved->getGroupName(), "moved");
    // The group's x of 2 tiles becomes a 64 pixel offset (2 × 32), and the object's x is shifted
    // by it: 5 + 64 = 69.
    EXPECT_EQ(moved->getPositionOffset().x, 64);
    ASSERT_NE(moved->propertyNamed("kind"), nullptr);
    EXPECT_EQ(moved->propertyNamed("kind")->getString(), "spawn");
    CCDictionary* p = moved->objectNamed("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(value(p, "x"), "69");
    auto* points = dynamic_cast<CCArray*>(p->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 3u);
    // The polygon's last point reads x 96 and y 32, so its y is not flipped as the object's y is.
    auto* last = static_cast<CCDictionary*>(points->objectAtIndex(2));
    EXPECT_EQ(value(last, "x"), "96");
    EXPECT_EQ(value(last, "y"), "32");
}

// A property written loose inside a tileset lands in the map's properties, while one loose after
// all elements is dropped.
TEST_F(TMXReaderTest, PropertiesGoToTheirParent)
{
    CCTMXMapInfo* info = read("<properties><property name=\"m\" value=\"map\"/></properties>"
                              "<tileset firstgid=\"10\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
                              "<property name=\"inTileset\" value=\"1\"/>"
                              "<tile id=\"3\"><properties><property name=\"solid\" value=\"yes\"/></properties>"
                              "</tile></tileset>"
                              "<layer name=\"l\" width=\"1\" height=\"1\"><properties>"
                              "<property name=\"speed\" value=\"2\"/></properties></layer>"
                              "<property name=\"dropped\" value=\"1\"/>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(value(info->getProperties(), "m"), "map");
    EXPECT_EQ(value(info->getProperties(), "inTileset"), "1");
    EXPECT_EQ(info->getProperties()->objectForKey(std::string("dropped")), nullptr);
    // Tile properties are keyed by gid rather than by the local id: tile 3 of a tileset whose
    // first gid is 10 is stored under 13.
    auto* tile = dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(13));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(value(tile, "solid"), "yes");
    EXPECT_EQ(value(layer(info, 0)->getProperties(), "speed"), "2");
}

// A hand-built tileset with a margin of 1, a spacing of 2 and 32 pixel tiles in a 256 pixel image,
// checked without a map.
TEST_F(TMXReaderTest, TilesetRectangles)
{
    CCTMXTilesetInfo tileset;
    tileset.m_uFirstGid = 5;
    tileset.m_uMargin = 1;
    tileset.m_uSpacing = 2;
    tileset.m_tTileSize = CCSize(32, 32);
    tileset.m_tImageSize = CCSize(256, 256);
    // Worked case: gid 14 − first gid 5 = index 9; (256 − 2 + 2) / 34 = 7 columns, so column 2 and
    // row 1, giving x = 1 + 2 × 34 = 69 and y = 1 + 34 = 35. The flip bits on the second gid do
    // not move the rect.
    for (uint32_t gid : {14u, 14u | kCCFlipedAll}) {
        const CCRect rect = tileset.rectForGID(gid);
        EXPECT_EQ(rect.origin.x, 69);
        EXPECT_EQ(rect.origin.y, 35);
        EXPECT_EQ(rect.size.width, 32);
        EXPECT_EQ(rect.size.height, 32);
    }
    // An image narrower than one tile has one column instead of a division by zero.
    tileset.m_tImageSize = CCSize(8, 8);
    // With zero tile size and spacing, gid 7 is index 2 in a single column, so row 2 sits at y = 1
    // + 2 × 0 = 1, the margin alone.
    tileset.m_tTileSize = CCSize(0, 0);
    tileset.m_uSpacing = 0;
    EXPECT_EQ(tileset.rectForGID(7).origin.y, 1);
}

TEST_F(TMXReaderTest, ExternalTilesetsAndImagePaths)
{
    // The tsx file gives its own firstgid of 3, yet the map's 21 is what the test expects to win;
    // the image path is expected relative to the tsx file's folder.
    const std::string folder = freshFolder("external");
    spritetest::writeText(folder + "/tiles.tsx", "<?xml version=\"1.0\"?><tileset name=\"ext\" firstgid=\"3\" "
                                                 "tilewidth=\"16\" tileheight=\"16\"><image source=\"img.png\"/>"
                                                 "</tileset>");
    // A tileset file naming itself stops at the nesting limit.
    spritetest::writeText(folder + "/loop.tsx", "<?xml version=\"1.0\"?><tileset source=\"loop.tsx\"/>");
    // Of three tileset references only the first yields a tileset: the self-naming file adds none,
    // and the parent-folder reference adds none either.
    spritetest::writeText(folder + "/map.tmx",
                          mapDocument(kMap10, "<tileset firstgid=\"21\" source=\"tiles.tsx\"/>"
                                              "<tileset firstgid=\"40\" source=\"loop.tsx\"/>"
                                              "<tileset firstgid=\"50\" source=\"../tiles.tsx\"/>"));
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile((folder + "/map.tmx").c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    auto* tileset = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(tileset->m_sName, "ext");
    EXPECT_EQ(tileset->m_uFirstGid, 21u);
    EXPECT_EQ(tileset->m_sSourceImage, folder + "/img.png");

    // Image sources are joined to the resources root; ".." may climb back to the root but not
    // above it, and an absolute path is dropped, both leaving an empty image path.
    const struct
    {
        const char* resources;
        const char* source;
        const char* expected;
    } cases[] = {{"", "img.png", "img.png"},
                 {"res", "img.png", "res/img.png"},
                 {"res", "../img.png", "img.png"},
                 {"res", "../../secret.png", ""},
                 {"res", "/etc/passwd", ""}};
    for (const auto& c : cases) {
        CCTMXMapInfo* fromText = read(
            std::string("<tileset firstgid=\"1\"><image source=\"") + c.source + "\"/></tileset>", kMap10, c.resources);
        ASSERT_NE(fromText, nullptr);
        auto* t = static_cast<CCTMXTilesetInfo*>(fromText->getTilesets()->objectAtIndex(0));
        EXPECT_EQ(t->m_sSourceImage, c.expected) << c.resources << " " << c.source;
    }
}

} // namespace
