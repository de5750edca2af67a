// The web login page of the publisher kit against the kit fake: its address, its close button
// and the receiver's say in closing, and the "js-oc" bridge: messages, web logins, the
// automatic account, the unsupported commands, and commands from pages of other origins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/ios/CCFileUtils.h"
#include "game/AppInfo.h"
#include "host/Device.h"
#include "host/ui/Toast.h"
#include "host/ui/Window.h"
#include "kits/publisher/ZRHudView.h"
#include "kits/publisher/ZRKitScreens.h"
#include "kits/publisher/ZRLoginWebView.h"
#include "tests/publisher/PublisherTestSupport.h"
#include "tests/support/KitDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualDisplay.h"

using namespace host::ui;

namespace {

// The percent-encoded login reply passed after zrWebLogin:. The entity, receiver and shared-name
// checks below show what it carries.
const char kLoginPayload[] = "%7B%22retcode%22%3A0%2C%22retmsg%22%3A%22ok%22%2C%22data%22%3A%7B%22uid%22%3A%223%22%2C"
                             "%22uname%22%3A%22u3%22%2C%22ZR_SSO%22%3A%22s3%22%7D%7D";

// A publisher kit test with a key window on the iphone screen and the kit screens installed,
// driving the shared login page.
class LoginPage : public publishertest::PublisherTest
{
  protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        // The iphone device gives the 320 x 568 screen that the web view frame is checked against.
        ASSERT_TRUE(host::Device::select("iphone"));
        window = make<Window>();
        window->makeKeyAndVisible();
        ZRKitScreens::install();
        // An empty shared name makes the login address end in "&sharedName=".
        ZRUtils::setSharedName("");
    }
    void TearDown() override
    {
        // The login page is a shared instance that outlives each test, so it is dismissed here.
        ZRLoginWebView::shareInstance().dismiss();
        ZRKitScreens::dropBannerView();
        ZRUtils::enableLog(false);
        PublisherTest::TearDown();
    }

    // Initialises the kit for the location against the fake and opens its login page.
    ZRLoginWebView& open(const std::string& location = "cn-rnqe", const ZRDelegate::Ref& delegate = nullptr)
    {
        // A fake already started with a test's own routes is kept.
        if (!fake)
            startFake();
        kit().init(location, "P", "u", "u2", "g", true);
        kit().setZRDelegate(delegate);
        kit().showLoginView();
        // Hides any toast that init showed, so toastText reflects only the command followed next.
        ZRHudView::iZRToastHide();
        return page();
    }
    static ZRLoginWebView& page() { return ZRLoginWebView::shareInstance(); }
    bool shown() const { return page().superview() != nullptr; }
    // Follows a link of the page; returns the kit's log meanwhile, information and errors.
    std::string follow(const std::string& url)
    {
        // Both streams are captured around the navigation, so a log line is found whichever stream
        // it goes to.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        driver.navigate(page().webView(), url);
        return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    }

    testsupport::KitDriver driver;
    std::shared_ptr<Window> window;
};

