// Login sequences on the background queue against the fake: the passport login and its
// sub-account decision, remembered choices, token logins, the last-user login, game accounts
// with kept passwords and the game's answer to their login.
#include "tests/channel/AccountKitTest.h"

#include "host/BackgroundQueue.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQUserHandle.h"

namespace {

using channeltest::ChannelAccountTest;

using channeltest::content;

// The passport "player" (token "tok") with the sub-accounts given as JSON, and a sub-account
// login that succeeds with the token key "tk1".
std::string playerWith(const std::string& subs, const std::string& moreRoutes = "")
{
    // moreRoutes is appended inside the routes object, so it must begin with a comma.
    return R"({"accounts":[{"user_name":"player","token":"tok","guid":"gp","passport_id":"pp","subs":)" + subs +
           R"(}],"routes":{"user/SubUserlogin":{"body":{"code":1,"data":{"guid":"s1","token_key":"tk1",
           "user_name":"player","token":"tok2"}}})" + moreRoutes + "}}";
}

// An ordinary sub-account has refer_type 1. A game account has refer_type 2 and names its game
// account in refer_name.
const char* kOneSub = R"([{"sub_guid":"s1","sub_user_name":"one","refer_type":1}])";
const char* kThreeSubs = R"([{"sub_guid":"s1","sub_user_name":"one","refer_type":1},
                             {"sub_guid":"s2","sub_user_name":"two","refer_type":1,"refer_name":"two"},
                             {"sub_guid":"s3","sub_user_name":"three","refer_type":1}])";
const char* kGameSub = R"([{"sub_guid":"s1","sub_user_name":"hero","refer_type":2,"refer_name":"hero"}])";

// value() throws if encryption is refused, so a bad setup fails loudly.
std::string encrypted(const std::string& password)
{
    return DESUtils::encryptUseDES(password, JQKitSettings::value(JQKitSettings::kAccountKey)).value();
}

// A missing field reads as "<absent>", which is kept apart from an empty value.
std::string field(const testsupport::KitFakeRecord& record, const char* key)
{
    return record.fields.count(key) ? record.fields.at(key) : "<absent>";
}

TEST_F(ChannelAccountTest, OneOrdinarySubAccountLogsStraightIn)
{
    startFake(playerWith(kOneSub));
    JQUserHandle::showUserView();
    // The name "Player" is sent lower-cased, and the '&' in the password is escaped as %26.
    JQUserHandle::request8062Log(recorder(), "Player", std::string("se&cret"));
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:tk1"});
    // One ordinary sub-account logs in directly, so no reply asks the recorder to choose.
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(JQBaseWindow::instance().isHidden()) << "the window closes for the game";

    const auto list = sent("GetSubUserList");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(field(list[0], "user_name"), "player");
    EXPECT_EQ(field(list[0], "user_password"), "se%26cret");
    // No token is stored for this name, so none is sent.
    EXPECT_EQ(field(list[0], "token"), "<absent>");
    const auto login = sent("SubUserlogin");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(field(login[0], "user_guid"), "s1");
    // The sub-account login carries the passport token from the list reply.
    EXPECT_EQ(field(login[0], "token"), "tok");
    EXPECT_EQ(events("login").at(0).fields.at("uid"), "s1");

    EXPECT_EQ(contentText("userlog_name"), "player");
    // "0" records that no picker was shown.
    EXPECT_EQ(contentText("user_list_count"), "0");
    EXPECT_EQ(contentText("token_key"), "tk1");
    // The passport's token and its first-user row are stored after the login.
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName("player"), std::optional<std::string>("tok"));
    EXPECT_EQ(JQHandleDataBase::getFirstUser().at(0).at("user_name"), "player");
}

TEST_F(ChannelAccountTest, LoginOnAWorkerThreadWhileTheMainThreadReadsTheState)
{
    startFake(playerWith(kOneSub));
    // Real threads run the login while this thread reads the same content, checking that the reads
    // and writes can overlap.
    host::BackgroundQueue::useThreads();
    JQUserHandle::request8062Log(recorder(), "player", std::string("pw"));
    size_t reads = 0;
    const bool done = channeltest::waitFor([&] {
        reads += content().text("user_name").size() + content().has("sub_guid");
        return !delegateCalls.empty() && !JQHandleDataBase::getFirstUser().empty();
    });
    // The manual executor is restored before the asserts, so a failure does not leave threads on
    // for later tests.
    host::BackgroundQueue::useManualExecutor();
    ASSERT_TRUE(done);
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:tk1"});
    EXPECT_EQ(contentText("sub_guid"), "s1");
}

