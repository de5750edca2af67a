// The user centre's recovery and settings flows against the fake: the login id sent to the
// bound phone, the password found again, the settings as the login state makes them, the
// password change, the rebinding of the phone, the sub-account change and the logout.
#include "tests/channel/UserCentreTest.h"

#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQFindLoginIdV.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQForgotPasswordV.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQPasswordForResetBindNoV.h"
#include "kits/channel/JQResetPasswordForSettingV.h"
#include "kits/channel/JQResetPasswordV.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQUserHandle.h"

namespace {

using channeltest::UserCentreTest;

// Fixture with one account whose phone is bound and which has a single sub-account "s1". It is
// passed as the fake's scenario when a flow needs the phone number on the server side.
const char* kBound = R"({"accounts":[{"user_name":"player","password":"secret","token":"tok","guid":"g1",
    "phone":"13800000000","subs":[{"sub_guid":"s1","sub_user_name":"player","refer_type":1}]}]})";

class UserCentreAccount : public UserCentreTest
{
  protected:
    // The code the fake sent last.
    std::string lastCode()
    {
        const auto sends = sent("SendPhoneVerifyCode");
        if (sends.empty() || sends.back().sms.empty())
            return "?";
        return sends.back().sms.substr(sends.back().sms.find(' ') + 1);
    }
    // Starts the fake with the scenario and taps the forgot-password link on the login view. It
    // returns the help screen, or null when the content is something else. Callers must check that
    // result before using it.
    JQForgotPasswordV* openHelp(const std::string& scenario)
    {
        openLogin(scenario);
        tap(vc().vLogin()->hlbtnForgetPwd());
        return content<JQForgotPasswordV>();
    }
};

// The alert masks the number and shows it from its fifth character on. "15800001111" becomes
// "0001111", while "1580" and the three-digit "139" both leave nothing after the asterisks. The
// loop ends back on the login view, so each pass reopens the help screen before the next case.
TEST_F(UserCentreAccount, LoginIdAlertShowsTheNumberFromItsFifthCharacter)
{
    JQForgotPasswordV* help = openHelp(R"({"routes":{"user/getbackusername":{"body":{"code":1,"msg":""}}}})");
    ASSERT_TRUE(help);
    EXPECT_EQ(title(), "账号管理");
    EXPECT_TRUE(backShown());
    const std::pair<const char*, const char*> cases[] = {
        {"15800001111", "已将账号发送到手机*******0001111上"},
        {"1580", "已将账号发送到手机*******上"},
        {"139", "已将账号发送到手机*******上"},
    };
    for (const auto& c : cases) {
        tap(content<JQForgotPasswordV>()->btnFindUid());
        JQFindLoginIdV* find = content<JQFindLoginIdV>();
        ASSERT_TRUE(find);
        // Tapping next with the field still empty sets the prompt without any request. Only the
        // three typed numbers reach the fake.
        tap(find->btnNext());
        EXPECT_EQ(find->txtBindNo().promptLabel().text(), "手机号不能为空");
        type(find->txtBindNo(), c.first);
        tap(find->btnNext());
        ASSERT_TRUE(settle([&] { return !alertText().empty(); })) << c.first;
        EXPECT_EQ(alertText(), c.second);
        ASSERT_TRUE(tapAlert("确定"));
        EXPECT_TRUE(content<JQLoginV>());
        tap(vc().vLogin()->hlbtnForgetPwd());
    }
    // Only the first recorded request is checked; it carries the full eleven-digit number the user
    // typed.
    EXPECT_EQ(field(sent("getbackusername").at(0), "phone_num"), "15800001111");
}

