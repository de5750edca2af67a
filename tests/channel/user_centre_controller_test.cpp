// The user centre's shared mechanics: the back stack and the close button by view type, the
// two SMS-code countdowns on the manual clock, and the login view's list of known users.
#include "tests/channel/UserCentreTest.h"

#include <functional>

#include "host/Accelerometer.h"

#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQForgotPasswordV.h"
#include "kits/channel/JQGameBindV.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQMsgUserV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQUserHandle.h"

namespace {

using channeltest::UserCentreTest;

class UserCentreController : public UserCentreTest
{
  protected:
    // From the settings to the binding screen, with a code sent to the number.
    JQBindPhoneNoV* sendBindCode(const std::string& phone)
    {
        JQSetUpUserV* settings = content<JQSetUpUserV>();
        if (!settings)
            return nullptr;
        tap(settings->btnFindPwd());
        JQBindPhoneNoV* bind = content<JQBindPhoneNoV>();
        if (!bind)
            return nullptr;
        type(bind->txtPhoneNo(), phone);
        tap(bind->btnMsgCode());
        settle([&] { return !alertText().empty(); });
        return bind;
    }
};

TEST_F(UserCentreController, BackShowsTheScreenOfEachFlag)
{
    openLogin();
    JQUserVC& centre = vc();
    // A two-name sub-account message is shown once beforehand, so flag 13 has data behind it when
    // back leads to the picker.
    auto picker = JQUserMsg::make();
    picker->code = "1";
    picker->arrayData = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"one", "two"});
    centre.showLogSubidView(picker);
    struct Case
    {
        int flag;
        std::function<bool()> shown;
        const char* title;
    } cases[] = {
        {1, [&] { return content<JQLoginV>() != nullptr; }, "手游中心"},
        {3, [&] { return content<JQForgotPasswordV>() != nullptr; }, "账号管理"},
        {5, [&] { return content<JQFindPassword>() != nullptr; }, "找回密码"},
        {10, [&] { return content<JQSetUpUserV>() != nullptr; }, "账号管理"},
        {11, [&] { return content<JQRegisSucV>() != nullptr; }, "注册新用户"},
        {12, [&] { return content<JQGameBindV>() != nullptr; }, "账号升级"},
        {13, [&] { return content<JQLoginSubIDV>() != nullptr; }, "子账号选择"},
    };
    // Each pass first moves to the register view so the expected screen is not already showing. It
    // then pushes one flag and pops it with back, so the stack is empty again after every pass.
    for (const Case& c : cases) {
        centre.showRegisterView();
        centre.backVDateCache().pushViewFlag(c.flag);
        centre.navBackClicked();
        EXPECT_TRUE(c.shown()) << c.flag;
        EXPECT_EQ(title(), c.title) << c.flag;
    }
    // Seven pushes and seven pops leave the stack empty for the checks below.
    EXPECT_EQ(centre.backVDateCache().count(), 0u);

    const host::ui::View* before = centre.vContainer().contentView().get();
    // Back on the empty stack, and then back with flag 7 pushed, must both leave the same content
    // view object in place.
    centre.navBackClicked();
    centre.backVDateCache().pushViewFlag(7);
    centre.navBackClicked();
    EXPECT_EQ(centre.vContainer().contentView().get(), before) << "an empty stack or flag 7 changes nothing";
}