TEST_F(ChannelAccountTest, PickerUntilAChoiceIsRemembered)
{
    startFake(playerWith(kThreeSubs));
    JQUserHandle::request8062Log(recorder(), "player", std::string("pw"));
    // Three sub-accounts make the login stop at a picker listing their names in order.
    const JQUserMsg::Ref picker = reply();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isShowSubView);
    ASSERT_TRUE(picker->arrayData);
    EXPECT_EQ(*picker->arrayData, (std::vector<std::string>{"one", "two", "three"}));
    // "1" records that the picker was shown.
    EXPECT_EQ(contentText("user_list_count"), "1");
    EXPECT_TRUE(sent("SubUserlogin").empty());

    // The choice is marked to be remembered before it is made.
    JQUserHandle::changeSubSign(); // "remember my choice"
    // Index 1 picks the second name, so s2 logs in.
    JQUserHandle::requestServSubLog(picker, 1, recorder());
    ASSERT_TRUE(settle([&] { return delegateCalls.size() == 1; }));
    EXPECT_EQ(field(sent("SubUserlogin").at(0), "user_guid"), "s2");

    // The next login uses the remembered s2 without asking again.
    JQUserHandle::request8062Log(recorder(), "player", std::string("pw"));
    ASSERT_TRUE(settle([&] { return delegateCalls.size() == 2; }));
    EXPECT_EQ(replies.size(), 1u) << "no second picker";
    ASSERT_EQ(sent("SubUserlogin").size(), 2u);
    EXPECT_EQ(field(sent("SubUserlogin").at(1), "user_guid"), "s2");
}

TEST_F(ChannelAccountTest, TokenLoginSendsOnlyATokenItHas)
{
    startFake();
    JQUserHandle::request8062Log(recorder(), "Ghost", std::nullopt);
    JQUserMsg::Ref failed = reply();
    ASSERT_TRUE(failed);
    // An unknown name is refused with code "0" and a message, and no token is sent for it.
    EXPECT_EQ(failed->code, "0");
    EXPECT_EQ(failed->msg, "账号不存在");
    EXPECT_EQ(field(sent("GetSubUserList").at(0), "token"), "<absent>");

    JQHandleDataBase::updateUser({{"user_name", "ghost"}, {"token", "tt"}});
    // The stored name "ghost" matches "GHOST". A password of only whitespace counts as none, so
    // the stored token is sent instead.
    JQUserHandle::request8062Log(recorder(), "GHOST", std::string(" \n"));
    ASSERT_TRUE(reply(2));
    EXPECT_EQ(field(sent("GetSubUserList").at(1), "token"), "tt");
    EXPECT_EQ(field(sent("GetSubUserList").at(1), "user_password"), "<absent>");
}

TEST_F(ChannelAccountTest, LastUserLoginWithoutALastUser)
{
    startFake();
    // With no last user, the reply has code "-1", and no request is sent even after background
    // work runs.
    JQUserHandle::requestWithLastUser(recorder());
    const JQUserMsg::Ref msg = reply();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->code, "-1");
    driver.runBackground();
    EXPECT_TRUE(sent("GetSubUserList").empty());
}