TEST_F(UserCentreAccount, PasswordFoundAgainThroughTheBoundPhone)
{
    ASSERT_TRUE(openHelp(kBound));
    tap(content<JQForgotPasswordV>()->btnFindPwd());
    JQFindPassword* find = content<JQFindPassword>();
    ASSERT_TRUE(find);
    EXPECT_EQ(title(), "找回密码");
    tap(find->btnMsgCode());
    EXPECT_EQ(find->txtPhoneNo().promptLabel().text(), "手机号不能为空");
    dismissPrompt(find->txtPhoneNo());
    type(find->txtPhoneNo(), "13800000000");
    tap(find->btnMsgCode());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    ASSERT_TRUE(tapAlert("确定"));
    // Only the first recorded code request is checked. The value "2" is whatever the find-password
    // flow puts in "act".
    EXPECT_EQ(field(sent("SendPhoneVerifyCode").at(0), "act"), "2");
    tap(find->btnNext());
    EXPECT_EQ(find->txtMsgCode().promptLabel().text(), "验证码不能为空");
    dismissPrompt(find->txtMsgCode());
    // "000" is a wrong code. The real code is fetched afterwards with lastCode().
    type(find->txtMsgCode(), "000");
    tap(find->btnNext());
    // A refused code stays on the code field as its prompt, past the overlay's two seconds.
    ASSERT_TRUE(settle([&] { return find->txtMsgCode().isPromptShown(); }));
    driver.advance(JQBaseWindow::kInfoSeconds + 1);
    EXPECT_TRUE(find->txtMsgCode().isPromptShown());
    EXPECT_EQ(find->txtMsgCode().promptLabel().text(), "验证码错误");
    // An empty overlay shows the error is reported only as the field's prompt.
    EXPECT_EQ(overlay(), "");
    dismissPrompt(find->txtMsgCode());
    // The refused code is replaced by the one the fake actually sent, so the next tap moves on to
    // the reset screen.
    type(find->txtMsgCode(), lastCode());
    tap(find->btnNext());
    JQResetPasswordV* reset = waitFor<JQResetPasswordV>();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->lblPhoneNo().text(), "手机号：13800000000");
    // Different entries are refused locally; the request count below shows no reset request was
    // sent for them.
    type(reset->txtPassword(), "newpass1");
    type(reset->txtRepassword(), "newpass2");
    tap(reset->btnNext());
    EXPECT_EQ(reset->txtRepassword().promptLabel().text(), "两次密码不一致！");
    // Two empty fields agree: the service judges the new password.
    type(reset->txtPassword(), "");
    type(reset->txtRepassword(), "");
    tap(reset->btnNext());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "密码修改成功");
    const auto resets = sent("getbackuserpassword");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(field(resets[0], "phone_num"), "13800000000");
    // The empty password reaches the service unchanged, which confirms the screen itself does no
    // length check here.
    EXPECT_EQ(field(resets[0], "new_password"), "");
    ASSERT_TRUE(tapAlert("确定"));
    EXPECT_TRUE(content<JQLoginV>());

    // The countdown runs on: the find-password screen comes back as it was.
    vc().showFindPwdViewWithTransitionType(2);
    EXPECT_EQ(content<JQFindPassword>(), find);
    EXPECT_TRUE(find->isSend());
}

