// The update check against the fake: which replies give which prompt, the request's form
// text with and without a provisioning profile, and the prompt's buttons.
#include "tests/channel/AccountKitTest.h"

#include "engine/platform/ios/CCFileUtils.h"
#include "host/ui/Label.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQMobileProvision.h"
#include "kits/channel/JQUpdateHandle.h"
#include "kits/channel/JQUpdateV.h"
#include "kits/channel/ZAVAZ.h"
#include "tests/support/TestSupport.h"

namespace {

using channeltest::ChannelAccountTest;
using testsupport::KitDriver;

// The expected outcome of one check: no prompt, a prompt with cancel, or a prompt that can only
// update.
enum Prompt { kNone, kOptional, kForced };

class UpdateCheckTest : public ChannelAccountTest
{
  protected:
    // Runs one check against an update reply; the prompt shown, if any. A reply that brings a
    // prompt is handled once the prompt is there: the waiting overlay alone may be hidden
    // earlier, by the completion of a request an earlier test left in flight.
    JQUpdateV* check(const std::string& update, Prompt expected)
    {
        // The fake answers the zavaz request with this update object.
        startFake("{\"update\":" + update + "}");
        JQUpdateHandle::requestCheckUpdate(JQTarget());
        // Waits for exactly one zavaz request and the waiting overlay hidden, and, when a prompt
        // is expected, for a JQUpdateV to be on screen.
        EXPECT_TRUE(settle([&] {
            return fake->recordsOf("zavaz").size() == 1 && JQBaseWindow::instance().customAlertView().isHidden() &&
                   (expected == kNone || KitDriver::find("JQUpdateV"));
        }));
        return dynamic_cast<JQUpdateV*>(KitDriver::find("JQUpdateV"));
    }
    // Closes the window, drops its root controller and clears content, so the next case starts
    // without a prompt or marks.
    void reset()
    {
        JQBaseWindow::instance().close();
        JQBaseWindow::instance().setRootViewController(nullptr);
        JQContentInfo::getContentIfo().clear();
    }
};

TEST_F(UpdateCheckTest, RepliesAndThePromptTheyGive)
{
    struct Case
    {
        const char* app;
        const char* reply;
        Prompt prompt;
        const char* text;
    } cases[] = {
        {"2.3.9", R"({"result":{"code":0},"svrver":"2.4.0","log":"修复"})", kOptional, "修复"},
        {"2.3.9", R"({"result":{"code":0},"svrver":"2.4.0","flag":1,"log":"修复"})", kForced, "修复"},
        {"2.3.9", R"({"result":{"code":"0"},"svrver":"2.4.0","flag":"1"})", kForced, "强制更新"},
        {"2.3.9", R"({"result":{"code":0},"svrver":"2.4.0","flag":2,"log":""})", kOptional, "新版本发布，请及时更新"},
        {"2.4.0", R"({"result":{"code":0},"svrver":"2.4.0"})", kNone, ""},
        {"2.10", R"({"result":{"code":0},"svrver":"2.9"})", kNone, ""},
        {"2.4", R"({"result":{"code":0},"svrver":"2.4.1"})", kNone, ""},
        {"2.3.9", R"({"result":{"code":1},"svrver":"2.4.0"})", kNone, ""},
        {"2.3.9", R"({"result":{"code":0},"svrver":""})", kNone, ""},
        {"2.3.9", R"({"result":{"code":0},"svrver":["3"]})", kNone, ""},
        {"2.3.9", R"({"result":[],"svrver":"3"})", kNone, ""},
    };
    // flag 1, given as a number or a string, forces the update; flag 2 or no flag leaves it
    // optional. A missing or empty log gives a fixed text for each kind. There is no prompt when
    // the server version is not greater, when code is not 0, when svrver is empty or not a string,
    // or when result is not an object.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " " + c.reply);
        JQKitSettings::set(JQKitSettings::kBundleVersion, c.app);
        JQUpdateV* prompt = check(c.reply, c.prompt);
        EXPECT_EQ(prompt != nullptr, c.prompt != kNone);
        if (prompt) {
            EXPECT_FALSE(prompt->btnUpdate().isHidden());
            EXPECT_EQ(prompt->btnCancel().isHidden(), c.prompt == kForced);
            // The prompt indents the text by ten spaces.
            EXPECT_EQ(prompt->serverInfo().text(), std::string("          ") + c.text);
        }
        reset();
    }
}