TEST_F(ChannelAccountTest, KeptGamePasswordIsForgottenWhenTheGameRefusesIt)
{
    startFake(playerWith(kGameSub));
    // The same encrypted password is kept in both the sub-account and game-password tables.
    JQHandleDataBase::updateSubTableWithPwd(encrypted("pw1"), "player", "hero", "s1", "0");
    JQHandleDataBase::updateGamePwdWithPwd(encrypted("pw1"), "player", "hero", "s1");
    JQUserHandle::showUserView();
    JQUserHandle::request8062Log(recorder(), "player", std::string("pw"));
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    // The kept password is decrypted and passed to the game's login.
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"gameLogin:hero/pw1"});
    EXPECT_EQ(contentText("guid"), "hero");
    EXPECT_FALSE(JQBaseWindow::instance().customAlertView().isHidden()) << "the waiting overlay";

    // The game's refusal shows its error, then the game-password screen. Its cache entry is flag
    // 13, and the kept passwords are cleared in both tables.
    JQUserHandle::showStateGame("密码错误");
    const auto user = centre();
    ASSERT_TRUE(user);
    ASSERT_GE(user->calls.size(), 2u);
    EXPECT_EQ(user->calls[user->calls.size() - 2], "showGameErro:密码错误");
    EXPECT_EQ(user->calls.back(), "showLogGamePwd");
    EXPECT_EQ(user->shown.back()->gamename, "hero");
    const auto top = user->cache.popViewCache();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->viewFlag, 13);
    for (const auto& row : JQHandleDataBase::getGamePwdByName("player", "s1"))
        EXPECT_EQ(row.count("sub_password") ? row.at("sub_password") : "", "");
    EXPECT_EQ(JQHandleDataBase::getSubNOByName("player").at(0).count("sub_password")
                  ? JQHandleDataBase::getSubNOByName("player").at(0).at("sub_password")
                  : "",
              "");

    // With the password gone, the next login asks for it instead of calling the game.
    JQUserHandle::request8062Log(recorder(), "player", std::string("pw"));
    const JQUserMsg::Ref ask = reply();
    ASSERT_TRUE(ask);
    EXPECT_TRUE(ask->isShowGamePwdView);
    EXPECT_EQ(ask->gamename, "hero");
    EXPECT_EQ(delegateCalls.size(), 1u);
}

TEST_F(ChannelAccountTest, GameRefusalAfterTheUserTypedThePasswordStaysOnItsScreen)
{
    startFake();
    JQUserHandle::showUserView();
    // Once the user has typed the password, a refusal adds only the error call and pushes nothing
    // onto the view cache.
    centre()->values["gamepwdClick"] = "1";
    const size_t before = centre()->calls.size();
    JQUserHandle::showStateGame("密码错误");
    EXPECT_EQ(centre()->calls.size(), before + 1);
    EXPECT_EQ(centre()->cache.count(), 0u);
}

TEST_F(ChannelAccountTest, GameLoginSuccessRenewsTheTokenAndKeepsThePassword)
{
    startFake(playerWith(kGameSub));
    JQUserHandle::showUserView();
    // The content is set as it stands after the game has been asked to log in.
    content().set("user_name", "player");
    content().set("sub_guid", "s1");
    content().set("guid", "hero");
    content().set("gamepwd", "np");
    JQUserHandle::showStateGame("suc");
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"gameLoginSuc"});
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
    const auto login = sent("SubUserlogin");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(field(login[0], "user_guid"), "s1");
    // The sub-account login here is sent with an empty token.
    EXPECT_EQ(field(login[0], "token"), "");
    EXPECT_EQ(contentText("token_key"), "tk1");
    // The typed game password leaves the content and is kept only in encrypted form.
    EXPECT_EQ(contentText("gamepwd"), "<absent>");
    const auto kept = JQHandleDataBase::getGamePwdByName("player", "s1");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(DESUtils::decryptUseDES(kept[0].at("sub_password"), JQKitSettings::value(JQKitSettings::kAccountKey)),
              std::optional<std::string>("np"));
    // The passport token is renewed from the token in the sub-account login reply.
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName("player"), std::optional<std::string>("tok2"));
}

TEST_F(ChannelAccountTest, UnboundGameAccountIsOfferedTheBinding)
{
    // The binding check answers code 1, which leads to the binding offer.
    startFake(playerWith(kGameSub, R"(,"user/IsRefered":{"body":{"code":1}})"));
    JQUserHandle::showUserView();
    centre()->loginType = 1;
    content().set("guid", "hero");
    JQUserHandle::showStateGame("suc");
    // A binding offer is shown instead of a sub-account login, and the delegate is not told
    // anything.
    ASSERT_TRUE(settle([&] { return centre()->calls.back() == "showGameAlert"; }));
    EXPECT_EQ(field(sent("IsRefered").at(0), "refer_name"), "hero");
    EXPECT_TRUE(sent("SubUserlogin").empty());
    EXPECT_TRUE(delegateCalls.empty());
}

} // namespace
