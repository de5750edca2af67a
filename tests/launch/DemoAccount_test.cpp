// The demo's account scene: logging in through the account kit's stand-in turns the state
// line green with the user's id; sharing a screenshot without WeChat shows the alert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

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

TEST(DemoAccount, LoginShowsTheUserAndSharingWithoutWeChatAlerts)
{
    const demotest::ClientRun before =
        demotest::runScript("demo-account0", demotest::showEntryScript("lua.demo.account_scene"), 20);
    demotest::expectCleanRun(before);
    EXPECT_NE(before.output.find("demo: account none"), std::string::npos) << before.output;

    const demotest::ClientRun run = demotest::runScript("demo-account", kAccountPlayer, 20);
    demotest::expectCleanRun(run);
    EXPECT_NE(run.output.find("toast: 登录成功"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("demo: account 10001"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("alert: 提示: 主人，您还没有安装微信哦 [确定]"), std::string::npos) << run.output;

    testsupport::Screenshot shotBefore, shotAfter;
    ASSERT_TRUE(testsupport::readScreenshot(before.screenshotPath(), &shotBefore));
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &shotAfter));
    // The state line sits at 62 % of the height from the bottom.
    const int middle = shotAfter.height - shotAfter.height * 62 / 100;
    EXPECT_LT(greenPixels(shotBefore, middle - 40, middle + 40), 20) << "grey before the login";
    EXPECT_GT(greenPixels(shotAfter, middle - 40, middle + 40), 300) << "green after it";
}

} // namespace