TEST_F(UpdateCheckTest, VersionsCompareByNumberOverTheCommonParts)
{
    // isBigVersion(current, server) compares the parts as numbers, so 9 < 10 makes 1.10 greater
    // than 1.9.
    EXPECT_TRUE(JQUpdateHandle::isBigVersion("1.2.0", "1.2.1"));
    EXPECT_TRUE(JQUpdateHandle::isBigVersion("1.9", "1.10"));
    EXPECT_FALSE(JQUpdateHandle::isBigVersion("1.2.1", "1.2.1"));
    EXPECT_FALSE(JQUpdateHandle::isBigVersion("1.10", "1.9"));
    // Only the two common parts are compared, and they are equal, so 1.2.1 does not count as newer
    // than 1.2.
    EXPECT_FALSE(JQUpdateHandle::isBigVersion("1.2", "1.2.1"));
    EXPECT_TRUE(JQUpdateHandle::isBigVersion("1.x", "1.1")) << "a part that is no number counts as 0";
}

TEST_F(UpdateCheckTest, FormTextNamesTheProfilesTeam)
{
    startFake();
    // Without a profile the team identifier is empty and the team name is "(null)".
    EXPECT_NE(JQUpdateHandle::makeData().find("&appver=1.2.0&TeamIdentifier=&TeamName=(null)"), std::string::npos)
        << JQUpdateHandle::makeData();

    const std::string folder = testsupport::makeTempDir("profile");
    // The profile has a few non-text bytes before and after the plist, so the extraction must find
    // the plist inside them.
    channeltest::writeFile(folder + "/embedded.mobileprovision",
                           std::string("\x30\x82\x01\x00signed", 10) +
                               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>TeamIdentifier</key><array>"
                               "<string>AB12</string><string>CD34</string></array><key>TeamName</key>"
                               "<string>Team</string></dict></plist>\x01\x02trailer");
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(folder.c_str());
    // Rereads the profile through the file search paths that now include folder.
    JQMobileProvision::reload();
    const std::string text = JQUpdateHandle::makeData();
    engine::CCFileUtils::sharedFileUtils()->dropSearchPath(folder.c_str());
    // The two team identifiers are joined with an underscore.
    EXPECT_NE(text.find("&TeamIdentifier=AB12_CD34&TeamName=Team"), std::string::npos) << text;
    EXPECT_EQ(text.compare(0, 26, "appid=com.example.kit&chid"), 0) << text;

    // Text without a plist, a plist without a dict, or a dict left open gives nothing.
    EXPECT_FALSE(JQMobileProvision::extract("no list here"));
    EXPECT_FALSE(JQMobileProvision::extract("<plist version=\"1.0\"><dict>"));
    EXPECT_FALSE(JQMobileProvision::extract("<plist><dict><key>a</key></plist>"));
}

TEST_F(UpdateCheckTest, CancellingAStandAloneCheckTellsTheGameOnce)
{
    // The stand-alone check sees 9.0 as newer and a download address, which it keeps in content
    // under plist.
    startFake(R"({"update":{"result":{"code":0},"svrver":"9.0","url":"https://example.com/get"}})");
    ZAVAZ::instance().checkUpdate();
    ASSERT_TRUE(settle([&] { return KitDriver::find("JQUpdateV") != nullptr; }));
    auto* prompt = dynamic_cast<JQUpdateV*>(KitDriver::find("JQUpdateV"));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(contentText("plist"), "https://example.com/get");
    JQBaseWindow::instance().layoutIfNeeded();
    // Cancelling hides the window, tells the game cancelUpdate once, clears the singe and plist
    // marks, and opens nothing.
    driver.tap(prompt->btnCancel());
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"cancelUpdate"});
    EXPECT_EQ(contentText("singe"), "<absent>");
    EXPECT_EQ(contentText("plist"), "<absent>");
    EXPECT_FALSE(KitDriver::find("JQUpdateV"));
    EXPECT_TRUE(opened.empty());
    ZAVAZ::instance().showUserView(); // consumes the check's mark
    // Waits for the traffic this starts, expecting no second update check.
    settle([&] { return fake->recordsOf("zavaz").size() == 1; });
}

