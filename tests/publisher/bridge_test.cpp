// The publisher kit's bridge to the channel kit: a channel login becomes the publisher's
// external-account login answering the game's latest completions, a channel logout clears the
// user and is forwarded, and the game's server id goes to the server login. And the game's
// account-kit wrapper driving the kits through their platform classes.
#include <gtest/gtest.h>

#include "game/morvik_sdk.h"
#include "host/Device.h"
#include "host/PlatformClasses.h"
#include "host/RemoteNotifications.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/ZAVAZ.h"
#include "kits/publisher/ZRPlatformClasses.h"
#include "tests/channel/AccountKitTest.h"
#include "tests/publisher/PublisherTestSupport.h"
#include "tests/support/KitDriver.h"
#include "tests/support/TestSupport.h"

using publishertest::PublisherTest;

namespace {

// Replies for the bridge tests. thirdpartylogin gives uid 7 and SSO s7, plus a nested data object
// whose sid and username become the channel user id and name. The server login route answers
// retcode 0.
const char kLoginReply[] =
    R"({"routes": {"advert/user.thirdpartylogin": {"body": {"retcode": 0, "retmsg": "ok",
        "data": {"uid": "7", "ZR_SSO": "s7", "uname": "n7", "data": {"sid": "G7", "username": "jq7"}}}},
        "advert/User.login": {"body": {"retcode": 0}}}})";

// Fixture for the bridge between the two kits. SetUp selects the iphone device and empties the
// channel kit's content and database. Each user centre the channel kit creates becomes a
// RecordingUserCentre kept in centres.
class PublisherBridge : public PublisherTest
{
  protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        ASSERT_TRUE(host::Device::select("iphone"));
        JQContentInfo::getContentIfo().clear();
        JQHandleDataBase::initDataBase();
        JQUserVCInterface::setMaker([this] {
            centres.push_back(std::make_shared<channeltest::RecordingUserCentre>());
            return centres.back();
        });
    }
    // Closes the channel window and drops its root controller, the centre maker and the channel
    // delegate. This stops one test's objects from reaching the next.
    void TearDown() override
    {
        PublisherTest::TearDown();
        JQBaseWindow::instance().close();
        JQBaseWindow::instance().setRootViewController(nullptr);
        JQUserVCInterface::setMaker(nullptr);
        ZAVAZ::instance().setSdkdelegate(nullptr);
        JQContentInfo::getContentIfo().clear();
    }
    // JQ_init must call its completion before returning, because started is checked right after
    // the call. The game delegate then records its logout and login-success calls in events.
    void start(const std::string& scenario)
    {
        startFake(scenario);
        bool started = false;
        kit().JQ_init("cn-rnqe", "P", "U", "", "", false, "org.demo.game", std::string(32, 'a'),
                      [&] { started = true; });
        EXPECT_TRUE(started);
        game->logOutCallBack = [this](const std::string& sub) { events.push_back("game logout " + sub); };
        game->gameLoginSuc = [this] { events.push_back("game login success"); };
        kit().JQ_setJQDelegate(game);
    }
    // Each call registers new completions tagged with the caller's tag. They record the entity's
    // uid, or the failure code and message.
    void showLogin(const std::string& tag)
    {
        kit().JQ_showLoginView(
            [this, tag](const ZREntity::Ref& entity) { events.push_back(tag + " success " + *entity->uId); },
            [this, tag](int32_t code, const std::string& msg) {
                events.push_back(tag + " failure " + std::to_string(code) + " " + msg);
            });
    }

    testsupport::KitDriver driver;
    std::vector<std::shared_ptr<channeltest::RecordingUserCentre>> centres;
    std::shared_ptr<ZAVAZDelegate> game = std::make_shared<ZAVAZDelegate>();
    std::vector<std::string> events;
};

