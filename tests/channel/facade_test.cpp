// The facade and its delegate: update checks around the login view, the automatic login of
// the last passport, flows that end with a delegate that answers nothing, and the small
// settings the game passes in.
#include "tests/channel/AccountKitTest.h"

#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQUserHandle.h"
#include "kits/channel/ZAVAZ.h"

namespace {

using channeltest::ChannelAccountTest;

using channeltest::content;

TEST_F(ChannelAccountTest, OneUpdateCheckPerShowingOfTheLoginView)
{
    // A single account is on the device, so the device's name list has one entry.
    startFake(R"({"accounts":[{"user_name":"ann"}]})");
    ZAVAZ& kit = ZAVAZ::instance();
    // A check run on its own, with nothing new, ends by telling the delegate the update is
    // cancelled.
    kit.checkUpdate();
    ASSERT_TRUE(settle([&] { return delegateCalls == std::vector<std::string>{"cancelUpdate"}; }))
        << "a stand-alone check with nothing new tells the game it is through";
    // Showing the view asks for the device's name list and runs one update check.
    kit.showUserView();
    ASSERT_TRUE(settle([&] { return sent("GetUserNameListByDevice").size() == 1; }));
    // drainMain runs queued main-thread work so the centre view receives its showLogin call.
    driver.drainMain();
    EXPECT_EQ(fake->recordsOf("zavaz").size(), 1u);
    ASSERT_TRUE(centre());
    EXPECT_EQ(centre()->calls.at(0), "showLogin:0");

    // A second showing runs its own check, and afterwards the check flag is not left set.
    kit.showUserView();
    ASSERT_TRUE(settle([&] { return fake->recordsOf("zavaz").size() == 2; }));
    EXPECT_FALSE(kit.SDKHandle().isCheckUpdate());
}

TEST_F(ChannelAccountTest, LastUserLoginAfterACheckWithoutPassportShowsTheLoginView)
{
    startFake(R"({"accounts":[{"user_name":"ann"}]})");
    ZAVAZ& kit = ZAVAZ::instance();
    kit.checkUpdate();
    // The last-user login waits until the stand-alone check has finished.
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    // With no stored passport, the login view opens with the device's list. No sub-account list is
    // requested, and no extra update check is run.
    kit.logWithLastUser();
    ASSERT_TRUE(settle([&] { return centre() && centre()->userArray; }));
    EXPECT_EQ(centre()->calls.front(), "showLogin:0");
    EXPECT_EQ(centre()->userArray->size(), 1u);
    EXPECT_EQ(fake->recordsOf("zavaz").size(), 1u);
    EXPECT_TRUE(sent("GetSubUserList").empty());
}

TEST_F(ChannelAccountTest, LastUserMarkIsConsumedByTheCheckThatUsedIt)
{
    startFake(R"({"accounts":[{"user_name":"player","token":"tok","subs":[{"sub_guid":"s1","sub_user_name":"one"}]}],
                  "routes":{"user/SubUserlogin":{"body":{"code":1,"data":{"guid":"s1","token_key":"tk1"}}}}})");
    // A stored passport with its token gives the last-user login something to log in with.
    JQHandleDataBase::updateUser({{"user_name", "player"}, {"token", "tok"}});
    JQHandleDataBase::addFirstTable("player", "tok");
    ZAVAZ& kit = ZAVAZ::instance();
    kit.logWithLastUser();
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:tk1"});
    // The stored token is what the sub-account list request carries.
    EXPECT_EQ(sent("GetSubUserList").at(0).fields.at("token"), "tok");
    // The last-user mark is removed from the content once the check has used it.
    EXPECT_EQ(contentText("logWithLastUser"), "<absent>");

    // Logging out is the delegate's second call.
    kit.userLogOut();
    ASSERT_TRUE(settle([&] { return delegateCalls.size() == 2; }));
    kit.showUserView();
    ASSERT_TRUE(settle([&] { return fake->recordsOf("zavaz").size() == 2; }));
    // runBackground flushes any queued work, so a late login request would already have been sent.
    driver.runBackground();
    EXPECT_EQ(sent("GetSubUserList").size(), 1u) << "a logged-out player is not logged in again";
}