TEST_F(LoginPage, AddressAndCloseButtonByLocationAndApplication)
{
    ZRLoginWebView& login = open();
    EXPECT_TRUE(shown());
    // For "cn-rnqe" the address is webLoginUrl plus the shared name, and the page has a close
    // button.
    EXPECT_EQ(login.curUrl(), kit().webLoginUrl + "&sharedName=");
    EXPECT_EQ(login.webView().currentURL(), login.curUrl());
    EXPECT_TRUE(login.bShowClsBtn());

    ZRUtils::setSharedName("old");
    open("cn");
    // For "cn" the stored shared name "old" is appended.
    EXPECT_EQ(login.curUrl(), kit().webLoginUrl + "&sharedName=old");
    EXPECT_FALSE(login.bShowClsBtn()) << "\"cn\" has no close button";
    EXPECT_EQ(login.webView().frame(), Rect(0, 0, 320, 568));

    // A temporary bundle whose AppInfo has a FacebookAppID adds &fbapp=true. The old bundle is
    // restored before the checks run.
    const std::string bundle = testsupport::makeTempDir("login-app");
    const std::string oldBundle = engine::CCFileUtils::getBundleRoot();
    std::ofstream(bundle + "/AppInfo.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                                                "<dict><key>FacebookAppID</key><string>42</string></dict></plist>\n";
    engine::CCFileUtils::setBundleRoot(bundle);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    AppInfo::reload();
    open();
    engine::CCFileUtils::setBundleRoot(oldBundle);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    AppInfo::reload();
    EXPECT_EQ(login.curUrl(), kit().webLoginUrl + "&sharedName=old&fbapp=true");
    EXPECT_TRUE(login.bShowClsBtn());
}

TEST_F(LoginPage, ThePagesLinksAreItsCommands)
{
    ZRLoginWebView& login = open();
    // The fake's page yields three links, and the second is the automatic-account command.
    ASSERT_TRUE(settle([&] { return login.webView().links().size() == 3; }));
    EXPECT_EQ(login.webView().links()[1], "js-oc:morvikAutoRegist:");
    window->layoutIfNeeded();
    View* demoLogin = testsupport::KitDriver::find(&login, "UIWebView.link");
    ASSERT_NE(demoLogin, nullptr);
    // Tapping the link view found in the page logs in a user named "demo" and closes the page.
    driver.tap(*demoLogin);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(kit().getZREntity());
    EXPECT_EQ(kit().getZREntity()->uName, std::optional<std::string>("demo"));
}

// The page comes from the login server, or from whoever sits on its path: a link value that
// never closes, as long as the whole scanned page, is no link and leaves the client running.
TEST_F(LoginPage, AnUnclosedLinkValueIsNoLink)
{
    // One closed link comes first, then an href whose value runs on for 64 KiB of "x" without a
    // closing quote.
    const std::string page =
        "<a href=\\\"js-oc:morvikAutoRegist:\\\">play</a><a href=\\\"" + std::string(64 * 1024, 'x');
    startFake("{\"routes\":{\"weblogin\":{\"body\":\"" + page + "\"}}}");
    ZRLoginWebView& login = open();
    ASSERT_TRUE(settle([&] { return !login.webView().links().empty(); }));
    EXPECT_EQ(login.webView().links(), std::vector<std::string>{"js-oc:morvikAutoRegist:"});
}

TEST_F(LoginPage, CommandsShowMessagesOrAreLogged)
{
    struct Case
    {
        const char* url;
        const char* toast;
        const char* log;
    };
    // A message is percent-decoded and shown. A missing, non-JSON or incomplete login payload, or
    // an unknown command, shows "Encode data failed.". A non-zero retcode shows retmsg. The
    // facebook commands only log an error.
    const Case cases[] = {
        {"js-oc:morvikShowMessage:%E4%BD%A0%E5%A5%BD", "你好", ""},
        {"js-oc:zrWebLogin:", "Encode data failed.", ""},
        {"js-oc:other:x", "Encode data failed.", ""},
        {"js-oc:zrWebLogin:not%20json", "Encode data failed.", ""},
        {"js-oc:zrWebLogin:%7B%22retcode%22%3A0%2C%22data%22%3A%7B%22uid%22%3A%223%22%7D%7D", "Encode data failed.",
         ""},
        {"js-oc:zrWebLogin:%7B%22retcode%22%3A5%2C%22retmsg%22%3A%22no%22%7D", "no", ""},
        {"js-oc:fbappLogout:", "", "[Morvik.FrameWork]Error:morvik sdk don't support facebook.\n"},
        {"js-oc:fbappLogin:", "", "[Morvik.FrameWork]Error: morvik sdk don't support facebook login.\n"},
    };
    for (const Case& c : cases) {
        open();
        const std::string page = ZRLoginWebView::shareInstance().webView().currentURL();
        const std::string log = follow(c.url);
        EXPECT_EQ(toastText(), c.toast) << c.url;
        // A case with no toast skips the duration and position checks.
        if (*c.toast) {
            EXPECT_EQ(toastMs(), 3000) << c.url;
            // The toast lasts 3000 ms and sits at y 45.
            EXPECT_EQ(ZRHudView::currentToast()->frame().y(), 45) << "at the top";
        }
        // An empty expected log is found in any output.
        EXPECT_NE(log.find(c.log), std::string::npos) << c.url << "\n" << log;
        EXPECT_TRUE(shown()) << c.url;
        EXPECT_EQ(ZRLoginWebView::shareInstance().webView().currentURL(), page) << "a command is no page";
        // No case leaves a valid user behind.
        EXPECT_FALSE(kit().getZREntity() && kit().getZREntity()->isValid()) << c.url;
    }

    // An ordinary web address is loaded like any page and shows no toast.
    follow("https://h/x");
    EXPECT_EQ(ZRLoginWebView::shareInstance().webView().currentURL(), "https://h/x");
    EXPECT_EQ(toastText(), "");
}

TEST_F(LoginPage, WebLoginStoresTheUserAndTellsTheReceiver)
{
    publishertest::RecordingDelegate receiver;
    open("cn-rnqe", receiver.delegate);
    const std::string log = follow(std::string("js-oc:zrWebLogin:") + kLoginPayload);
    EXPECT_FALSE(shown());
    ASSERT_TRUE(kit().getZREntity());
    EXPECT_EQ(kit().getZREntity()->uId, std::optional<std::string>("3"));
    EXPECT_EQ(kit().getZREntity()->zrsso, std::optional<std::string>("s3"));
    // The receiver gets one login call with retcode 0 and message "ok", and one login report goes
    // to /lp/regist.php.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"login 0 ok"}));
    EXPECT_EQ(ZRUtils::getSharedName(), "u3");
    const auto reports = sent("/lp/regist.php");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fields.at("log_type"), "login");
    // The session value appears only masked in the log.
    EXPECT_EQ(log.find("s3"), std::string::npos) << "the session is not logged\n" << log;
    EXPECT_NE(log.find("\"ZR_SSO\":\"********\""), std::string::npos) << log;

    // A shared name already there stays.
    ZRUtils::setSharedName("kept");
    // A shared name set before a web login is not replaced by the reply's name.
    open("cn-rnqe", receiver.delegate);
    follow(std::string("js-oc:zrWebLogin:") + kLoginPayload);
    EXPECT_EQ(ZRUtils::getSharedName(), "kept");
}

