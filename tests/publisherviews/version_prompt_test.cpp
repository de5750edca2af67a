// The version prompt against the kit fake's version service: which replies prompt, the
// buttons of an optional and a forced update, the update page opened, prompting again at the
// return to the foreground, replies that are logged only, and no query without a version.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/base/CCLog.h"
#include "host/BackgroundQueue.h"
#include "host/NotificationCenter.h"
#include "host/ui/AlertView.h"
#include "host/ui/OpenURL.h"
#include "host/ui/Window.h"
#include "kits/publisher/ZRKitSettings.h"
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRVersionPrompt.h"
#include "tests/channel/ChannelTestSupport.h"
#include "tests/support/KitDriver.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualDisplay.h"

using namespace host::ui;
using testsupport::KitFakeServer;

namespace {

// Each test starts with no opened URLs and kit logging on. Teardown resets the prompt, turns
// logging off and reloads the kit settings. Without this, a forced prompt or the fake's version
// host from one test would carry into the next.
class VersionPrompt : public testsupport::KitScreenTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first, so the driver and window used by every test exist before the
        // URL record is cleared.
        KitScreenTest::SetUp();
        clearOpenedURLs();
        ZRUtils::enableLog(true);
    }
    void TearDown() override
    {
        // A forced update left by a test would otherwise show again at the next test's first
        // return to the foreground.
        ZRVersionPrompt::reset();
        ZRUtils::enableLog(false);
        // Reloading drops the version host that run() points at this test's fake.
        ZRKitSettings::reload();
    }

    // Runs the prompt for the game's version against a fake answering `reply`; returns the log
    // (information and errors).
    std::string run(const std::string& reply, const std::string& version = "1.0.0")
    {
        // The reply is wrapped under the key "version", the same name recordsOf("version") looks
        // up. reply("\"1.0.0\"", false) gives {"version":{"retcode":0,"data":{...}}}. Assigning
        // replaces the previous fake, so records only ever cover the latest run.
        fake_ = std::make_unique<KitFakeServer>("{\"version\":" + reply + "}");
        ZRKitSettings::set(ZRKitSettings::kVersionHost, fake_->baseURL() + "/");
        engine::CCLogWriteCounts(); // each reply starts the log afresh: its lines are written, not counted
        // Capture starts before the query is made, so lines logged while it is sent and while its
        // reply is handled are both caught.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ZRVersionPrompt::appVersionUpdateWithVersionNumber(version);
        // The query only runs when the driver runs background work, so the reply has been handled,
        // and any prompt is up, once run() returns.
        driver.runBackground();
        return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }

    // Only direct subviews of each window are searched, and a hidden alert counts as none. A
    // dismissed alert that stays attached still yields nullptr.
    static AlertView* visibleAlert()
    {
        for (Window* w : Window::windows())
            for (const View::Ref& v : w->subviews())
                if (auto* alert = dynamic_cast<AlertView*>(v.get()); alert && alert->isVisible())
                    return alert;
        return nullptr;
    }
    // Titles keep the alert's button order, so the comparisons below also check order, e.g. skip
    // before upgrade.
    static std::vector<std::string> titles(AlertView& alert)
    {
        std::vector<std::string> list;
        for (const auto& button : alert.buttons())
            list.push_back(button->currentTitle());
        return list;
    }
    void foreground()
    {
        // The prompt reacts to the notification by work on the main queue, which is drained so it
        // shows before the caller looks.
        host::NotificationCenter::post(host::kWillEnterForegroundNotification);
        driver.drainMain();
    }

    std::unique_ptr<KitFakeServer> fake_;
};

std::string reply(const std::string& lastVersion, bool forced, const std::string& url = "http://up.test/app")
{
    return "{\"retcode\":0,\"data\":{\"last_version\":" + lastVersion + ",\"update_url\":\"" + url +
           "\",\"force_update\":" + (forced ? "true" : "false") + ",\"update_notice\":\"新版本\"}}";
}

TEST_F(VersionPrompt, SameVersionPromptsNothing)
{
    run(reply("\"1.0.0\"", false));
    EXPECT_EQ(visibleAlert(), nullptr);
    // Exactly one GET is made, and its only query parameter is the escaped package name.
    const auto asked = fake_->recordsOf("version");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "GET");
    EXPECT_EQ(asked[0].query, "appid=" + ZRUtils::escapeValue(ZRUtils::getPackageName()));
}

TEST_F(VersionPrompt, OptionalUpdateOffersSkipAndUpgradeOnce)
{
    run(reply("\"0.9.0\"", false)); // any difference prompts, also an older version
    AlertView* alert = visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel().text(), "版本更新");
    EXPECT_EQ(alert->messageLabel().text(), "新版本");
    EXPECT_EQ(titles(*alert), (std::vector<std::string>{"跳过", "升级"}));
    // Upgrading opens the reply's update_url as given.
    ASSERT_TRUE(driver.tapAlertButton("升级"));
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"http://up.test/app"}));
    EXPECT_FALSE(ZRVersionPrompt::isForced());
    foreground();
    EXPECT_EQ(visibleAlert(), nullptr) << "an optional update is not offered again";
    foreground();
    EXPECT_EQ(visibleAlert(), nullptr);

    // No reset is done between the two runs, so an optional update already taken is still prompted
    // by a fresh query. Skipping it leaves the single URL from the earlier tap.
    run(reply("\"0.9.0\"", false));
    ASSERT_TRUE(driver.tapAlertButton("跳过"));
    EXPECT_EQ(openedURLs().size(), 1u) << "skipping opens nothing";
}