TEST_F(UserCentreController, CloseButtonFinishesByViewType)
{
    // The number in each name is the view type that is set when close is pressed. "told" lists the
    // delegate calls expected from that close, in order.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> told;
    } cases[] = {
        {"plain login (0)", [] {}, {}},
        {"settings (6)", [&] { vc().showSetUpUserView(0); }, {}},
        {"game account upgrade (3)",
         [&] {
             vc().showGameAlertV();
             tapAlert("已有8062通行证");
         },
         {"gameLoginSuc"}},
        {"registration binding (1)",
         [&] {
             vc().showRegisSucView();
             tap(content<JQRegisSucV>()->bindNow());
         },
         {"login:tok-key"}},
        {"message page after a passport login (5)",
         [&] {
             auto msg = JQUserMsg::make();
             msg->code = "1";
             msg->messageData = std::make_shared<std::map<std::string, std::string>>(std::map<std::string, std::string>{
                 {"msg_id", "1"}, {"msg_name", "Hi"}, {"msg_tourl", "https://example.com/news"}});
             vc().showMsgViewWithMsg(msg);
             tap(*vc().msgV()->gotoWeb());
         },
         {"login:tok-key"}},
        {"message page after a game-account login (4)",
         [&] {
             auto msg = JQUserMsg::make();
             msg->code = "1";
             msg->isGameNO = true;
             msg->messageData = std::make_shared<std::map<std::string, std::string>>(std::map<std::string, std::string>{
                 {"msg_id", "2"}, {"msg_name", "Hi"}, {"msg_tourl", "https://example.com/news"}});
             vc().showMsgViewWithMsg(msg);
             tap(*vc().msgV()->gotoWeb());
         },
         {"gameLoginSuc"}},
    };
    for (const Case& c : cases) {
        delegateCalls.clear();
        // The token key is set before each case, so a close that reports a login carries
        // "tok-key".
        JQContentInfo::getContentIfo().set("token_key", "tok-key");
        // Only the first case starts the fake; later cases reuse it and just bring the login view
        // back.
        if (!fake)
            openLogin();
        else
            showLogin();
        c.arrange();
        EXPECT_FALSE(JQBaseWindow::instance().isHidden()) << c.name;
        // Pressing close must hide the window in every case; what the game is told depends on the
        // view type.
        vc().containCloseClick();
        EXPECT_TRUE(JQBaseWindow::instance().isHidden()) << c.name;
        EXPECT_EQ(delegateCalls, c.told) << c.name;
    }
}

TEST_F(UserCentreController, BindCodeCountsDownAndSurvivesLeavingTheScreen)
{
    ASSERT_TRUE(openSettings());
    JQBindPhoneNoV* bind = sendBindCode("13800000000");
    ASSERT_TRUE(bind);
    EXPECT_EQ(alertText(), "验证码已发送至手机13800000000，三分钟内有效，请注意查收！");
    ASSERT_TRUE(tapAlert("确定"));
    // The bind countdown starts at 180 seconds and disables the phone field while it runs.
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "等待180s");
    EXPECT_FALSE(bind->txtPhoneNo().field().isEnabled());

    pass(90);
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "等待90s");
    // This tap falls mid-countdown. The request count stays at one even after background work is
    // drained.
    tap(bind->btnMsgCode());
    driver.runBackground();
    EXPECT_EQ(sent("SendPhoneVerifyCode").size(), 1u) << "a tap while counting sends nothing";

    // Leaving and coming back brings the same view, still counting.
    tap(vc().vContainer().navTitle()->btnBack());
    ASSERT_TRUE(content<JQSetUpUserV>());
    tap(content<JQSetUpUserV>()->btnFindPwd());
    EXPECT_EQ(content<JQBindPhoneNoV>(), bind);
    pass(90);
    // After 180 seconds the title reads "等待0s" and isSend() is still set. The reset comes on the
    // 181st tick, which also stops the SMS timer.
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "等待0s");
    EXPECT_TRUE(bind->isSend());
    pass(1);
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "点击获取验证码");
    EXPECT_TRUE(bind->txtPhoneNo().field().isEnabled());
    EXPECT_FALSE(bind->isSend());
    EXPECT_FALSE(vc().smsTimerRunning());
}

TEST_F(UserCentreController, CountdownWithoutItsViewStopsAtTheNextTick)
{
    ASSERT_TRUE(openSettings());
    JQBindPhoneNoV* bind = sendBindCode("13800000000");
    ASSERT_TRUE(bind);
    tapAlert("确定");
    pass(1);
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "等待179s");
    // Removing the code view mid-countdown leaves the timer with no view. The next tick stops the
    // timer without updating the detached button.
    vc().removeCodeV();
    pass(1);
    EXPECT_FALSE(vc().smsTimerRunning());
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "等待179s") << "the view is left alone";
}

