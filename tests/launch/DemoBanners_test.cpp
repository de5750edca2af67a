// The demo's banner scene against the kit fake: the kits start with the scene, the advert
// service's banner comes down and is drawn over the bottom of the game, clear of Back; leaving
// a scene that started the kits takes the banner down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/TestSupport.h"

namespace {

std::string base64(const std::string& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            text += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

// The advert service's one banner: 300 x 50 points of yellow, shown at the bottom.
std::string oneBanner()
{
    const std::string png = testsupport::solidPng(300, 50, 240, 200, 0);
    return R"({"banners":[{"id":"7","vertical_pic":"/images/b.png",)"
           R"("horizontal_pic":"/images/b.png","up_time":1,"display_position":3}],)"
           R"("images":{"/images/b.png":")" +
           base64(png) + R"("}})";
}

// Runs the script as the update folder's main.lua with the kits pointed at the fake.
demotest::ClientRun runAgainst(const testsupport::KitFakeServer& fake, const char* tag, const std::string& script,
                               int frames)
{
    const std::string dir = testsupport::makeTempDir(tag);
    demotest::pointKitsAt(dir, fake.baseURL());
    const std::string scripts = dir + "/Documents/QRB/1.2.0/lua";
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts + "/main.lua") << script;
    return demotest::runClient(dir, "", frames);
}

TEST(DemoBanners, TheAdvertServicesBannerShowsOverTheGame)
{
    testsupport::KitFakeServer fake(oneBanner());
    const demotest::ClientRun run =
        runAgainst(fake, "demo-banners", demotest::showEntryScript("lua.demo.banners_scene"), 240);
    demotest::expectCleanRun(run);
    EXPECT_NE(run.output.find("demo: banners started"), std::string::npos) << run.output;
    EXPECT_EQ(fake.recordsOf("advert/client.start").size(), 1u);
    EXPECT_EQ(fake.recordsOf("advert/client.display").size(), 1u) << run.output;

    testsupport::Screenshot shot;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shot));
    // 300 x 50 points at (10, 518) of 320 x 568: the bottom 100 pixels of the picture.
    const std::vector<uint8_t> banner = shot.pixel(shot.width / 2, shot.height - 50);
    EXPECT_NEAR(banner[0], 240, 3);
    EXPECT_NEAR(banner[1], 200, 3);
    EXPECT_NEAR(banner[2], 0, 3);
    const std::vector<uint8_t> scene = shot.pixel(8, shot.height / 2);
    EXPECT_EQ(scene, (std::vector<uint8_t>{30, 30, 46, 255})) << "around the banner the scene shows";
    // Back's white letters show whole between Web login and the banner.
    int back = 0;
    for (int y = 700; y < shot.height - 100; ++y)
        for (int x = 220; x < 420; ++x)
            back += shot.pixel(x, y)[0] > 200 && shot.pixel(x, y)[2] > 200;
    EXPECT_GT(back, 400) << "the Back item above the banner";
}

// The scenes that start the kits keep Back clear of the banner along the bottom edge, in the
// place every scene has it: its letters show whole just above the banner.
TEST(DemoBanners, BackShowsAboveTheBannerInEverySceneThatShowsOne)
{
    for (const char* module : {"lua.demo.account_scene", "lua.demo.banners_scene"}) {
        testsupport::KitFakeServer fake(oneBanner());
        const demotest::ClientRun run = runAgainst(fake, "demo-banners-back", demotest::showEntryScript(module), 240);
        demotest::expectCleanRun(run);
        ASSERT_EQ(fake.recordsOf("advert/client.display").size(), 1u) << module << "\n" << run.output;
        testsupport::Screenshot shot;
        ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shot));
        int back = 0;
        for (int y = shot.height - 190; y < shot.height - 100; ++y) // the 90 pixels above the banner
            for (int x = 220; x < 420; ++x)
                back += shot.pixel(x, y)[0] > 200 && shot.pixel(x, y)[2] > 200;
        EXPECT_GT(back, 400) << module << ": Back above the banner";
    }
}

// Starts a scene that brings the banners up, then after three seconds of the game leaves it
// through its Back for the showcase.
std::string leaveAfterBanners(const std::string& module)
{
    return "local support = require(\"lua.demo.support\")\n"
           "support.present(require(\"" +
           module + R"(").create())
local showcase = require("lua.demo.showcase")
local director = CCDirector:sharedDirector()
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local back = director:getRunningScene():getChildByTag(showcase.TAG.menu):getChildByTag(showcase.TAG.back)
    tolua.cast(back, "CCMenuItem"):activate()
end, 3, false)
)";
}

// The banners belong to the scenes that start the kits: once the player leaves one, the next
// scene shows whole, its Back and heading uncovered.
TEST(DemoBanners, LeavingTheScenesThatShowBannersTakesThemDown)
{
    for (const char* module : {"lua.demo.account_scene", "lua.demo.banners_scene"}) {
        testsupport::KitFakeServer fake(oneBanner());
        const demotest::ClientRun run = runAgainst(fake, "demo-banners-left", leaveAfterBanners(module), 300);
        demotest::expectCleanRun(run);
        ASSERT_EQ(fake.recordsOf("advert/client.display").size(), 1u) << module << ": shown before leaving\n"
                                                                      << run.output;
        testsupport::Screenshot shot;
        ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shot));
        // Where the banner was, left of Back: the showcase's background.
        EXPECT_EQ(shot.pixel(40, shot.height - 50), (std::vector<uint8_t>{30, 30, 44, 255})) << module;
    }
}

} // namespace
