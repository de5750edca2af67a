// Bindings of the tile maps, the parallax node and the particle systems: a map loaded and
// edited from a script, the overload chains (setTileGID, the parallax addChild, the batch
// node's addChild), records by reference and by copy, and nil or bad arguments refused.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCParallaxNode.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "tests/luaactions/LuaBindingTestSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

namespace {

class TileMapBindingTest : public luaactions::LuaBindingTest
{
  protected:
    // The function named by an argument-mismatch error of the chunk ("" for another outcome).
    std::string argumentError(const std::string& code)
    {
        const std::string error = run(code);
        const std::string head = "error in function '";
        if (error.rfind(head, 0) != 0)
            return "";
        return error.substr(head.size(), error.find('\'', head.size()) - head.size());
    }

    void SetUp() override
    {
        ASSERT_TRUE(rendertest::ensureGLContext());
        LuaBindingTest::SetUp();
        const std::string dir = testsupport::makeTempDir("luatilemap");
        rendertest::writeFile(dir + "/tiles.png",
                              rendertest::encodePng(16, 8, 4, std::vector<unsigned char>(16 * 8 * 4, 255)));
        const std::string map = tilemaptest::mapDocument(
            "orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"",
            "<properties><property name=\"title\" value=\"bound\"/></properties>"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/>"
            "</tileset><layer name=\"ground\" width=\"3\" height=\"2\">"
            "<properties><property name=\"speed\" value=\"2\"/></properties>" +
                tilemaptest::dataElement({1, 0, 2 | 0x80000000u, 0, 1, 0}, tilemaptest::Packing::Zlib) +
                "</layer><objectgroup name=\"spawns\"><object name=\"hero\" x=\"4\" y=\"0\"/></objectgroup>");
        lua_pushstring(L, map.c_str());
        lua_setglobal(L, "tmx");
        lua_pushstring(L, dir.c_str());
        lua_setglobal(L, "dir");
        lua_pushstring(L, (dir + "/tiles.png").c_str());
        lua_setglobal(L, "png");
    }
};

TEST_F(TileMapBindingTest, ScriptLoadsReadsAndEditsAMap)
{
    mustRun("map = CCTMXTiledMap:createWithXML(tmx, dir); map:retain(); layer = map:layerNamed('ground')");
    EXPECT_EQ(eval("tolua.type(layer)"), "CCTMXLayer");
    EXPECT_EQ(eval("map:layerNamed('nothing')"), "nil");
    EXPECT_EQ(eval("map:propertyNamed('title'):getCString()"), "bound");
    EXPECT_EQ(eval("layer:propertyNamed('speed'):getCString()"), "2");
    EXPECT_EQ(eval("map:objectGroupNamed('spawns'):objectNamed('hero'):valueForKey('x'):getCString()"), "4");
    EXPECT_EQ(eval("layer:getLayerName()"), "ground");
    EXPECT_EQ(eval("layer:tileGIDAt(CCPoint(2, 0))"), "2");
    EXPECT_EQ(eval("layer:getLayerSize().width"), "3");
    EXPECT_EQ(eval("layer:positionAt(CCPoint(0, 0)).y"), "8");
    EXPECT_EQ(eval("tolua.type(layer:tileAt(CCPoint(0, 0)))"), "CCSprite");
    EXPECT_EQ(eval("layer:tileAt(CCPoint(1, 0))"), "nil");
    mustRun("layer:setTileGID(2, CCPoint(1, 0)); layer:setTileGID(1, CCPoint(1, 1), kCCTMXTileVerticalFlag)");
    EXPECT_EQ(eval("layer:tileGIDAt(CCPoint(1, 0)) .. ',' .. layer:tileGIDAt(CCPoint(1, 1))"), "2,1");
    EXPECT_EQ(argumentError("layer:setTileGID(2, nil)"), "setTileGID");
    // Cells outside the layer are refused by the engine, not read.
    EXPECT_EQ(eval("layer:tileGIDAt(CCPoint(30, 0))"), "0");
    mustRun("layer:removeTileAt(CCPoint(-1, 0)); layer:setLayerSize(CCSize(100, 100))");
    EXPECT_EQ(eval("layer:tileGIDAt(CCPoint(50, 50))"), "0");
    EXPECT_EQ(eval("layer:setTiles(7)"), "7");
    EXPECT_EQ(eval("type(layer:getTiles())"), "userdata");
    mustRun("group = map:objectGroupNamed('spawns'); group:setGroupName('renamed')");
    EXPECT_EQ(eval("group:getGroupName()"), "renamed");
    EXPECT_EQ(eval("kCCFlipedAll + kCCFlippedMask"), "4294967295");
    mustRun("map:release()");
}

TEST_F(TileMapBindingTest, MapInfoCallbacksTakeScriptArguments)
{
    mustRun("info = CCTMXMapInfo:formatWithXML(tmx, dir)");
    EXPECT_EQ(eval("info:getLayers():count() .. ',' .. info:getTilesets():count()"), "1,1");
    EXPECT_EQ(eval("tolua.cast(info:getTilesets():objectAtIndex(0), 'CCTMXTilesetInfo'):rectForGID(1).size.width"),
              "8");
    EXPECT_EQ(eval("info:startElement(nil, 'layer', 'name')"), "name");
    EXPECT_EQ(eval("info:getLayers():count()"), "2");
    // A length past the text is cut to it.
    mustRun("info:startElement(nil, 'data', 'x'); info:textHandler(nil, 'abc', 1000); info:endElement(nil, 'data')");
    mustRun("info:setLayers(nil); info:startElement(nil, 'layer', 'x'); info:setObjectGroups(nil);"
            "info:startElement(nil, 'objectgroup', 'x'); info:startElement(nil, 'object', 'x')");
    EXPECT_EQ(eval("CCTMXMapInfo:formatWithXML('<map', '')"), "nil");
    EXPECT_EQ(eval("CCTMXTiledMap:create(dir .. '/missing.tmx')"), "nil");
}

// A tileset file that names itself (as does the map) is read once for the map, with one log
// line, instead of once for every path through the names.
TEST_F(TileMapBindingTest, ATilesetFileNamingItselfIsReadOncePerMap)
{
    const std::string dir = eval("dir");
    std::string tsx = "<?xml version=\"1.0\"?><tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                      "<image source=\"tiles.png\"/>";
    for (int i = 0; i < 4; ++i)
        tsx += "<tileset firstgid=\"" + std::to_string(10 * i + 10) + "\" source=\"tiles.tsx\"/>";
    std::ofstream(dir + "/tiles.tsx") << tsx << "</tileset>";
    const std::string ground = "<layer name=\"ground\" width=\"2\" height=\"1\">" +
                               tilemaptest::dataElement({2, 1}, tilemaptest::Packing::Zlib) + "</layer>";
    std::ofstream(dir + "/map.tmx") << tilemaptest::mapDocument(
        "orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"",
        "<tileset firstgid=\"1\" source=\"tiles.tsx\"/><tileset firstgid=\"50\" source=\"map.tmx\"/>" + ground);
    const testsupport::OpenWatch watch(dir);
    ASSERT_TRUE(watch.valid());
    testing::internal::CaptureStderr();
    mustRun("map = CCTMXTiledMap:create(dir .. '/map.tmx')");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("tileset file"), std::string::npos) << log;
    EXPECT_EQ(watch.openCount("tiles.tsx"), 1u) << watch.opened();
    EXPECT_EQ(watch.openCount("map.tmx"), 1u) << watch.opened();
    EXPECT_EQ(eval("tolua.type(map:layerNamed('ground'):getTileSet())"), "CCTMXTilesetInfo");
    EXPECT_EQ(eval("map:layerNamed('ground'):tileGIDAt(CCPoint(0, 0))"), "2");
}