TEST_F(LoginPage, AutomaticAccountReloadsThePageWithItsSession)
{
    // phonelogin fails with retcode 4, so the kit registers an account, and its session tok9 is
    // appended as &sso= to the reloaded page.
    startFake(R"({"routes":{"advert/user.phonelogin":{"body":{"retcode":4,"retmsg":"no user"}},
                            "advert/user.phoneregist":{"body":{"retcode":0,"retmsg":"ok",
                                "data":{"uid":"9","uname":"auto9","ZR_SSO":"tok9"}}}}})");
    ZRLoginWebView& login = open();
    follow("js-oc:morvikAutoRegist:");
    EXPECT_EQ(login.webView().currentURL(), login.curUrl() + "&sso=tok9");
    EXPECT_EQ(fake->recordsOf("advert/user.phoneregist").size(), 1u);
    EXPECT_TRUE(shown());

    // A retcode 7 from phonelogin shows its retmsg as a toast and leaves the page where it was.
    startFake(R"({"routes":{"advert/user.phonelogin":{"body":{"retcode":7,"retmsg":"closed"}}}})");
    open();
    const std::string before = login.webView().currentURL();
    follow("js-oc:morvikAutoRegist:");
    EXPECT_EQ(toastText(), "closed");
    EXPECT_EQ(login.webView().currentURL(), before);
}

TEST_F(LoginPage, CommandsFromOtherOriginsAreIgnored)
{
    publishertest::RecordingDelegate receiver;
    open("cn-rnqe", receiver.delegate);
    // Once the page has moved to another origin, commands do nothing: no login, no toast, no
    // receiver call, and "ignored" in the log.
    follow("https://elsewhere.test/page");
    const std::string log = follow(std::string("js-oc:zrWebLogin:") + kLoginPayload);
    follow("js-oc:morvikShowMessage:hi");
    EXPECT_TRUE(shown());
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_FALSE(kit().getZREntity() && kit().getZREntity()->isValid());
    EXPECT_EQ(toastText(), "");
    EXPECT_NE(log.find("ignored"), std::string::npos) << log;
}

// With a window shown, "open in browser" hands the page to the desktop opener (found through
// PATH: a folder the test fills); when the page does not open, the window says why.
TEST_F(LoginPage, OpenInBrowserThatFailsSaysWhyInTheWindow)
{
    const testsupport::DesktopVideo video;
    // The opener test needs a running virtual display, since the button only appears with a window
    // shown.
    ASSERT_TRUE(video.started()) << video.error();
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    const std::string bin = testsupport::makeTempDir("opener");
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nkill -9 $$\n";
    chmod((bin + "/xdg-open").c_str(), 0755);
    setenv("PATH", bin.c_str(), 1);
    open();
    View* button = testsupport::KitDriver::find("UIWebView.open");
    ASSERT_NE(button, nullptr);
    driver.tap(*button);
    EXPECT_EQ(driver.awaitToast(), "Not opened: the desktop opener xdg-open was ended by signal 9");
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(LoginPage, ClosingAsksTheReceiverFirst)
{
    publishertest::RecordingDelegate receiver;
    int closes = 0;
    // The receiver counts close events instead of closing the page.
    receiver.delegate->morvikLoginViewCloseEvent = [&] { ++closes; };
    ZRLoginWebView& login = open("cn-rnqe", receiver.delegate);
    // Tapping close only tells the receiver. The page stays until closeLoginView is called.
    ASSERT_EQ(driver.tap(login.closeButton()), &login.closeButton());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(shown()) << "the receiver decides";
    kit().closeLoginView();
    EXPECT_FALSE(shown());

    // A receiver without a close handler leaves the tap to close the page at once.
    open("cn-rnqe", std::make_shared<ZRDelegate>());
    driver.tap(login.closeButton());
    EXPECT_FALSE(shown());
}

} // namespace
