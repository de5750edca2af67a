// The demo's account scene over the account kits, their services faked on loopback: the start
// brings up both kits, "Log in" opens the channel's login (which asks for the device's
// accounts), the state line stays grey with nobody logged in; sharing a screenshot without
// WeChat shows the alert.
#include <gtest/gtest.h>

#include <cstdlib>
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
local function tap(itemTag)
    tolua.cast(scene:getChildByTag(account.TAG.menu):getChildByTag(itemTag), "CCMenuItem"):activate()
end
tap(account.TAG.login)
tap(account.TAG.share)
)";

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

TEST(DemoAccount, LoginOpensTheChannelKitAndSharingWithoutWeChatAlerts)
{
    testsupport::KitFakeServer fake;
    const std::string dir = testsupport::makeTempDir("demo-account");
    demotest::pointKitsAt(dir, fake.baseURL());
    const std::string scripts = dir + "/Documents/QRB/1.2.0/lua";
    ASSERT_EQ(std::system(("mkdir -p '" + scripts + "'").c_str()), 0);
    std::ofstream(scripts + "/main.lua") << kAccountPlayer;
    const demotest::ClientRun run = demotest::runClient(dir, "", 20);
    demotest::expectCleanRun(run);
    EXPECT_NE(run.output.find("demo: account none"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("alert: 提示: 主人，您还没有安装微信哦 [确定]"), std::string::npos) << run.output;
    EXPECT_EQ(fake.recordsOf("/start.php").size(), 1u) << "the publisher kit's start report";
    EXPECT_EQ(fake.recordsOf("user/GetUserNameListByDevice").size(), 1u) << "the channel login's account list";

    testsupport::Screenshot shot;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shot));
    // The state line sits at 62 % of the height from the bottom.
    const int middle = shot.height - shot.height * 62 / 100;
    EXPECT_LT(greenPixels(shot, middle - 40, middle + 40), 20) << "grey: nobody logged in";
}

} // namespace