TEST_F(UpdateCheckTest, UpdateOpensOnlyWebAddresses)
{
    // Each address comes with a forced prompt. Tapping update always closes the prompt, but only
    // the https address reaches the opener.
    for (const char* url : {"https://example.com/app.ipa", "itms-services://?action=download", "file:///etc/passwd"}) {
        SCOPED_TRACE(url);
        opened.clear();
        JQUpdateV* prompt =
            check(std::string(R"({"result":{"code":0},"svrver":"9","flag":1,"url":")") + url + "\"}", kForced);
        ASSERT_TRUE(prompt);
        JQBaseWindow::instance().layoutIfNeeded();
        driver.tap(prompt->btnUpdate());
        EXPECT_FALSE(KitDriver::find("JQUpdateV"));
        EXPECT_EQ(opened, std::string(url).compare(0, 8, "https://") == 0 ? std::vector<std::string>{url}
                                                                          : std::vector<std::string>{});
        reset();
    }
}

TEST_F(UpdateCheckTest, UnreachableServiceClosesAStandAloneCheck)
{
    startFake(R"({"routes":{"zavaz":{"bad":"close"}}})");
    // singe "0" marks a stand-alone check.
    JQContentInfo::getContentIfo().set("singe", "0");
    JQUpdateHandle::requestCheckUpdate(JQTarget());
    // A failed request hides the window and the overlay, keeps the mark, and tells the game
    // nothing.
    ASSERT_TRUE(settle([&] { return JQBaseWindow::instance().isHidden(); }));
    EXPECT_TRUE(JQBaseWindow::instance().customAlertView().isHidden());
    EXPECT_EQ(contentText("singe"), "0") << "a failed request leaves the mark";
    EXPECT_TRUE(delegateCalls.empty());
}

// An error status (with an update in its body), a reply that is no JSON and one nested
// 200,000 levels deep are failed checks: a stand-alone check closes without a prompt. The two
// refused replies are each one error line.
TEST_F(UpdateCheckTest, UnreadableRepliesAreFailedChecks)
{
    const std::string update = R"({"result":{"code":0},"svrver":"9.0","url":"https://example.com/get"})";
    // An error status whose body holds an update, a reply that is no JSON, and a reply nested
    // 200,000 levels deep.
    const std::string specs[] = {R"({"status":500,"body":)" + update + "}", R"({"bad":"garbage"})",
                                 R"({"body":"{\"result\":)" + std::string(200000, '[') + std::string(200000, ']') +
                                     R"(}"})"};
    for (const std::string& spec : specs) {
        SCOPED_TRACE(spec.substr(0, 40));
        startFake(R"({"routes":{"zavaz":)" + spec + "}}");
        JQContentInfo::getContentIfo().set("singe", "0");
        testing::internal::CaptureStderr();
        JQUpdateHandle::requestCheckUpdate(JQTarget());
        // The window must close for each spec. stderr is read before the assertion so the capture
        // is always ended.
        const bool closed = settle([&] { return JQBaseWindow::instance().isHidden(); });
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(closed);
        // The error status is no reply; the other two are replies refused, each in one line.
        EXPECT_EQ(testsupport::countOf(log, "channel kit: reply to the update check refused: "),
                  &spec == specs ? 0u : 1u)
            << log;
        EXPECT_FALSE(KitDriver::find("JQUpdateV"));
        EXPECT_EQ(contentText("plist"), "<absent>");
        reset();
    }
}

TEST_F(UpdateCheckTest, PromptLayoutOnPhoneAndTablet)
{
    auto root = std::make_shared<host::ui::View>(host::ui::Rect(0, 0, 480, 320));
    auto prompt = std::make_shared<JQUpdateV>();
    root->addSubview(prompt);
    prompt->showUpdateAndCancelWithInfo("x");
    EXPECT_EQ(prompt->frame(), host::ui::Rect(0, 0, 480, 320));
    EXPECT_EQ(prompt->content().frame(), host::ui::Rect(0, 0, 480, 105));
    // In a 480×320 root the buttons are 80×30 at y 67: update at 480 − 95 = 385 and cancel 95 to
    // its left at 290.
    EXPECT_EQ(prompt->btnUpdate().frame(), host::ui::Rect(385, 67, 80, 30));
    EXPECT_EQ(prompt->btnCancel().frame(), host::ui::Rect(290, 67, 80, 30));
    // With only cancel, cancel takes the update button's place and update is hidden.
    prompt->showOnlyCancelWithInfo("x");
    EXPECT_EQ(prompt->btnCancel().frame(), host::ui::Rect(385, 67, 80, 30));
    EXPECT_TRUE(prompt->btnUpdate().isHidden());
}

} // namespace