// A map whose tileset file cannot be found, is no XML or holds no tileset, a map file that
// cannot be found and map text that is no XML: each is one line naming the file and the map,
// and the tileset after a file that was not read keeps its own first GID. Elements that have
// nothing to belong to are named once a map.
TEST_F(TileMapBindingTest, UnreadMapsAndTilesetFilesAreLoggedWithTheMap)
{
    const std::string dir = eval("dir");
    const char* const attributes =
        "orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"";
    std::ofstream(dir + "/broken.tsx") << "<?xml version=\"1.0\"?><tileset name=\"t\"";
    std::ofstream(dir + "/empty.tsx") << "<?xml version=\"1.0\"?><nothing/>";
    for (const char* name : {"missing", "broken", "empty"})
        std::ofstream(dir + "/" + name + ".tmx") << tilemaptest::mapDocument(
            attributes, std::string("<tileset firstgid=\"21\" source=\"") + name +
                            ".tsx\"/><tileset firstgid=\"5\" name=\"own\" tilewidth=\"8\" tileheight=\"8\">"
                            "<image source=\"tiles.png\"/></tileset>");
    const struct
    {
        const char* map;
        const char* line;
    } cases[] = {{"missing", "/missing.tsx' cannot be found; not read"},
                 {"broken", "/broken.tsx' is not a well-formed XML document; not read"},
                 {"empty", "/empty.tsx' holds no tileset; not read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        testing::internal::CaptureStderr();
        mustRun(std::string("info = CCTMXMapInfo:formatWithTMXFile(dir .. '/") + c.map + ".tmx')");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_EQ(testsupport::countOf(log, "TMX: map '" + dir + "/" + c.map + ".tmx': tileset file '" + dir + c.line),
                  1u)
            << log;
        EXPECT_EQ(eval("info:getTilesets():count()"), "1");
        // Its first GID is 5: gid 5 is its first tile.
        EXPECT_EQ(eval("tolua.cast(info:getTilesets():objectAtIndex(0), 'CCTMXTilesetInfo'):rectForGID(5).origin.y"),
                  "0");
    }

    testing::internal::CaptureStderr();
    EXPECT_EQ(eval("CCTMXTiledMap:create(dir .. '/nowhere.tmx')"), "nil");
    EXPECT_EQ(eval("CCTMXTiledMap:create(dir .. '/broken.tsx')"), "nil");
    EXPECT_EQ(eval("CCTMXTiledMap:createWithXML('<map', dir)"), "nil");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_EQ(testsupport::countOf(log, "TMX: map file '" + dir + "/nowhere.tmx' cannot be found; not read"), 1u)
        << log;
    EXPECT_EQ(testsupport::countOf(log, "TMX: map file '" + dir + "/broken.tsx' is not a well-formed XML document"), 1u)
        << log;
    EXPECT_EQ(testsupport::countOf(log, "TMX: map text is not a well-formed XML document; not read"), 1u) << log;

    // Elements with nothing to belong to: the first is named, the rest are ignored with it.
    testing::internal::CaptureStderr();
    mustRun(std::string("info = CCTMXMapInfo:formatWithXML([[") +
            tilemaptest::mapDocument(attributes, "<image source=\"tiles.png\"/><tile id=\"1\"/>"
                                                 "<data encoding=\"base64\">AAAA</data><object name=\"o\"/>") +
            "]], dir)");
    const std::string outside = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(outside.begin(), outside.end(), '\n'), 1) << outside;
    EXPECT_EQ(testsupport::countOf(outside, "TMX: map '(read from text)': image element outside any tileset ignored"),
              1u)
        << outside;
    EXPECT_EQ(eval("info:getTilesets():count() + info:getObjectGroups():count()"), "0");
}

