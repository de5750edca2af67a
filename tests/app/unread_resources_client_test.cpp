// What a game's scripts ask for and the client cannot give, run in the client: the tiles of a
// tileset file that was not read stay empty (not drawn from another tileset's image) with a
// line naming the layer; widgets of an unknown kind are left out, named with their file, and
// the rest of the layout loads; a sprite frame the cache does not hold is named, its repeats
// counted as any line's; a sprite sheet's entries that cannot be read are named with the
// sheet's file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

namespace {

// A 32 x 32 image of one colour.
void writeSolidPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b)
{
    testsupport::Screenshot picture;
    picture.width = picture.height = 32;
    for (int i = 0; i < 32 * 32; ++i)
        picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
    ASSERT_TRUE(testsupport::writePng(path, picture)) << path;
}

testsupport::ClientRun runGame(const std::string& bundle, const std::string& shot)
{
    return testsupport::runClient(CLIENT_PATH, "",
                                  "--headless --frames 3 --resources " + bundle + " --screenshot " + shot);
}

// The map fills the screen, one third of its width a cell.
const char* const kShowMap = R"lua(
local scene = CCScene:create()
local map = CCTMXTiledMap:create("map.tmx")
local director = CCDirector:sharedDirector()
local size = director:getVisibleSize()
map:setPosition(director:getVisibleOrigin())
map:setScaleX(size.width / map:getContentSize().width)
map:setScaleY(size.height / map:getContentSize().height)
scene:addChild(map)
local lost = map:layerNamed("lost")
check("empty cells", lost:tileGIDAt(ccp(1, 0)) == 0 and lost:tileAt(ccp(2, 0)) == nil, lost:tileGIDAt(ccp(1, 0)))
director:runWithScene(scene)
)lua";

// Red, green and blue tilesets with an unread tileset file between green and blue; the layer
// "lost" uses only the unread one's tiles, over red cells.
TEST(UnreadResources, TilesOfAnUnreadTilesetFileStayEmpty)
{
    using tilemaptest::dataElement;
    using tilemaptest::Packing;
    const std::string bundle =
        testsupport::makeGameFolder("unread-tileset", std::string(testsupport::kScriptCheck) + kShowMap);
    writeSolidPng(bundle + "/red.png", 255, 0, 0);
    writeSolidPng(bundle + "/green.png", 0, 255, 0);
    writeSolidPng(bundle + "/blue.png", 0, 0, 255);
    const auto tileset = [](int firstGid, const char* image) {
        return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + image +
               "\" tilewidth=\"32\" tileheight=\"32\"><image source=\"" + image + "\"/></tileset>";
    };
    const auto layer = [](const char* name, const std::vector<uint32_t>& gids) {
        return std::string("<layer name=\"") + name + "\" width=\"3\" height=\"1\">" +
               dataElement(gids, Packing::Zlib) + "</layer>";
    };
    std::ofstream(bundle + "/map.tmx") << tilemaptest::mapDocument(
        "orientation=\"orthogonal\" width=\"3\" height=\"1\" tilewidth=\"32\" tileheight=\"32\"",
        tileset(1, "red.png") + tileset(2, "green.png") + "<tileset firstgid=\"3\" source=\"missing.tsx\"/>" +
            tileset(4, "blue.png") + layer("ground", {1, 1, 1}) + layer("grass", {2, 0, 0}) + layer("lost", {0, 3, 3}) +
            layer("water", {0, 0, 4}));
    const std::string shot = bundle + "/shot.png";

    const testsupport::ClientRun run = runGame(bundle, shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"empty cells"});
    EXPECT_EQ(testsupport::countOf(run.err, "missing.tsx' cannot be found; not read; its tiles stay empty in "
                                            "layer 'lost' (later refusals of this map are not logged)"),
              1u)
        << run.err;

    testsupport::Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    const std::vector<uint8_t> cells[] = {{0, 255, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_EQ(png.pixel(png.width * (2 * cell + 1) / 6, png.height / 2), cells[cell]) << "cell " << cell;
}

const char* const kLoadLayouts = R"lua(
local reader = GUIReader:shareReader()
local root = reader:widgetFromJsonFile("ui/screen.json")
check("siblings", root ~= nil and root:getChildren():count() == 2 and root:getChildByName("before") ~= nil
    and root:getChildByName("after") ~= nil and root:getChildByName("inside") == nil)
check("again", reader:widgetFromJsonFile("ui/screen.json") ~= nil)
check("root", reader:widgetFromJsonFile("ui/window.json") == nil)
)lua";