// Two login views are asked for, but only the latest completions answer. One channel loginCallBack
// yields one GET to thirdpartylogin and the single event "second success 7".
TEST_F(PublisherBridge, AChannelLoginIsThePublishersExternalLogin)
{
    start(kLoginReply);
    showLogin("first");
    showLogin("second");
    EXPECT_FALSE(centres.empty());
    ZAVAZ::delegate()->loginCallBack("tok9");
    ASSERT_TRUE(settle([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"second success 7"});
    const auto login = sent("advert/user.thirdpartylogin");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].method, "GET");
    // checkSign is a JSON object of the channel token and the bundle id given to JQ_init.
    EXPECT_EQ(login[0].fields.at("checkSign"), R"({"token":"tok9","appid":"org.demo.game"})");
    EXPECT_EQ(login[0].fields.at("suffix"), "quelvorn");
    EXPECT_EQ(login[0].fields.at("isDebug"), "false");
    EXPECT_EQ(kit().getZREntity()->zrsso.value_or(""), "s7");
    // The channel user id and name come from the inner data object of the reply.
    EXPECT_EQ(kit()._getJQUserId(), "G7");
    EXPECT_EQ(kit()._getJQUserName(), "jq7");

    // A quick login with the same token sends a second request with identical fields instead of
    // reusing the first answer.
    ZAVAZ::delegate()->quickLogCallBack("tok9");
    const auto again = sent("advert/user.thirdpartylogin", 2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].fields, again[0].fields);
}

