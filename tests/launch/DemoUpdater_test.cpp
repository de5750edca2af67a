// The demo's updater scene against a loopback HTTP server: the version check's panel is green
// when the server offers a newer version, and red when nothing answers; its "Web page" item
// lays the page overlay with its black toolbar over the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ZipBuilder.h"

namespace {

// The colour in the version panel, left of its texts.
std::vector<int> panelColour(const demotest::ClientRun& run)
{
    // Reads the run's screenshot; when it cannot be read, the failure is recorded here and the
    // empty result makes the caller's comparison with a three-channel colour fail.
    testsupport::Screenshot picture;
    EXPECT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    // A zero width means nothing was read, so return before indexing pixels of an empty picture.
    if (picture.width == 0)
        return {};
    // Samples a tenth of the width plus two pixels from the left and 28 % of the height from the
    // top; on a 640 x 1136 screenshot that is pixel (66, 318).
    const std::vector<uint8_t> p = picture.pixel(picture.width / 10 + 2, picture.height * 28 / 100);
    return {p[0], p[1], p[2]};
}

// Assigns the module's URLs before the entry script is appended, so they are in place when the
// scene is shown; the `require` result goes into a global named `updater`, which the page-tapping
// script below reuses.
std::string scriptFor(const std::string& versionUrl, const std::string& packageUrl)
{
    std::string script = "updater = require('lua.demo.updater')\n";
    script += "updater.versionUrl = '" + versionUrl + "'\n";
    script += "updater.packageUrl = '" + packageUrl + "'\n";
    return script + demotest::showEntryScript("lua.demo.updater");
}

TEST(DemoUpdater, PanelShowsTheVersionCheck)
{
    // The loopback server answers two paths: a plain-text version and a zip holding one directory
    // entry and one small file.
    testsupport::HttpTestServer server;
    testsupport::HttpReply version;
    version.body = "1.3.0\n";
    server.serve("/version.txt", version);
    testsupport::HttpReply package;
    package.body = testsupport::buildZip({{"demo/", ""}, {"demo/hello.txt", "hello"}});
    server.serve("/package.zip", package);

    const demotest::ClientRun offered =
        demotest::runScript("demo-updater", scriptFor(server.url("/version.txt"), server.url("/package.zip")), 30);
    demotest::expectCleanRun(offered);
    EXPECT_NE(offered.output.find("demo: version check offered: Version 1.3.0 offered (10300 > 10200)"),
              std::string::npos)
        << offered.output;
    EXPECT_EQ(panelColour(offered), (std::vector<int>{40, 140, 60}));

    // Port 1 on loopback is used as an address where no listener is expected, and the package URL
    // is left empty, so the check ends in the red state.
    const demotest::ClientRun unreachable =
        demotest::runScript("demo-updater-down", scriptFor("http://127.0.0.1:1/version.txt", ""), 30);
    demotest::expectCleanRun(unreachable);
    EXPECT_EQ(panelColour(unreachable), (std::vector<int>{160, 50, 45}));
}

TEST(DemoUpdater, WebPageItemLaysThePageOverTheScene)
{
    // A one-shot scheduled function unschedules itself before doing anything, so the tap on the
    // page item happens exactly once, 0.05 s after the scene is shown.
    const std::string tapPage = R"(
local scheduler = CCDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local menu = CCDirector:sharedDirector():getRunningScene():getChildByTag(updater.TAG.pageMenu)
    tolua.cast(menu:getChildByTag(updater.TAG.page), "CCMenuItem"):activate()
end, 0.05, false)
)";
    const demotest::ClientRun run =
        demotest::runScript("demo-updater-page", scriptFor("http://127.0.0.1:1/version.txt", "") + tapPage, 30);
    demotest::expectCleanRun(run);
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    // The toolbar is sampled 20 pixels above the bottom row and the page at mid-height, both at
    // three quarters of the width.
    const std::vector<uint8_t> toolbar = picture.pixel(picture.width * 3 / 4, picture.height - 20);
    const std::vector<uint8_t> page = picture.pixel(picture.width * 3 / 4, picture.height / 2);
    EXPECT_EQ((std::vector<int>{toolbar[0], toolbar[1], toolbar[2]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{page[0], page[1], page[2]}), (std::vector<int>{255, 255, 255}));
}

} // namespace