// A panel whose middle child is of an unknown kind (with a child of its own) and whose last
// child has no kind; a file whose root is of an unknown kind. Each left-out widget is one line
// naming it and its file, however often the file is read.
TEST(UnreadResources, UnknownWidgetKindsAreNamedAndTheRestLoads)
{
    const std::string bundle =
        testsupport::makeGameFolder("unknown-widgets", std::string(testsupport::kScriptCheck) + kLoadLayouts);
    std::filesystem::create_directories(bundle + "/ui");
    std::ofstream(bundle + "/ui/screen.json")
        << R"({"designWidth": 100, "designHeight": 100, "widgetTree": {"classname": "Panel", "children": [
             {"classname": "Label", "options": {"name": "before"}},
             {"classname": "Gauge", "options": {"name": "gauge"},
              "children": [{"classname": "Label", "options": {"name": "inside"}}]},
             {"classname": "ImageView", "options": {"name": "after"}},
             {"options": {"name": "kindless"}}]}})";
    std::ofstream(bundle + "/ui/window.json")
        << R"({"designWidth": 100, "designHeight": 100, "widgetTree": {"classname": "Window",
             "children": [{"classname": "Label"}]}})";

    const testsupport::ClientRun run = runGame(bundle, bundle + "/shot.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"siblings", "again", "root"});
    const struct
    {
        const char* line;
    } lines[] = {
        {"layout file ui/screen.json: widget kind 'Gauge' is unknown; it is left out with its children"},
        {"layout file ui/screen.json: a widget without a \"classname\" is left out with its children"},
        {"layout file ui/window.json: widget kind 'Window' is unknown; it is left out with its children"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(testsupport::countOf(run.err, l.line), 1u) << l.line << "\n" << run.err;
}

// The demo's sheet, and a copy whose texture is missing: loading that one for good probes its
// frame names, which is no miss to report.
const char* const kAskForFrames = R"lua(
Utils:loadPlistForever("broken.plist")
local cache = CCSpriteFrameCache:sharedSpriteFrameCache()
cache:addSpriteFramesWithFile("sheet.plist")
check("held", cache:spriteFrameByName("star.png") ~= nil)
check("missing", cache:spriteFrameByName("ghost.png") == nil and cache:spriteFrameByName("ghost.png") == nil
    and cache:spriteFrameByName("wraith.png") == nil)
check("sprites", CCSprite:createWithSpriteFrameName("ghost.png") == nil
    and CCSprite:createWithSpriteFrameName("phantom.png") == nil)
)lua";

TEST(UnreadResources, MissingSpriteFramesAreNamed)
{
    const std::string bundle =
        testsupport::makeGameFolder("missing-frames", std::string(testsupport::kScriptCheck) + kAskForFrames);
    const std::string images = std::string(SOURCE_DIR) + "/app/resources/images/";
    for (const char* name : {"sheet.plist", "sheet.png"})
        std::filesystem::copy_file(images + name, bundle + "/" + name);
    std::stringstream plist;
    plist << std::ifstream(images + "sheet.plist").rdbuf();
    std::string broken = plist.str();
    broken.replace(broken.find("sheet.png"), 9, "absent.png");
    std::ofstream(bundle + "/broken.plist") << broken;

    const testsupport::ClientRun run = runGame(bundle, bundle + "/shot.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"held", "missing", "sprites"});
    // A line for each script line that asks, repeats on one script line counted.
    const struct
    {
        const char* name;
        size_t lines;
        size_t counts;
    } names[] = {
        {"ghost.png", 2, 1}, {"wraith.png", 1, 0}, {"phantom.png", 1, 0}, {"star.png", 0, 0}, {"ship.png", 0, 0}};
    for (const auto& n : names) {
        const std::string line = std::string("SpriteFrameCache: no sprite frame named '") + n.name + "' (at ";
        EXPECT_EQ(testsupport::countOf(run.err, "Engine: " + line), n.lines) << n.name << "\n" << run.err;
        EXPECT_EQ(testsupport::countOf(run.err, "Engine: 1 more time: " + line), n.counts) << n.name << "\n" << run.err;
    }
}

const char* const kLoadSheets = R"lua(
local cache = CCSpriteFrameCache:sharedSpriteFrameCache()
for _, sheet in ipairs({"sheets/gems.plist", "sheets/future.plist", "sheets/flat.plist"}) do
  cache:addSpriteFramesWithFile(sheet)
end
check("read", cache:spriteFrameByName("gem_green.png") ~= nil)
)lua";

// A property list of the sprite sheet form whose top dictionary holds `body`.
std::string sheetText(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// The entries of a sheet that cannot be read (a frame without its rectangle, a frame that is no
// dictionary) are skipped, and a sheet of an unknown format or without frames adds none: each
// line names the sheet's file, as a game may load many sheets with frames of the same names.
TEST(UnreadResources, SpriteSheetRefusalsNameTheSheetFile)
{
    const std::string bundle =
        testsupport::makeGameFolder("sheet-refusals", std::string(testsupport::kScriptCheck) + kLoadSheets);
    std::filesystem::create_directories(bundle + "/sheets");
    for (const char* texture : {"gems", "future", "flat"})
        writeSolidPng(bundle + "/sheets/" + texture + ".png", 255, 255, 255);
    const std::string format2 = "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>";
    std::ofstream(bundle + "/sheets/gems.plist")
        << sheetText("<key>frames</key><dict>"
                     "<key>gem_green.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>"
                     "<key>gem_red.png</key><dict><key>offset</key><string>{0,0}</string></dict>"
                     "<key>gem_blue.png</key><string>{{16,0},{16,16}}</string></dict>" +
                     format2);
    std::ofstream(bundle + "/sheets/future.plist") << sheetText(
        "<key>frames</key><dict><key>gem.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>7</integer></dict>");
    std::ofstream(bundle + "/sheets/flat.plist") << sheetText(format2);

    const testsupport::ClientRun run = runGame(bundle, bundle + "/shot.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"read"});
    for (const char* line : {
             "frame 'gem_red.png' of sheet 'sheets/gems.plist' has no \"frame\"; skipped",
             "frame 'gem_blue.png' of sheet 'sheets/gems.plist' is not a dictionary; skipped",
             "unsupported format 7 of sheet 'sheets/future.plist'",
             "sheet 'sheets/flat.plist' has no \"frames\" dictionary",
         })
        EXPECT_EQ(
            testsupport::countOf(run.err, std::string("Engine: SpriteFrameCache: ") + line + " (at lua/main.lua:"), 1u)
            << line << "\n"
            << run.err;
}

} // namespace