TEST_F(ChannelAccountTest, DelegateAnsweringNothingStillEndsEveryFlow)
{
    startFake();
    // A bare delegate that overrides nothing replaces the recording one, so delegateCalls stays
    // empty however the flows end.
    auto silent = std::make_shared<ZAVAZDelegate>();
    ZAVAZ::instance().setSdkdelegate(silent);
    JQUserHandle::showUserView();
    // callBackGame needs a token key in the content.
    content().set("token_key", "k");
    JQUserHandle::callBackGame();
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
    JQUserHandle::showUserView();
    JQUserHandle::callBackForgetGamePwd();
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
    JQUserHandle::callBackGameSuccess();
    JQUserHandle::callBackLogOut();
    JQUserHandle::logSendSMSCallback("x");

    // The window is shown and its alert hidden, so the overlay check below starts from a known
    // state.
    JQBaseWindow::instance().show();
    JQBaseWindow::instance().hideCustomAlertView();
    content().set("guid", "g1");
    JQUserHandle::callGameNameBackGame("hero", "pw");
    EXPECT_TRUE(JQBaseWindow::instance().customAlertView().isHidden()) << "no waiting overlay";
    EXPECT_EQ(contentText("guid"), "g1");
    EXPECT_TRUE(delegateCalls.empty());
}

TEST_F(ChannelAccountTest, QuickPlayTokenGoesToItsOwnCallback)
{
    startFake();
    // quicklog "1" sends the token to the quick-play callback; "0" sends it to the ordinary login
    // callback.
    content().set("token_key", "k");
    content().set("quicklog", "1");
    JQUserHandle::callBackGame();
    content().set("quicklog", "0");
    JQUserHandle::callBackGame();
    EXPECT_EQ(delegateCalls, (std::vector<std::string>{"quick:k", "login:k"}));
}

TEST_F(ChannelAccountTest, SettingsTheGamePassesIn)
{
    startFake();
    ZAVAZ& kit = ZAVAZ::instance();
    // Option 1 is stored as "0"; any other value, 0 or 2, is stored as "1".
    for (const auto& c : std::vector<std::pair<int, const char*>>{{1, "0"}, {0, "1"}, {2, "1"}}) {
        kit.changeLogOption(c.first);
        EXPECT_EQ(contentText("option"), c.second) << c.first;
    }
    kit.setISShowForgetGamePwd(true);
    kit.setISSendSMS(true);
    EXPECT_TRUE(JQUserHandle::isShowForgetGamePwd());
    EXPECT_TRUE(JQUserHandle::isShowSendSMS());

    // The first entry fills gamename and password; the rest stay only in the game list.
    kit.gameLoginWithArray({{{"name", "hero"}, {"password", "p1"}}, {{"name", "mage"}, {"password", "p2"}}});
    EXPECT_EQ(contentText("gamename"), "hero");
    EXPECT_EQ(contentText("password"), "p1");
    // An empty list empties the game list but keeps the previous first account's name and
    // password.
    kit.gameLoginWithArray({});
    EXPECT_EQ(contentText("gamename"), "hero") << "an empty list keeps the first account";
    EXPECT_TRUE(content().gameArray()->empty());

    kit.gameLoginWithArray({{{"name", "hero"}, {"password", "p1"}}});
    // A first-table entry gives the view its user name alongside the game account.
    JQHandleDataBase::addFirstTable("ann", "t");
    JQUserHandle::showUserView();
    ASSERT_TRUE(centre());
    EXPECT_EQ(centre()->values["username"], "ann");
    EXPECT_EQ(centre()->values["gamename"], "hero");
    EXPECT_EQ(centre()->values["password"], "p1");
    EXPECT_EQ(centre()->gameArray, (std::vector<JQUserListEnt>{{"hero", "p1"}}));
}

} // namespace