TEST_F(VersionPrompt, ForcedUpdateComesBackAtEveryForeground)
{
    run(reply("\"2.0.0\"", true));
    AlertView* alert = visibleAlert();
    ASSERT_NE(alert, nullptr);
    // A forced update offers no skip button.
    EXPECT_EQ(titles(*alert), (std::vector<std::string>{"升级"}));
    ASSERT_TRUE(driver.tapAlertButton("升级"));
    EXPECT_EQ(visibleAlert(), nullptr);
    for (int i = 0; i < 2; ++i) {
        foreground();
        alert = visibleAlert();
        ASSERT_NE(alert, nullptr) << "return " << i;
        EXPECT_EQ(titles(*alert), (std::vector<std::string>{"升级"}));
        foreground();
        // The second foreground finds the same alert object still up, rather than a new one laid
        // over it.
        EXPECT_EQ(visibleAlert(), alert) << "a waiting prompt is not stacked";
        ASSERT_TRUE(driver.tapAlertButton("升级"));
    }
    // Three URLs: the first tap plus one tap in each of the two loop turns.
    EXPECT_EQ(openedURLs().size(), 3u);
}

// With a window shown the upgrade button hands the update page to the desktop opener (found
// through PATH: a folder the test fills); when the page does not open, the window says why, as
// the web page stand-in does.
TEST_F(VersionPrompt, UpgradeThatCannotOpenThePageSaysWhyInTheWindow)
{
    const testsupport::DesktopVideo video;
    ASSERT_TRUE(video.started()) << video.error();
    // The cases run in order. The folder is empty for the first, and the second writes a script
    // that stays there afterwards.
    const struct
    {
        const char* opener; // the opener's script, or null for none installed
        const char* note;
    } cases[] = {
        {nullptr, "Not opened: the desktop opener xdg-open is missing (install the package xdg-utils)"},
        {"exit 3", "Not opened: the desktop opener xdg-open failed with status 3 (no program to open it with)"},
    };
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    const std::string bin = testsupport::makeTempDir("opener");
    // PATH holds only the temporary folder, so no system xdg-open can be found in the first case.
    setenv("PATH", bin.c_str(), 1);
    for (const auto& c : cases) {
        if (c.opener) {
            std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n" << c.opener << "\n";
            // The script must be executable to be run as the opener.
            chmod((bin + "/xdg-open").c_str(), 0755);
        }
        run(reply("\"2.0.0\"", false));
        ASSERT_TRUE(driver.tapAlertButton("升级"));
        EXPECT_EQ(driver.awaitToast(), c.note);
        // Resetting before the next case keeps the previous prompt out of it. Advancing lets the
        // toast leave, so the next awaitToast sees only the new one.
        ZRVersionPrompt::reset();
        driver.advance(10); // the toast goes by itself
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(VersionPrompt, IncompleteRepliesAreLoggedOnly)
{
    const std::string missing =
        "[Morvik.FrameWork]app 升级信息获取失败 --------->丢失关键字段 last_version / update_url";
    // The first four cases lack a usable last_version or update_url: a number, an empty address, a
    // script address, and no data at all. All of them log the missing-fields line. A non-zero
    // retcode logs its retmsg, and a reply that is not an object logs a line containing "app升级信息".
    const std::pair<std::string, std::string> cases[] = {
        {reply("2", false), missing},
        {reply("\"2.0\"", false, ""), missing},
        {reply("\"2.0\"", true, "javascript:alert(1)"), missing},
        {"{\"retcode\":0}", missing},
        {"{\"retcode\":7,\"retmsg\":\"busy\"}", "[Morvik.FrameWork]app 升级信息获取失败 --------->busy"},
        {"\"not an object\"", "app升级信息"},
    };
    for (const auto& c : cases) {
        const std::string log = run(c.first);
        EXPECT_NE(log.find(c.second), std::string::npos) << c.first << "\n" << log;
        EXPECT_EQ(visibleAlert(), nullptr) << c.first;
        EXPECT_TRUE(openedURLs().empty());
        ZRVersionPrompt::reset();
    }
}

TEST_F(VersionPrompt, QueryOnAWorkerThreadPromptsOnTheMainThread)
{
    // The fake is set up by hand instead of through run(), so the query is made on a real thread
    // with no output capture.
    fake_ = std::make_unique<KitFakeServer>("{\"version\":" + reply("\"2.0.0\"", true) + "}");
    ZRKitSettings::set(ZRKitSettings::kVersionHost, fake_->baseURL() + "/");
    host::BackgroundQueue::useThreads();
    ZRVersionPrompt::appVersionUpdateWithVersionNumber("1.0.0");
    const bool prompted = channeltest::waitFor([] { return visibleAlert() != nullptr; });
    // Manual execution is restored before any ASSERT can end the test, so later tests never run
    // with threads.
    host::BackgroundQueue::useManualExecutor();
    ASSERT_TRUE(prompted);
    EXPECT_TRUE(ZRVersionPrompt::isForced());
    ASSERT_TRUE(driver.tapAlertButton("升级"));
    foreground();
    // Even when the reply came from a worker thread, the forced prompt returns at the foreground.
    EXPECT_NE(visibleAlert(), nullptr);
}

TEST_F(VersionPrompt, NoVersionNoQuery)
{
    // An empty version sends no request at all, and no prompt appears now or at the next
    // foreground.
    run(reply("\"2.0\"", false), "");
    EXPECT_TRUE(fake_->records().empty());
    EXPECT_EQ(visibleAlert(), nullptr);
    foreground();
    EXPECT_EQ(visibleAlert(), nullptr);
}

} // namespace