TEST_F(UserCentreController, LoginCodeAndBindCodeEachFinish)
{
    std::vector<std::string> asked;
    // The login code is sent through the delegate's callback, so `asked` records each name it is
    // sent for.
    delegate->logSendSMSCallback = [&](const std::string& name) { asked.push_back(name); };
    ASSERT_TRUE(openSettings());
    // With SMS sending switched on, the code button shows once the game-account mode is chosen.
    JQUserHandle::setIsSendSMS(true);
    vc().showLoginViewWithTransitionType(0);
    JQLoginV& login = *vc().vLogin();
    tap(login.btnGameUidLogin());
    EXPECT_FALSE(login.btnMsgCode().isHidden());
    type(login.txtUid(), "");
    tap(login.btnMsgCode());
    EXPECT_EQ(login.txtUid().promptLabel().text(), "用户名不能为空！");
    EXPECT_TRUE(asked.empty());
    type(login.txtUid(), "hero");
    tap(login.btnMsgCode());
    EXPECT_EQ(asked, std::vector<std::string>{"hero"});
    EXPECT_EQ(login.btnMsgCode().currentTitle(), "等待60s");
    EXPECT_FALSE(login.txtUid().field().isEnabled());
    tap(login.btnMsgCode());
    EXPECT_EQ(asked.size(), 1u) << "nothing while counting";

    vc().showSetUpUserView(0);
    // A bind code is started while the login countdown is at 60. The two timers then run side by
    // side.
    JQBindPhoneNoV* bind = sendBindCode("13800000000");
    ASSERT_TRUE(bind);
    tapAlert("确定");
    EXPECT_TRUE(vc().loginTimerRunning()) << "the bind code leaves the login code running";
    // The login countdown runs 60 then resets on its 61st second. The bind countdown, started at
    // that same moment, needs 180 + 1 seconds, so it resets after 61 + 120.
    pass(60);
    EXPECT_EQ(login.btnMsgCode().currentTitle(), "等待0s");
    EXPECT_FALSE(login.txtUid().field().isEnabled());
    pass(1);
    EXPECT_EQ(login.btnMsgCode().currentTitle(), "点击获取验证码");
    EXPECT_TRUE(login.txtUid().field().isEnabled());
    EXPECT_FALSE(vc().isSendCode());
    pass(120);
    EXPECT_EQ(bind->btnMsgCode().currentTitle(), "点击获取验证码");
    EXPECT_FALSE(vc().smsTimerRunning());
    EXPECT_FALSE(vc().loginTimerRunning());
}

TEST_F(UserCentreController, UserListFillsDeletesAndForgetsThePassword)
{
    openLogin();
    JQHandleDataBase::insertUserList({"alice"});
    JQHandleDataBase::updateUser({{"user_name", "alice"}, {"token", "t1"}});
    JQUserVC& centre = vc();
    // Three entries cover a full row, a row with no name, and a row with no token.
    centre.setUserArray(std::vector<JQUserListEnt>{{"alice", "t1"}, {"", "t2"}, {"bob", ""}});
    centre.setGameArray({{"hero", "pw1"}});
    JQLoginV& login = *centre.vLogin();
    host::ui::TableView& list = login.tbvUserList();
    // Editing the user field anew opens the list.
    auto openList = [&] {
        tap(login.txtPwd());
        tap(login.txtUid());
    };

    tap(login.txtUid());
    ASSERT_FALSE(list.isHidden());
    ASSERT_TRUE(driver.selectRow(list, 0));
    EXPECT_EQ(login.txtUid().text(), "alice");
    // A saved user's password field shows seven spaces, not the token itself.
    EXPECT_EQ(login.txtPwd().text(), "       ");
    EXPECT_TRUE(list.isHidden());
    openList();
    EXPECT_TRUE(list.cellForRow({0, 0})->isSelected()) << "the row of the name in the field shows selected";
    EXPECT_FALSE(list.cellForRow({0, 2})->isSelected());
    ASSERT_TRUE(driver.selectRow(list, 1));
    EXPECT_EQ(login.txtUid().text(), "alice") << "a row without a name keeps the field";
    EXPECT_EQ(login.txtPwd().text(), "       ");
    openList();
    ASSERT_TRUE(driver.selectRow(list, 2));
    // Bob has no token, so his password field is left empty.
    EXPECT_EQ(login.txtPwd().text(), "");

    login.txtPwd().setText("       ");
    // One typed character clears the seven spaces, so the token kept for the old name is not
    // reused under a new one.
    ASSERT_EQ(driver.type(login.txtUid(), "x"), 1);
    EXPECT_EQ(login.txtPwd().text(), "") << "a changed name cannot reuse another user's token";

    // In game-account mode the list draws from the game array, whose entries fill in the real
    // password.
    tap(login.btnGameUidLogin());
    openList();
    ASSERT_TRUE(driver.selectRow(list, 0));
    EXPECT_EQ(login.txtUid().text(), "hero");
    EXPECT_EQ(login.txtPwd().text(), "pw1");
    tap(login.btn8062Login());
    // Switching back to passport login leaves the user array as it was, with its three entries.
    EXPECT_EQ(centre.userArray().size(), 3u);

    centre.setUserArray(std::vector<JQUserListEnt>{{"alice", "t1"}});
    openList();
    // Tapping the row accessory deletes the user. Queued main-thread work is drained before the
    // checks, which cover the array, the table, the stored list and the stored token.
    ASSERT_TRUE(driver.tapAccessory(list, 0));
    driver.drainMain();
    EXPECT_TRUE(centre.userArray().empty());
    EXPECT_EQ(list.numberOfRows(0), 0);
    EXPECT_TRUE(JQHandleDataBase::getUserList().empty());
    EXPECT_FALSE(JQHandleDataBase::getUserTokenByName("alice"));
    login.txtUid().resignFirstResponder();
    EXPECT_TRUE(list.isHidden()) << "the list closes with the editing";
    tap(login.txtUid());
    EXPECT_TRUE(login.txtUid().isFirstResponder());
    EXPECT_TRUE(list.isHidden()) << "an empty list no longer opens";
}

