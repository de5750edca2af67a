// The demo's account scene over the account kits, their services faked on loopback: the start
// brings up both kits, "Log in" opens the channel's login (which asks for the device's
// accounts), the state line stays grey with nobody logged in; sharing a screenshot goes to the
// recording stand-in; "Check for updates" shows the publisher kit's version prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/TestSupport.h"

namespace {

const char kAccountPlayer[] = R"(
local account = require("lua.demo.account_scene")
local scene = account.create()
CCDirector:sharedDirector():runWithScene(scene)
local function tap(itemTag, menuTag)
    tolua.cast(scene:getChildByTag(menuTag or account.TAG.menu):getChildByTag(itemTag), "CCMenuItem"):activate()
end
tap(account.TAG.login)
tap(account.TAG.share)
)";

const char kVersionCheck[] = R"(
local account = require("lua.demo.account_scene")
local scene = account.create()
CCDirector:sharedDirector():runWithScene(scene)
tolua.cast(scene:getChildByTag(account.TAG.updateMenu):getChildByTag(account.TAG.update), "CCMenuItem"):activate()
)";

// Runs the script as the update folder's main.lua with the kits pointed at the fake.
demotest::ClientRun runAgainst(const testsupport::KitFakeServer& fake, const char* tag, const char* script, int frames)
{
    const std::string dir = testsupport::makeTempDir(tag);
    demotest::pointKitsAt(dir, fake.baseURL());
    const std::string scripts = dir + "/Documents/QRB/1.2.0/lua";
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts + "/main.lua") << script;
    return demotest::runClient(dir, "", frames);
}

// Pixels of the state line's green in the band the line occupies.
int greenPixels(const testsupport::Screenshot& picture, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::vector<uint8_t> p = picture.pixel(x, y);
            count += p[1] > 180 && p[0] < 150 && p[2] < 170;
        }
    }
    return count;
}

TEST(DemoAccount, LoginOpensTheChannelKitAndSharingGoesToTheStandIn)
{
    testsupport::KitFakeServer fake;
    const demotest::ClientRun run = runAgainst(fake, "demo-account", kAccountPlayer, 20);
    demotest::expectCleanRun(run);
    EXPECT_NE(run.output.find("demo: account none"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("alert: "), std::string::npos) << "no 'not installed' alert: " << run.output;
    EXPECT_NE(run.output.find("分享成功"), std::string::npos) << run.output;
    EXPECT_EQ(fake.recordsOf("/start.php").size(), 1u) << "the publisher kit's start report";
    EXPECT_EQ(fake.recordsOf("user/GetUserNameListByDevice").size(), 1u) << "the channel login's account list";

    testsupport::Screenshot shot;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shot));
    // The state line sits at 62 % of the height from the bottom.
    const int middle = shot.height - shot.height * 62 / 100;
    EXPECT_LT(greenPixels(shot, middle - 40, middle + 40), 20) << "grey: nobody logged in";
}

// The game's start passes no version; the scene's item asks the version service, whose newer
// version brings up the prompt over the scene.
TEST(DemoAccount, CheckForUpdatesShowsTheVersionPrompt)
{
    testsupport::KitFakeServer fake;
    const demotest::ClientRun run = runAgainst(fake, "demo-version", kVersionCheck, 60);
    demotest::expectCleanRun(run);
    ASSERT_EQ(fake.recordsOf("version").size(), 1u) << "one version check, from the item";
    testsupport::Screenshot shot;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shot));
    // The prompt's light box in the middle of the dark scene.
    const std::vector<uint8_t> middle = shot.pixel(shot.width / 2, shot.height / 2);
    EXPECT_GT(middle[0], 200);
    EXPECT_GT(middle[1], 200);
    EXPECT_GT(middle[2], 200);
}

} // namespace
