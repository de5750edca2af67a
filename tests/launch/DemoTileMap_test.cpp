// The demo's tile-map showcase run headless: the map read from its TMX file draws its tiles
// where the layer says they are while it scrolls, the tile the script paved shows sand and its
// untouched neighbour still shows water, and the sky stays clear above the map.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/TestSupport.h"

namespace {

// After showing the entry, reports each frame where three cells of the ground layer are.
const char kReportCells[] = R"(
local tilemap = require("lua.demo.tilemap_scene")
local director = CCDirector:sharedDirector()
local size = director:getWinSize()
director:getScheduler():scheduleScriptFunc(function()
    local grass = tilemap.cellCentre(ccp(12, 5))
    local sand = tilemap.cellCentre(ccp(16, 5))
    local water = tilemap.cellCentre(ccp(17, 5))
    CCLuaLog(string.format("check: cells %.1f %.1f %.1f %.1f %.1f %.1f window %.1f %.1f", grass.x, grass.y,
                           sand.x, sand.y, water.x, water.y, size.width, size.height))
end, 0, false)
)";

struct TileMapRun {
    demotest::ClientRun run;
    testsupport::Screenshot picture;
    float cells[6] = {};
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
    shared->run = demotest::runScript("demo-tilemap", demotest::showEntryScript("lua.demo.tilemap_scene") +
                                                          kReportCells, 90);
    testsupport::readScreenshot(shared->run.screenshotPath(), &shared->picture);
    const std::string& out = shared->run.output;
    const size_t last = out.rfind("check: cells ");
    if (last != std::string::npos) {
        float* c = shared->cells;
        std::sscanf(out.c_str() + last, "check: cells %f %f %f %f %f %f window %f %f", &c[0], &c[1], &c[2], &c[3],
                    &c[4], &c[5], &shared->width, &shared->height);
    }
    return *shared;
}

void expectColour(const std::vector<uint8_t>& p, int r, int g, int b, const char* what)
{
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0], r, 3) << what;
    EXPECT_NEAR(p[1], g, 3) << what;
    EXPECT_NEAR(p[2], b, 3) << what;
}

TEST(DemoTileMap, TilesDrawWhereTheLayerPutsThemAndTheScriptsEditShows)
{
    const TileMapRun& r = tileMapRun();
    demotest::expectCleanRun(r.run);
    ASSERT_GT(r.width, 0) << r.run.output;
    ASSERT_GT(r.picture.width, 0);
    EXPECT_NE(r.run.output.find("tilemap: Meadow"), std::string::npos) << r.run.output;
    EXPECT_NE(r.run.output.find("tilemap: pool at 96"), std::string::npos) << r.run.output;
    // The map has scrolled: the grass cell started at 12 tiles of 32 points plus half a tile.
    EXPECT_LT(r.cells[0], 12 * 32 + 16 - 20) << "the map scrolled left";
    expectColour(r.at(r.cells[0], r.cells[1]), 60, 180, 75, "grass tile");
    expectColour(r.at(r.cells[2], r.cells[3]), 230, 200, 100, "paved tile");
    expectColour(r.at(r.cells[4], r.cells[5]), 40, 100, 220, "water tile");
    expectColour(r.at(r.cells[0], r.height - 10), 110, 170, 230, "sky above the map");
}

} // namespace