// A nonzero retcode reaches the failure completion with the reply's own code and message. The
// message is also shown as a toast.
TEST_F(PublisherBridge, AFailedLoginReachesTheFailureWithCodeAndMessage)
{
    start(R"({"routes": {"advert/user.thirdpartylogin": {"body": {"retcode": 2, "retmsg": "bad token"}}}})");
    showLogin("only");
    ZAVAZ::delegate()->loginCallBack("tok9");
    ASSERT_TRUE(settle([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"only failure 2 bad token"});
    EXPECT_EQ(toastText(), "bad token");
}

// A logout from the channel clears the entity at once and passes its argument to the game's logout
// callback. JQ_logout completes before the channel's next logout is forwarded, as the event order
// shows.
TEST_F(PublisherBridge, AChannelLogoutClearsTheUserAndIsForwarded)
{
    start(kLoginReply);
    showLogin("only");
    ZAVAZ::delegate()->loginCallBack("tok9");
    ASSERT_TRUE(settle([&] { return !events.empty(); }));
    ASSERT_TRUE(kit().getZREntity()->isValid());
    // A logout from the channel's own screens.
    ZAVAZ::delegate()->logOutCallBack("sub8");
    EXPECT_FALSE(kit().getZREntity()->isValid());
    kit().JQ_logout([this] { events.push_back("logout done"); });
    ZAVAZ::delegate()->logOutCallBack("sub9");
    EXPECT_EQ(events,
              (std::vector<std::string>{"only success 7", "game logout sub8", "logout done", "game logout sub9"}));
    // gameLoginSuc on the channel delegate is passed through to the game's delegate.
    ZAVAZ::delegate()->gameLoginSuc();
    EXPECT_EQ(events.back(), "game login success");
}

// After the start report has ended, JQ_setServerId sends the server login with the id as rid and
// calls the success completion.
TEST_F(PublisherBridge, TheGamesServerIdGoesToTheServerLogin)
{
    start(kLoginReply);
    ASSERT_TRUE(settle([] { return ZRRequest::inFlight() == 0; })); // the start report
    std::vector<std::string> outcomes;
    kit().JQ_setServerId(
        "12", [&] { outcomes.push_back("success"); },
        [&](int32_t code, const std::string&) { outcomes.push_back(std::to_string(code)); });
    ASSERT_TRUE(settle([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
    const auto login = sent("advert/User.login");
    EXPECT_EQ(login[0].fields.at("rid"), "12");
    EXPECT_EQ(kit().getLastErrorMsg(), "success");
}

// Installs the publisher's platform classes and registers the game's morvik_sdk class. Tests then
// drive the wrapper only by selector name through PlatformClasses::invoke. A reset on both ends
// keeps the wrapper's state to one test.
class GameWrapper : public PublisherBridge
{
  protected:
    void SetUp() override
    {
        PublisherBridge::SetUp();
        ZRPlatformClasses::install();
        morvik_sdk::registerClass();
        morvik_sdk::reset();
    }
    void TearDown() override
    {
        morvik_sdk::reset();
        ZRPlatformClasses::uninstall();
        PublisherBridge::TearDown();
    }
    // Invokes a selector with no arguments and returns its text result, or an empty string for any
    // other kind. A failed invoke fails the test and names the selector.
    static std::string sdk(const char* selector)
    {
        host::PlatformValue result;
        EXPECT_TRUE(host::PlatformClasses::invoke("morvik_sdk", selector, {}, &result)) << selector;
        return result.kind == host::PlatformValue::Kind::String ? result.text : std::string();
    }
};

TEST_F(GameWrapper, LogsInThroughTheChannelAndOutAgain)
{
    // The fake holds one account. After the channel login with tok1-key, the wrapper reports its
    // guid g1 as uid and sso-g1 as session id.
    startFake(R"({"accounts": [{"user_name": "player", "password": "secret", "token": "tok1", "guid": "g1"}]})");
    // sdk_init sets the location cn-rnqe, stores option 0 for the login view and registers remote
    // notifications.
    sdk("sdk_init");
    EXPECT_EQ(kit().getLocation(), "cn-rnqe");
    EXPECT_EQ(JQContentInfo::getContentIfo().text("option"), "0") << "log option 1: the login view without mode tabs";
    EXPECT_EQ(host::RemoteNotifications::registeredTypes(), 7);
    sdk("sdk_login");
    ASSERT_TRUE(ZAVAZ::delegate());
    ZAVAZ::delegate()->loginCallBack("tok1-key");
    ASSERT_TRUE(settle([&] { return !sdk("sdk_getUID").empty(); }));
    EXPECT_EQ(sdk("sdk_getUID"), "g1");
    EXPECT_EQ(sdk("sdk_sessionId"), "sso-g1");
    EXPECT_EQ(toastText(), "登录成功");

    // Logout goes through the channel: only after its logout callback is the uid checked empty and
    // the logout toast read.
    sdk("sdk_logout");
    ZAVAZ::delegate()->logOutCallBack("g1");
    EXPECT_EQ(sdk("sdk_getUID"), "");
    EXPECT_EQ(toastText(), "退出账号 成功");
}

TEST_F(GameWrapper, AFailedLoginToastsTheKitsMessage)
{
    // With no accounts in the fake, the unknown token fails. The toast shows the kit's message
    // after the failure prefix, and no uid is set.
    startFake();
    sdk("sdk_init");
    sdk("sdk_login");
    ZAVAZ::delegate()->loginCallBack("unknown");
    ASSERT_TRUE(settle([&] { return toastText().find("登录失败") == 0; }));
    EXPECT_EQ(toastText(), "登录失败 : 原因=token invalid");
    EXPECT_EQ(sdk("sdk_getUID"), "");
}

// The publisher's reply to the channel login nested past the kit's bound: the login fails as a
// reply that cannot be read, and standard error says which reply was refused and why.
TEST_F(GameWrapper, ALoginReplyNestedTooDeeplyIsRefusedWithOneLine)
{
    // The thirdpartylogin body is JSON text with 1000 nested arrays under data, far past the 64
    // levels the kit accepts.
    startFake(R"({"accounts": [{"user_name": "player", "password": "secret", "token": "tok1", "guid": "g1"}],
        "routes": {"advert/user.thirdpartylogin": {"body": "{\"retcode\":0,\"data\":)" +
              std::string(1000, '[') + std::string(1000, ']') + R"(}"}}})");
    sdk("sdk_init");
    sdk("sdk_login");
    ASSERT_TRUE(ZAVAZ::delegate());
    // Stderr is captured only around the login, so the count below covers just this reply.
    testing::internal::CaptureStderr();
    ZAVAZ::delegate()->loginCallBack("tok1-key");
    const bool failed = settle([&] { return toastText().find("登录失败") == 0; });
    // The capture is ended before the assertion, so stderr is released even when the settle
    // failed.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failed) << toastText();
    EXPECT_EQ(sdk("sdk_getUID"), "");
    EXPECT_EQ(testsupport::countOf(log, "publisher kit: reply to third-party login refused: nesting deeper than 64"),
              1u)
        << log;
}

} // namespace
