// The user centre's registration and phone-binding flows against the fake: the register link
// to the game told, the trial account taken over, the local checks, the invitation code and
// the binding with its SMS-code countdown.
#include "tests/channel/UserCentreTest.h"

#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQRegisterV.h"
#include "kits/channel/JQTextAlertView.h"
#include "kits/channel/JQUserHandle.h"

namespace {

using channeltest::UserCentreTest;

class UserCentreRegistration : public UserCentreTest
{
  protected:
    // From the login screen's register link to the registration view.
    JQRegisterV* openRegistration()
    {
        // Returns null when the registration view never shows after the link is tapped.
        tap(vc().vLogin()->hlbtn8062PassNo());
        return waitFor<JQRegisterV>();
    }
    void fill(JQRegisterV& form, const std::string& name, const std::string& first, const std::string& second)
    {
        type(form.txtUid(), name);
        type(form.txtFirstPwd(), first);
        type(form.txtSecondPwd(), second);
    }
    // Fills the form with a free name and waits for the invitation card.
    JQTextAlertView* toInvitation(const std::string& name)
    {
        JQRegisterV* form = openRegistration();
        if (!form)
            return nullptr;
        // Both passwords are the same valid value, so only the name decides whether the invitation
        // card follows.
        fill(*form, name, "secret88", "secret88");
        tap(form->btnRegister());
        // The wait has no assertion. The caller gets whatever text alert the controller holds
        // afterwards, null if none.
        settle([&] { return vc().vTAlert() && vc().vTAlert()->superview(); });
        return vc().vTAlert();
    }
};

TEST_F(UserCentreRegistration, NewPassportEndsInTheGameAndIsRememberedForTheNextLogin)
{
    openLogin();
    // Quick play is offered before any passport has been registered on this device.
    EXPECT_FALSE(vc().vLogin()->btnQuickPlay().isHidden());
    JQTextAlertView* card = toInvitation("newbie88");
    ASSERT_TRUE(card);
    EXPECT_EQ(title(), "注册新用户");
    EXPECT_TRUE(backShown());
    EXPECT_FALSE(closeShown());
    // "Lucky_7" passes the invitation check: letters, a digit and an underscore that is not the
    // first character.
    type(card->txtinfo(), "Lucky_7");
    ASSERT_TRUE(tapAlert("完成"));
    JQRegisSucV* success = waitFor<JQRegisSucV>();
    ASSERT_TRUE(success);
    EXPECT_FALSE(card->superview()) << "the card goes with the reply";
    tap(success->next());
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    // The delegate login carries the token_key that the registration stored in the content info.
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:" + contentText("token_key")});
    EXPECT_NE(contentText("token_key"), "<absent>");
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
    // Exactly one register request goes out, as a new account (is_upgrade "0") with the typed name
    // and code.
    const auto registered = sent("register");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(field(registered[0], "is_upgrade"), "0");
    EXPECT_EQ(field(registered[0], "invite_code"), "Lucky_7");
    EXPECT_EQ(field(registered[0], "user_name"), "newbie88");

    JQUserVC& again = showLogin();
    // The next login screen fills in the registered name and puts seven spaces in the password
    // field instead of the saved password.
    EXPECT_EQ(again.vLogin()->txtUid().text(), "newbie88");
    EXPECT_EQ(again.vLogin()->txtPwd().text(), "       ");
    EXPECT_TRUE(again.vLogin()->btnQuickPlay().isHidden()) << "quick play only until a passport is registered here";
    // Logging in with that filler must still succeed. GetSubUserList then sends the token saved in
    // the local database for the name; the "?" fallback makes a missing token fail the comparison.
    tap(again.vLogin()->btnLogin());
    ASSERT_TRUE(settle([&] { return delegateCalls.size() == 2; })) << overlay();
    EXPECT_EQ(delegateCalls[1].rfind("login:", 0), 0u);
    const auto list = sent("GetSubUserList");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(field(list.back(), "token"), JQHandleDataBase::getUserTokenByName("newbie88").value_or("?"));
}

TEST_F(UserCentreRegistration, LocalChecksShowOnTheirFieldAndSendNothing)
{
    openLogin();
    JQRegisterV* form = openRegistration();
    ASSERT_TRUE(form);
    struct Case
    {
        const char *name, *first, *second, *message;
        // The index of the field expected to show the prompt, used with the fields array below.
        int field; // 0 name, 1 first, 2 second
    } cases[] = {
        {"abcd", "secret88", "secret88", "用户名不能小于5位", 0},
        {"9abcd", "x", "y", "用户名格式错误！", 0},
        {"newbie88", "abc1", "abc1", "密码长度少于5位数", 1},
        {"newbie88", "密码abc12", "密码abc12", "密码格式错误", 1},
        {"newbie88", "secret88", "secret89", "两次密码不相同！", 2},
    };
    for (const Case& c : cases) {
        fill(*form, c.name, c.first, c.second);
        tap(form->btnRegister());
        // Each field's prompt is checked and then hidden, so the next case starts with no prompt
        // shown anywhere.
        JQPromptTextField* fields[] = {&form->txtUid(), &form->txtFirstPwd(), &form->txtSecondPwd()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fields[i]->isPromptShown(), i == c.field) << c.message << " field " << i;
            fields[i]->hiddenImgvPrompt();
        }
        EXPECT_EQ(fields[c.field]->promptLabel().text(), c.message);
    }
    // After the background work is run out, the fake has still received no name check.
    driver.runBackground();
    EXPECT_TRUE(sent("getusernameexist").empty());
}

