// The demo's tile-map showcase run headless: the side-view map read from its TMX file draws
// its textured tiles where the layer says they are while it scrolls (grass, the cobbled path,
// the pool's water and the plank the script laid across it), the map fills the lower screen,
// and the parallax bands behind it move less the farther they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/TestSupport.h"

namespace {

// After showing the entry, reports each frame where four cells of the ground layer are and
// where each parallax layer's left edge is.
const char kReportCells[] = R"(
local tilemap = require("lua.demo.tilemap_scene")
local director = CCDirector:sharedDirector()
local size = director:getWinSize()
director:getScheduler():scheduleScriptFunc(function()
    local text = "check: cells"
    for _, cell in ipairs({ ccp(2, 14), ccp(5, 14), ccp(10, 14), ccp(11, 14) }) do
        local at = tilemap.cellCentre(cell)
        text = text .. string.format(" %.1f %.1f", at.x, at.y)
    end
    local function left(node) return node:convertToWorldSpace(ccp(0, 0)).x end
    CCLuaLog(text .. string.format(" layers %.1f %.1f %.1f window %.1f %.1f", left(tilemap.mountains),
                                   left(tilemap.hills), left(tilemap.map), size.width, size.height))
end, 0, false)
)";

struct TileMapRun
{
    demotest::ClientRun run;
    testsupport::Screenshot picture;
    float cells[8] = {};
    float mountains = 0, hills = 0, map = 0;
    float width = 0, height = 0;

    std::vector<uint8_t> at(float x, float y) const
    {
        const float scale = float(picture.width) / width;
        return picture.pixel(int(x * scale), picture.height - 1 - int(y * scale));
    }
};

const TileMapRun& tileMapRun()
{
    static TileMapRun* shared = nullptr;
    if (shared)
        return *shared;
    shared = new TileMapRun();
    shared->run =
        demotest::runScript("demo-tilemap", demotest::showEntryScript("lua.demo.tilemap_scene") + kReportCells, 90);
    testsupport::readScreenshot(shared->run.screenshotPath(), &shared->picture);
    const std::string& out = shared->run.output;
    const size_t last = out.rfind("check: cells ");
    if (last != std::string::npos) {
        float* c = shared->cells;
        std::sscanf(out.c_str() + last, "check: cells %f %f %f %f %f %f %f %f layers %f %f %f window %f %f", &c[0],
                    &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &shared->mountains, &shared->hills, &shared->map,
                    &shared->width, &shared->height);
    }
    return *shared;
}

void expectColour(const std::vector<uint8_t>& p, int r, int g, int b, const char* what)
{
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0], r, 6) << what;
    EXPECT_NEAR(p[1], g, 6) << what;
    EXPECT_NEAR(p[2], b, 6) << what;
}

// The tiles are drawn three times their 16 pixels: 15 points above a cell's centre is the
// tile's fourth pixel row, where the grass, the cobbles and the plank's deck are.
constexpr float kUpperPart = 15;

TEST(DemoTileMap, TilesDrawWhereTheLayerPutsThemAndTheScriptsEditShows)
{
    const TileMapRun& r = tileMapRun();
    demotest::expectCleanRun(r.run);
    ASSERT_GT(r.width, 0) << r.run.output;
    ASSERT_GT(r.picture.width, 0);
    EXPECT_NE(r.run.output.find("tilemap: Meadow"), std::string::npos) << r.run.output;
    EXPECT_NE(r.run.output.find("tilemap: pool at 144"), std::string::npos) << r.run.output;
    // The map has scrolled: the grass cell started at 2 tiles of 48 points plus half a tile.
    EXPECT_LT(r.cells[0], 2 * 48 + 24 - 20) << "the map scrolled left";
    expectColour(r.at(r.cells[0], r.cells[1] + kUpperPart), 70, 170, 60, "grass tile");
    expectColour(r.at(r.cells[2] + 1, r.cells[3] + kUpperPart), 175, 165, 150, "path tile");
    expectColour(r.at(r.cells[4], r.cells[5] + kUpperPart), 190, 140, 80, "the plank laid across the pool");
    expectColour(r.at(r.cells[6], r.cells[7]), 60, 130, 220, "water tile");
}

// Counts the pixels near a colour in rows [top, bottom) of the screenshot (y downwards).
int countNear(const testsupport::Screenshot& picture, int top, int bottom, int red, int green, int blue)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += demotest::near(picture.pixel(x, y), red, green, blue);
    return count;
}

TEST(DemoTileMap, MapFillsTheLowerScreenInFrontOfParallaxBands)
{
    const TileMapRun& r = tileMapRun();
    ASSERT_GT(r.picture.width, 0);
    const int h = r.picture.height;
    // Below the ground's top nothing of the sky or the bands shows through: the lowest third
    // is all tiles (dirt, stone, water, sand).
    int sky = 0;
    for (int y = h * 67 / 100; y < h; ++y)
        for (int x = 0; x < r.picture.width; ++x) {
            const std::vector<uint8_t> p = r.picture.pixel(x, y);
            sky += p[2] > 200 && p[1] > 150 && p[0] > 100 && p[0] < 180; // the sky, not the foam
        }
    EXPECT_LT(sky, 200) << "sky under the ground";
    EXPECT_GT(countNear(r.picture, h / 2, h, 140, 95, 55), 20000) << "dirt";
    EXPECT_GT(countNear(r.picture, h / 2, h, 120, 120, 130), 20000) << "stone";
    EXPECT_GT(countNear(r.picture, h / 3, h, 50, 150, 60), 2000) << "tree leaves";
    EXPECT_GT(countNear(r.picture, h / 4, h * 3 / 4, 120, 130, 170), 20000) << "the far mountains";
    EXPECT_GT(countNear(r.picture, h / 3, h * 3 / 4, 70, 130, 90), 5000) << "the near hills";

    // Depth: after the scroll the map has moved farthest, the hills half as far, the
    // mountains least.
    EXPECT_LT(r.map, -20);
    EXPECT_NEAR(r.hills, r.map * 0.5f, 2);
    EXPECT_NEAR(r.mountains, r.map * 0.2f, 2);
}

} // namespace