TEST_F(UserCentreAccount, SettingsFollowTheLoginState)
{
    // One row per login state: the content-info keys to set, whether the two find buttons and the
    // settings are enabled, whether the sub-account button shows, and the phone row's label.
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> state;
        bool enabled, subButton;
        const char* phoneLabel;
    } cases[] = {
        {"passport", {{"user_list_count", "1"}}, true, true, "绑定手机"},
        {"trial", {{"quicklog", "1"}, {"user_list_count", "1"}}, false, true, "绑定手机"},
        {"single sub-account", {{"user_list_count", "0"}, {"tel_binded_status", "1"}}, true, false, "修改绑定手机"},
    };
    for (const Case& c : cases) {
        // Each case restarts the fake and seeds the content info before the settings open. The
        // window is closed and the info cleared at the end, so no state carries into the next row.
        startFake(channeltest::kPlayer);
        for (const auto& entry : c.state)
            JQContentInfo::getContentIfo().set(entry.first, entry.second);
        JQSetUpUserV* settings = openSettings();
        ASSERT_TRUE(settings) << c.name;
        EXPECT_EQ(title(), "账号管理");
        EXPECT_FALSE(backShown());
        EXPECT_TRUE(closeShown());
        // The settings screen is expected to report view type 6.
        EXPECT_EQ(vc().viewType(), 6);
        EXPECT_EQ(settings->btnFindUid().isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(settings->btnFindPwd().isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(settings->enableSettings(), c.enabled) << c.name;
        EXPECT_EQ(settings->changeSubid().isHidden(), !c.subButton) << c.name;
        EXPECT_EQ(settings->lblbindphone().text(), c.phoneLabel) << c.name;
        EXPECT_EQ(settings->lblUpdatePwd().text(), "修改密码");
        JQBaseWindow::instance().close();
        JQContentInfo::getContentIfo().clear();
    }
}

TEST_F(UserCentreAccount, PasswordChangeChecksThenReturnsToTheSettings)
{
    ASSERT_TRUE(openSettings());
    tap(content<JQSetUpUserV>()->btnFindUid());
    JQResetPasswordForSettingV* change = content<JQResetPasswordForSettingV>();
    ASSERT_TRUE(change);
    EXPECT_EQ(title(), "修改密码");
    // Each row names the index of the field, in the fields array, whose prompt should carry the
    // message: current, new, then repeat.
    struct Case
    {
        const char *current, *fresh, *again, *message;
        int field;
    } cases[] = {
        {"abc1", "newpass1", "newpass1", "密码长度少于5位数", 0},
        {"secret", "密码abc12", "密码abc12", "密码格式错误", 1},
        {"secret", "newpass1", "newpass2", "两次密码不一致！", 2},
    };
    JQPromptTextField* fields[] = {&change->txtCurrPwd(), &change->txtNewPwd(), &change->txtRePwd()};
    for (const Case& c : cases) {
        type(change->txtCurrPwd(), c.current);
        type(change->txtNewPwd(), c.fresh);
        type(change->txtRePwd(), c.again);
        tap(change->btnRegister());
        EXPECT_EQ(fields[c.field]->promptLabel().text(), c.message);
        // Prompts are hidden on all three fields so a message left from one row cannot satisfy the
        // next row's check.
        for (JQPromptTextField* field : fields)
            field->hiddenImgvPrompt();
    }
    // Background work is drained before checking. An empty request list then shows that all three
    // refusals were decided locally.
    driver.runBackground();
    EXPECT_TRUE(sent("ModifyUserPassword").empty());
    // After the loop the fields still hold "secret", "newpass1" and "newpass2". Retyping only the
    // repeat makes the triple valid.
    type(change->txtRePwd(), "newpass1");
    tap(change->btnRegister());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "修改密码成功！");
    ASSERT_TRUE(tapAlert("确定"));
    EXPECT_TRUE(content<JQSetUpUserV>());
}

TEST_F(UserCentreAccount, RebindSendsTheWholeNumberTheCodeReplyGave)
{
    // With the phone marked bound, the settings' second button leads to the rebinding screen, and
    // the test expects view type 2 there.
    JQContentInfo::getContentIfo().set("tel_binded_status", "1");
    ASSERT_TRUE(openSettings(kBound));
    tap(content<JQSetUpUserV>()->btnFindPwd());
    EXPECT_EQ(vc().viewType(), 2);
    JQPasswordForResetBindNoV* rebind = content<JQPasswordForResetBindNoV>();
    ASSERT_TRUE(rebind);
    EXPECT_EQ(title(), "修改绑定手机");
    EXPECT_EQ(rebind->lblUid().text(), "用户名：player");
    tap(rebind->btnMsgCode());
    EXPECT_EQ(rebind->txtPhoneNo().promptLabel().text(), "手机号后6位不能为空！");
    dismissPrompt(rebind->txtPhoneNo());
    // Only the last six digits are typed. The code reply carries the whole number, and the alert
    // and userMsg()["user_tel"] show that number.
    type(rebind->txtPhoneNo(), "000000");
    tap(rebind->btnMsgCode());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    EXPECT_EQ(alertText(), "验证码已发送至手机13800000000，三分钟内有效，请注意查收！");
    ASSERT_TRUE(tapAlert("确定"));
    EXPECT_EQ(field(sent("SendPhoneVerifyCode").at(0), "phone_end"), "000000");
    EXPECT_EQ(vc().userMsg()["user_tel"], "13800000000");
    type(rebind->txtMsgCode(), lastCode());
    tap(rebind->btnNext());
    JQBindPhoneNoV* bind = waitFor<JQBindPhoneNoV>();
    ASSERT_TRUE(bind);
    EXPECT_EQ(title(), "修改绑定手机");
    EXPECT_FALSE(vc().codeV());
    const auto checks = sent("verifyphoneverifycode");
    ASSERT_EQ(checks.size(), 1u);
    // The check request uses the full number stored from the code reply, not the six typed digits.
    EXPECT_EQ(field(checks[0], "phone_num"), "13800000000");
    EXPECT_EQ(field(checks[0], "act"), "4");

    // Binding the new number returns to the settings.
    type(bind->txtPhoneNo(), "13900000000");
    tap(bind->btnMsgCode());
    ASSERT_TRUE(settle([&] { return !alertText().empty(); }));
    ASSERT_TRUE(tapAlert("确定"));
    tap(bind->btnNext());
    EXPECT_EQ(bind->txtMsgCode().promptLabel().text(), "验证码不能为空！");
    type(bind->txtMsgCode(), lastCode());
    tap(bind->btnNext());
    ASSERT_TRUE(settle([&] { return alertText() == "绑定手机成功！"; }));
    ASSERT_TRUE(tapAlert("确定"));
    EXPECT_TRUE(content<JQSetUpUserV>());
    // A successful bind leaves no code view, erases user_tel from userMsg(), and leaves
    // getbindPhoeText() returning "1".
    EXPECT_FALSE(vc().codeV());
    EXPECT_EQ(vc().userMsg().count("user_tel"), 0u);
    EXPECT_EQ(JQUserHandle::getbindPhoeText(), "1");
}