// A game keeps its maps in one folder and their tileset files, with the images beside them, in
// another; a script loads a map by its name under the game folder and the layer draws.
TEST_F(TileMapBindingTest, ScriptLoadsAMapWhoseTilesetFileIsInASiblingFolder)
{
    const std::string game = testsupport::makeTempDir("luatilemap-game");
    for (const std::string& folder : {game + "/maps", game + "/tilesets"})
        mkdir(folder.c_str(), 0700);
    // Two 8 x 8 tiles: red, then green.
    const unsigned char red[] = {255, 0, 0, 255};
    const unsigned char green[] = {0, 255, 0, 255};
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 16 * 8; ++i) {
        const unsigned char* colour = i % 16 < 8 ? red : green;
        rgba.insert(rgba.end(), colour, colour + 4);
    }
    rendertest::writeFile(game + "/tilesets/t.png", rendertest::encodePng(16, 8, 4, rgba));
    std::ofstream(game + "/tilesets/t.tsx") << "<?xml version=\"1.0\"?><tileset name=\"t\" tilewidth=\"8\" "
                                               "tileheight=\"8\"><image source=\"t.png\"/></tileset>";
    std::ofstream(game + "/maps/level.tmx") << tilemaptest::mapDocument(
        "orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"",
        "<tileset firstgid=\"1\" source=\"../tilesets/t.tsx\"/><layer name=\"ground\" width=\"2\" height=\"1\">" +
            tilemaptest::dataElement({2, 1}, tilemaptest::Packing::Zlib) + "</layer>");
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(game.c_str());
    rendertest::clearSurface(0, 0, 0, 1);
    const std::string failure = run("map = CCTMXTiledMap:create('maps/level.tmx'); map:visit()");
    engine::CCFileUtils::sharedFileUtils()->dropSearchPath(game.c_str());
    ASSERT_EQ(failure, "");
    EXPECT_EQ(eval("tolua.type(map:layerNamed('ground'))"), "CCTMXLayer");
    EXPECT_EQ(rendertest::readPixel(4, 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(rendertest::readPixel(12, 4), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(TileMapBindingTest, ParallaxAddChildForms)
{
    mustRun("p = CCParallaxNode:create(); p:retain(); a = CCNode:create(); b = CCNode:create()");
    mustRun("p:addChild(a, 1, 5)");
    EXPECT_EQ(eval("p:getChildrenCount()"), "0");
    mustRun("p:setPosition(CCPoint(100, 0)); p:addChild(b, 1, CCPoint(0.5, 1), CCPoint(10, 0)); p:visit()");
    EXPECT_EQ(eval("p:getChildrenCount()"), "1");
    EXPECT_EQ(eval("b:getPositionX()"), "-40");
    EXPECT_EQ(argumentError("p:addChild(a)"), "addChild");
    EXPECT_EQ(argumentError("p:addChild(a, 1, 'x')"), "addChild");
    mustRun("p:removeChild(b, true); p:removeAllChildrenWithCleanup(true); p:release()");
}

TEST_F(TileMapBindingTest, ParticleSystemsAndBatchNode)
{
    mustRun("s = CCParticleSystemQuad:create(); s:retain(); s:initWithTotalParticles(10)");
    EXPECT_EQ(eval("tolua.type(s)"), "CCParticleSystemQuad");
    mustRun("g = s:getGravity(); s:setGravity(CCPoint(3, 4)); c = s:getStartColor();"
            "s:setStartColor(ccc4f(0.25, 0, 0, 1)); src = s:getSourcePosition(); s:setSourcePosition(CCPoint(9, 9))");
    EXPECT_EQ(eval("g.x .. ',' .. c.r .. ',' .. src.x"), "3,0.25,0");
    EXPECT_EQ(argumentError("s:setGravity(nil)"), "setGravity");
    EXPECT_EQ(run("s:initParticle(nil)"), "initParticle: the particle is nil");
    mustRun("s:setTexture(nil); s:setSpeed(12)");
    EXPECT_EQ(eval("s:getSpeed()"), "12");
    EXPECT_EQ(eval("CCParticleSystemQuad:create(dir .. '/none.plist')"), "nil");
    EXPECT_EQ(eval("tolua.type(CCParticleFire:create())"), "CCParticleFire");
    EXPECT_EQ(eval("CCParticleSnow:create():getEmissionRate() > 0"), "true");
    mustRun("b = CCParticleBatchNode:create(png); b:retain()");
    EXPECT_EQ(eval("tolua.type(b.__CCTextureProtocol__)"), "CCTextureProtocol");
    EXPECT_EQ(run("b:insertChild(nil, 0)"), "insertChild: the system is nil");
    mustRun("b:addChild(nil); b:addChild(CCNode:create(), 1); b:disableParticle(100000)");
    EXPECT_EQ(argumentError("CCParticleSystem.getSpeed(b)"), "getSpeed");
    mustRun("b:release(); s:release()");
    // A system made by new is uninitialised until the script initialises it; using it early
    // must not crash.
    mustRun("q = CCParticleSystemQuad:new(); q:setTotalParticles(5); q:resetSystem(); q:addParticle();"
            "q:visit(); q:setTexture(nil); q:postStep(); q:release()");
    mustRun("q = CCParticleSystemQuad:new_local(); q:initWithTotalParticles(4); q:visit(); q = nil;"
            "collectgarbage()");
}

// Counts and durations a script or a description file gives: a count beyond the limit is
// refused and keeps the pool, and a duration that is not a number ends emission with the
// first step of the director's scheduler, as a zero one does.
TEST_F(TileMapBindingTest, ParticleCountsAndDurationsAtTheEdges)
{
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>20</integer><key>emitterType</key><integer>0</integer>"
        "<key>particleLifespan</key><real>100</real><key>duration</key><real>nan</real></dict></plist>";
    rendertest::writeFile(eval("dir") + "/edges.plist", std::vector<unsigned char>(plist.begin(), plist.end()));
    mustRun("s = CCParticleSystem:create(dir .. '/edges.plist'); s:retain()");
    EXPECT_EQ(eval("s:initWithTotalParticles(16385)"), "false");
    EXPECT_EQ(eval("s:initWithTotalParticles(100000)"), "false");
    EXPECT_EQ(eval("s:initWithTotalParticles(2^32)"), "false");
    EXPECT_EQ(eval("s:getTotalParticles()"), "20");
    EXPECT_EQ(eval("s:getDuration() ~= s:getDuration()"), "true");
    mustRun("s:setVisible(false); s:setEmissionRate(4); s:onEnter()");
    engine::CCScheduler* scheduler = engine::CCDirector::sharedDirector()->getScheduler();
    scheduler->update(1.f);
    scheduler->update(1.f);
    EXPECT_EQ(eval("s:isActive()"), "false");
    EXPECT_EQ(eval("s:getParticleCount()"), "3");
    mustRun("s:onExit(); s:release()");
}

} // namespace