// Turning the device lays the kit's screens out for the new orientation with the default fade,
// portrait to landscape and back, and every control stays inside the window.
TEST_F(UserCentreController, RotationLaysTheScreensOutForTheNewOrientation)
{
    openLogin();
    host::ui::Window& window = JQBaseWindow::instance();
    // Walks the visible view tree in window coordinates and names every Control whose box leaves
    // the window by more than half a point. Hidden views are skipped together with their subtrees.
    auto controlsOutside = [&window] {
        window.layoutIfNeeded();
        std::vector<std::string> outside;
        std::function<void(const host::ui::View&)> visit = [&](const host::ui::View& view) {
            if (view.isHidden())
                return;
            const host::ui::Rect box = view.convertRect(view.bounds(), nullptr);
            const host::ui::Rect screen = window.bounds();
            if (dynamic_cast<const host::ui::Control*>(&view) &&
                (box.x() < -0.5f || box.y() < -0.5f || box.maxX() > screen.maxX() + 0.5f ||
                 box.maxY() > screen.maxY() + 0.5f))
                outside.push_back(std::string(view.className()) + " " + view.accessId());
            for (const auto& child : view.subviews())
                visit(*child);
        };
        visit(window);
        return outside;
    };
    // Sets the status-bar orientation, checks that the window took the new screen bounds, and
    // returns the controls left outside.
    auto turn = [&](host::InterfaceOrientation orientation) {
        host::setStatusBarOrientation(orientation);
        EXPECT_EQ(window.bounds(), host::ui::Window::screenBounds());
        return controlsOutside();
    };
    ASSERT_TRUE(controlsOutside().empty());
    const host::ui::Rect portraitLogin = vc().vLogin()->frame();

    // The transitions are counted before the turn so the test can confirm exactly one was added,
    // and that it is a fade.
    const size_t fades = window.transitions().size();
    EXPECT_EQ(turn(host::InterfaceOrientation::LandscapeRight), std::vector<std::string>{});
    ASSERT_EQ(window.transitions().size(), fades + 1);
    EXPECT_EQ(window.transitions().back().type, "fade");
    JQLoginV& login = *vc().vLogin();
    // In landscape the login view is 36 points narrower than the window. Its login button sits 55
    // points above the view's bottom edge.
    EXPECT_EQ(login.frame().width(), window.bounds().width() - 36) << "the landscape title bar's margins";
    EXPECT_EQ(login.btnLogin().frame().y(), login.frame().height() - 55) << "the landscape buttons side by side";

    EXPECT_EQ(turn(host::InterfaceOrientation::Portrait), std::vector<std::string>{});
    // Turning back to portrait must restore the login view's original frame exactly.
    EXPECT_EQ(vc().vLogin()->frame(), portraitLogin);

    // Another screen, turned while it shows.
    tap(vc().vLogin()->hlbtnForgetPwd());
    ASSERT_TRUE(content<JQForgotPasswordV>());
    EXPECT_EQ(turn(host::InterfaceOrientation::LandscapeRight), std::vector<std::string>{});
    EXPECT_EQ(turn(host::InterfaceOrientation::Portrait), std::vector<std::string>{});
}

} // namespace