TEST_F(UserCentreAccount, LogoutTellsTheGameAndShowsTheLogin)
{
    ASSERT_TRUE(openSettings());
    // Logging out reports the current sub-account, "s1", both to the game delegate and in the
    // logout request.
    tap(content<JQSetUpUserV>()->logoutBtn());
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"logout:s1"});
    EXPECT_TRUE(content<JQLoginV>());
    EXPECT_EQ(field(sent("logout").at(0), "user_guid"), "s1");
}

TEST_F(UserCentreAccount, SubAccountChangeFromTheSettings)
{
    // Fixture account with two sub-accounts, "s1" and "s2", so the picker has a second row to
    // choose.
    const char* three = R"({"accounts":[{"user_name":"player","password":"secret","token":"tok","guid":"g1",
        "subs":[{"sub_guid":"s1","sub_user_name":"one","refer_type":1},{"sub_guid":"s2","sub_user_name":"two","refer_type":1}]}]})";
    JQContentInfo::getContentIfo().set("user_list_count", "1");
    ASSERT_TRUE(openSettings(three));
    tap(content<JQSetUpUserV>()->changeSubid());
    JQLoginSubIDV* picker = waitFor<JQLoginSubIDV>();
    ASSERT_TRUE(picker);
    tap(picker->clickBtn());
    // Confirming row 0 picks the sub-account already in use. The window just hides, and the empty
    // request lists below show that neither logout nor sub-login was sent.
    EXPECT_TRUE(JQBaseWindow::instance().isHidden()) << "the first entry while logged in only closes";
    driver.runBackground();
    EXPECT_TRUE(sent("logout").empty());
    EXPECT_TRUE(sent("SubUserlogin").empty());

    ASSERT_TRUE(openSettings(three));
    tap(content<JQSetUpUserV>()->changeSubid());
    picker = waitFor<JQLoginSubIDV>();
    ASSERT_TRUE(picker);
    tap(vc().vContainer().navTitle()->btnBack());
    EXPECT_TRUE(content<JQSetUpUserV>()) << "back returns to the settings";
    tap(content<JQSetUpUserV>()->changeSubid());
    picker = waitFor<JQLoginSubIDV>();
    ASSERT_TRUE(picker);
    // Choosing row 1 logs out "s1" and then logs in "s2". The game hears one login call carrying
    // the token key.
    picker->setSelectIndex(1);
    tap(picker->clickBtn());
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:tok-key"});
    EXPECT_EQ(field(sent("logout").at(0), "user_guid"), "s1");
    EXPECT_EQ(field(sent("SubUserlogin").at(0), "user_guid"), "s2");
}

} // namespace