TEST_F(UserCentreRegistration, TakenNameAndBadInvitationCodesStayOnTheirScreens)
{
    // The fake already knows taken88, so its name check fails on the server side rather than
    // locally.
    openLogin(R"({"accounts":[{"user_name":"taken88","password":"pw"}]})");
    JQRegisterV* form = openRegistration();
    ASSERT_TRUE(form);
    fill(*form, "taken88", "secret88", "secret88");
    tap(form->btnRegister());
    EXPECT_TRUE(overlayShows("用户名已存在"));
    EXPECT_FALSE(vc().vTAlert());
    EXPECT_TRUE(content<JQRegisterV>());
    driver.advance(JQBaseWindow::kInfoSeconds);

    JQTextAlertView* card = nullptr;
    fill(*form, "fresh88", "secret88", "secret88");
    tap(form->btnRegister());
    ASSERT_TRUE(settle([&] { return (card = vc().vTAlert()) != nullptr; }));
    // Three refused codes: empty, 33 characters (one more than the 32 allowed), and one that
    // starts with an underscore.
    for (const auto& c :
         {std::make_pair(std::string(), "请输入邀请码"), std::make_pair(std::string(33, '7'), "邀请码格式错误"),
          std::make_pair(std::string("_abc"), "邀请码格式错误")}) {
        type(card->txtinfo(), c.first);
        ASSERT_TRUE(tapAlert("完成"));
        EXPECT_EQ(card->txtinfo().promptLabel().text(), c.second) << c.first;
    }
    driver.runBackground();
    EXPECT_TRUE(sent("register").empty());
    // The alert's other button registers without a code, sending an empty invite_code.
    ASSERT_TRUE(tapAlert("没有邀请码"));
    ASSERT_TRUE(waitFor<JQRegisSucV>());
    EXPECT_EQ(field(sent("register").at(0), "invite_code"), "");
}

TEST_F(UserCentreRegistration, TrialAccountIsTakenOverOrTheAlertClosed)
{
    // A trial account known to the fake makes the register link ask about taking that account
    // over.
    openLogin(R"({"accounts":[{"user_name":"guest1","password":"","trial":"1"}]})");
    tap(vc().vLogin()->hlbtn8062PassNo());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "检测到您曾经使用过试玩账号,  是否将其注册为正式账号并保留您的游戏数据?");
    ASSERT_TRUE(driver.tap(vc().vAlert()->btnClose()));
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(content<JQLoginV>());

    tap(vc().vLogin()->hlbtn8062PassNo());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    // Accepting the takeover marks the registration as an upgrade ("1") before the form opens.
    ASSERT_TRUE(tapAlert("立即注册"));
    EXPECT_EQ(vc().isUpgrade(), "1");
    JQRegisterV* form = content<JQRegisterV>();
    ASSERT_TRUE(form);
    tap(vc().vContainer().navTitle()->btnBack());
    EXPECT_TRUE(content<JQLoginV>()) << "back returns to the login screen";
}

TEST_F(UserCentreRegistration, QuickPlayWarningsLeadToTheGameOrToAnUpgrade)
{
    openLogin();
    // Plain quick play first shows a warning. Its dismiss button goes on to the game, and the
    // delegate call starts with "quick:".
    tap(vc().vLogin()->btnQuickPlay());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "您当前为试玩模式, 为了确保您的账户安全, 建议立即注册正式账户!");
    ASSERT_TRUE(tapAlert("下次再说"));
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls[0].rfind("quick:", 0), 0u);

    // The fake and the content info are reset so the second login starts with nothing from the
    // first.
    fake.reset();
    JQContentInfo::getContentIfo().clear();
    // With forceRegisteWarn set, the warning hides its right button, so registering is the only
    // way on. The register request then carries is_upgrade "1".
    openLogin(R"({"forceRegisteWarn":50})");
    tap(vc().vLogin()->btnQuickPlay());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "您的累积消费已超过30元, 为了确保您的游戏账户安全, 请立即注册正式账号后再登录游戏.");
    EXPECT_TRUE(vc().vAlert()->btnRight().isHidden());
    ASSERT_TRUE(tapAlert("立即注册"));
    EXPECT_FALSE(JQUserHandle::isQuickLogin());
    JQRegisterV* form = content<JQRegisterV>();
    ASSERT_TRUE(form);
    fill(*form, "upgrade88", "secret88", "secret88");
    tap(form->btnRegister());
    ASSERT_TRUE(settle([&] { return vc().vTAlert() != nullptr; }));
    ASSERT_TRUE(tapAlert("没有邀请码"));
    ASSERT_TRUE(waitFor<JQRegisSucV>());
    EXPECT_EQ(field(sent("register").at(0), "is_upgrade"), "1");
}

} // namespace
