// The user centre's login flows against the fake: passport logins and their failures, the
// game-account mode, the sub-account picker, the game-account upgrade alert with its two
// ways to a passport, the game-password screen and the system message with its page.
#include "tests/channel/UserCentreTest.h"

#include <functional>

#include "host/ui/Keyboard.h"
#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQGameBindV.h"
#include "kits/channel/JQGameReleV.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQLogGamePwdV.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQMesWebView.h"
#include "kits/channel/JQMsgUserV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQRegisterV.h"
#include "kits/channel/JQUserHandle.h"

namespace {

using channeltest::UserCentreTest;

const char* kThreeSubs = R"({"accounts":[{"user_name":"player","password":"secret","token":"tok","guid":"g1",
    "subs":[{"sub_guid":"s1","sub_user_name":"one","refer_type":1},{"sub_guid":"s2","sub_user_name":"two","refer_type":1},
            {"sub_guid":"s3","sub_user_name":"three","refer_type":1}]}]})";

class UserCentreLogin : public UserCentreTest
{
  protected:
    // Fetches the login view on every call instead of keeping it, so a call made after the
    // picker's back button fills whichever login view is shown by then; it only taps and does not
    // wait for any reply.
    void logIn(const std::string& name, const std::string& password)
    {
        JQLoginV& login = *vc().vLogin();
        type(login.txtUid(), name);
        type(login.txtPwd(), password);
        tap(login.btnLogin());
    }
    // Finds a name button by tag: the picker's scroll view tags each entry 1000 plus its index, so
    // index 1 looks for tag 1001. The result is null when no subview has that tag or when the
    // tagged view is not a button.
    host::ui::Button* nameButton(JQLoginSubIDV& picker, int index)
    {
        for (const auto& view : picker.scrollSubId().subviews())
            if (view->tag() == 1000 + index)
                return dynamic_cast<host::ui::Button*>(view.get());
        return nullptr;
    }
    // A click at a point of the field's box given as fractions of its size, through the
    // window's hit testing.
    void clickAt(JQPromptTextField& field, float fx, float fy)
    {
        host::ui::Window& window = *field.window();
        // Layout runs first so that the box read next matches the frames the window's hit testing
        // will use.
        window.layoutIfNeeded();
        // The box is converted into window coordinates because the click goes through the window,
        // not straight to the field.
        const host::ui::Rect box = field.contentBox().convertRect(field.contentBox().bounds(), &window);
        // For fx 0.5 and fy 0.08 on a box at (10, 100) that is 200 by 50, the point is (110, 104).
        const host::ui::Point point{box.x() + box.width() * fx, box.y() + box.height() * fy};
        // A drag that starts and ends on the same point acts as a click on whatever view the
        // window finds there.
        driver.drag(window, point, point);
    }
    // Keys pressed one by one, into whichever field has the keyboard.
    void typeKeys(const std::string& text)
    {
        // With no field holding the keyboard the keys are dropped, so a click that focused nothing
        // shows up later as text missing from both fields.
        if (host::ui::View* field = host::ui::Keyboard::responder())
            driver.type(*field, text);
    }
};

TEST_F(UserCentreLogin, PassportLoginFailuresKeepTheScreen)
{
    openLogin(kThreeSubs);
    // The name "9abcd" fails the local check on its leading digit, so the prompt lands on the name
    // field. In the next call the name passes, so the empty password's prompt lands on the
    // password field.
    logIn("9abcd", "secret");
    EXPECT_EQ(vc().vLogin()->txtUid().promptLabel().text(), "用户名格式错误！");
    logIn("player", "");
    EXPECT_EQ(vc().vLogin()->txtPwd().promptLabel().text(), "密码不能为空！");
    // Background work is run out before the fake is read, so an empty list of GetSubUserList
    // requests means the local checks sent nothing, not that a request was still queued.
    driver.runBackground();
    EXPECT_TRUE(sent("GetSubUserList").empty());

    // A wrong password does reach the fake. Its error shows in the overlay, while the typed
    // password and the login view both stay.
    logIn("player", "wrong1");
    EXPECT_TRUE(overlayShows("用户名或密码错误"));
    EXPECT_EQ(vc().vLogin()->txtPwd().text(), "wrong1");
    EXPECT_TRUE(content<JQLoginV>());
    // Calling the callback directly tests the reply codes. Code 3 empties the password field and
    // also puts the message in the overlay.
    vc().loginCallBack(JQUserHandle::errorBackMsg("密码已过期", "3"));
    EXPECT_EQ(vc().vLogin()->txtPwd().text(), "") << "code 3 empties the password";
    EXPECT_EQ(overlay(), "密码已过期");
    // A null reply leaves the overlay empty.
    vc().loginCallBack(nullptr);
    EXPECT_EQ(overlay(), "");
}

TEST_F(UserCentreLogin, PickerChoosesTheSubAccountAndBackReturnsToTheLogin)
{
    openLogin(kThreeSubs);
    logIn("player", "secret");
    JQLoginSubIDV* picker = waitFor<JQLoginSubIDV>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(title(), "子账号选择");
    EXPECT_TRUE(backShown());
    EXPECT_EQ(picker->btomL().text(), "隐藏子账号界面");
    EXPECT_EQ(picker->selectIndex(), 0) << "the first name is chosen at first";
    // Back from the picker returns to the login view without logging in, so a second login has to
    // open the picker again.
    tap(vc().vContainer().navTitle()->btnBack());
    ASSERT_TRUE(content<JQLoginV>());

    logIn("player", "secret");
    picker = waitFor<JQLoginSubIDV>();
    ASSERT_TRUE(picker);
    // Index 1 is the second entry of the fixture, the sub-account with guid s2.
    host::ui::Button* two = nameButton(*picker, 1);
    ASSERT_TRUE(two);
    tap(*two);
    // Confirming sends SubUserlogin with the chosen guid. Its reply ends in one delegate login
    // carrying the fake's token and hides the window.
    tap(picker->clickBtn());
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:tok-key"});
    EXPECT_EQ(field(sent("SubUserlogin").at(0), "user_guid"), "s2");
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
}

TEST_F(UserCentreLogin, PickerWithoutNamesAsksForAChoice)
{
    openLogin();
    auto none = JQUserMsg::make();
    none->code = "1";
    // A reply with code "1" and no sub-accounts opens a picker with nothing selectable. Confirming
    // then only raises a prompt, and no SubUserlogin request goes out.
    vc().showLogSubidView(none);
    JQLoginSubIDV* picker = content<JQLoginSubIDV>();
    ASSERT_TRUE(picker);
    tap(picker->clickBtn());
    EXPECT_EQ(overlay(), "请选择子账号");
    driver.runBackground();
    EXPECT_TRUE(sent("SubUserlogin").empty());
}

TEST_F(UserCentreLogin, GameAccountModeHandsTheLoginToTheGame)
{
    startFake();
    // These values are stored before showLogin so that game-account mode finds a saved name and
    // password, and the "0" setting keeps the forget-password link hidden in that mode.
    JQContentInfo::getContentIfo().set("gamename", "hero");
    JQContentInfo::getContentIfo().set("password", "pw1");
    JQContentInfo::getContentIfo().set("isShowForgetGamePwd", "0");
    showLogin();
    JQLoginV& login = *vc().vLogin();
    // Switching to game-account mode sets login type 1 and fills both fields from the stored
    // values.
    tap(login.btnGameUidLogin());
    EXPECT_EQ(vc().logInType(), 1);
    EXPECT_TRUE(vc().isGamenameLogin());
    EXPECT_EQ(login.txtUid().text(), "hero");
    EXPECT_EQ(login.txtPwd().text(), "pw1");
    EXPECT_TRUE(login.hlbtnForgetPwd().isHidden());
    // The empty password is still caught locally in this mode, before anything goes to the game.
    type(login.txtPwd(), "");
    tap(login.btnLogin());
    EXPECT_EQ(login.txtPwd().promptLabel().text(), "密码不能为空！");
    type(login.txtPwd(), "pw2");
    tap(login.btnLogin());
    // In this mode the delegate receives the name and the password last typed (pw2), not the
    // stored pw1. The overlay then shows until the game answers.
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"gameLogin:hero/pw2"});
    EXPECT_EQ(overlay(), "登录中...");
    JQBaseWindow::instance().hideCustomAlertView(); // the game's answer

    // Switching back sets type 0, shows the link again and empties the name field.
    tap(login.btn8062Login());
    EXPECT_EQ(vc().logInType(), 0);
    EXPECT_FALSE(login.hlbtnForgetPwd().isHidden());
    EXPECT_EQ(login.txtUid().text(), "");
}

TEST_F(UserCentreLogin, UpgradeAlertRegistersANewPassportForTheGameAccount)
{
    openLogin();
    // The game account's guid stored here comes back later as refer_name in the ReferAccount
    // request.
    JQContentInfo::getContentIfo().set("guid", "hero");
    vc().showGameAlertV();
    EXPECT_EQ(alertText(), "立即加入8062会员计划，\n享受更多平台福利 ！");
    ASSERT_TRUE(tapAlert("注册8062通行证"));
    // Choosing to register gives view type 3 and a form that offers close but not back.
    EXPECT_EQ(vc().viewType(), 3);
    JQRegisterV* form = content<JQRegisterV>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(backShown());
    EXPECT_TRUE(closeShown());
    type(form->txtUid(), "heroes88");
    type(form->txtFirstPwd(), "secret88");
    type(form->txtSecondPwd(), "secret88");
    tap(form->btnRegister());
    JQRegisSucV* success = waitFor<JQRegisSucV>();
    ASSERT_TRUE(success);
    EXPECT_TRUE(sent("getusernameexist").empty()) << "no name check and no invitation code";
    // Registration from the alert sends exactly one ReferAccount request, of sub_type "reg", that
    // refers to the stored guid.
    const auto related = sent("ReferAccount");
    ASSERT_EQ(related.size(), 1u);
    EXPECT_EQ(field(related[0], "sub_type"), "reg");
    EXPECT_EQ(field(related[0], "refer_name"), "hero");
    // The success screen's next button ends this flow with gameLoginSuc rather than a passport
    // login.
    tap(success->next());
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"gameLoginSuc"});
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
}

TEST_F(UserCentreLogin, UpgradeAlertRelatesAnExistingPassport)
{
    openLogin(R"({"accounts":[{"user_name":"player","password":"secret","token":"tok"}]})");
    JQContentInfo::getContentIfo().set("guid", "hero");
    vc().showGameAlertV();
    ASSERT_TRUE(tapAlert("已有8062通行证"));
    JQGameBindV* bind = content<JQGameBindV>();
    ASSERT_TRUE(bind);
    EXPECT_EQ(title(), "账号升级");
    // "abc" has three characters, below the five-character minimum, so the prompt appears without
    // any request.
    type(bind->txtName(), "abc");
    tap(bind->btnLog());
    EXPECT_EQ(bind->txtName().promptLabel().text(), "用户名不能小于5位");
    type(bind->txtName(), "player");
    type(bind->txtPwd(), "wrong");
    tap(bind->btnLog());
    EXPECT_TRUE(overlayShows("用户名或密码错误"));
    // Advancing by kInfoSeconds lets the failed attempt's overlay expire before the next try.
    driver.advance(JQBaseWindow::kInfoSeconds);
    type(bind->txtPwd(), "secret");
    tap(bind->btnLog());
    // The right credentials lead to the game-relation screen, which offers neither back nor close.
    JQGameReleV* result = waitFor<JQGameReleV>();
    ASSERT_TRUE(result);
    EXPECT_FALSE(backShown());
    EXPECT_FALSE(closeShown());
    // An empty game password is refused on the field itself. Cancel then skips the relation and
    // ends with gameLoginSuc.
    tap(result->btnRel());
    EXPECT_EQ(result->gamePwd().promptLabel().text(), "密码不能为空");
    tap(result->btnCan());
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"gameLoginSuc"}) << "no message for area 7";
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
}

TEST_F(UserCentreLogin, GamePasswordScreenRemembersOnlyWhenTicked)
{
    startFake();
    showLogin();
    auto ask = JQUserMsg::make();
    ask->code = "1";
    ask->gamename = "hero";
    // The flag is set before the screen is shown, and showing the screen removes it, as the next
    // check proves.
    vc().userMsg()["gamepwdClick"] = "1";
    vc().showLogGamePwdV(ask);
    JQLogGamePwdV* screen = content<JQLogGamePwdV>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(vc().userMsg().count("gamepwdClick"), 0u);
    EXPECT_EQ(screen->infoM().text(), "请输入\"hero\"的密码。您可以选择记住密码，您的密码会被加密保存在当前设备。");
    // A tap sets the flag back to "1" even when it then refuses an empty password.
    tap(screen->btnClick());
    EXPECT_EQ(overlay(), "密码不能为空");
    EXPECT_EQ(vc().userMsg()["gamepwdClick"], "1");
    driver.advance(JQBaseWindow::kInfoSeconds);
    type(screen->gamePwd(), "pw1");
    // With the remember box unticked the login goes to the game, but "gamepwd" is never stored in
    // the content info.
    tap(screen->btnClick());
    EXPECT_EQ(contentText("gamepwd"), "<absent>");
    JQBaseWindow::instance().hideCustomAlertView(); // the game's answer
    // With the box ticked the same tap also stores the typed password. Both taps reached the game
    // with the same name and password.
    screen->setIsSelect(true);
    tap(screen->btnClick());
    EXPECT_EQ(contentText("gamepwd"), "pw1");
    EXPECT_EQ(delegateCalls, (std::vector<std::string>{"gameLogin:hero/pw1", "gameLogin:hero/pw1"}));
}

TEST_F(UserCentreLogin, MessageAfterTheLoginLinksToItsPage)
{
    // One sub-account and one message that carries a link. The test expects the message to appear
    // straight after the login, with no picker step in between.
    openLogin(R"({"accounts":[{"user_name":"player","password":"secret","token":"tok","guid":"g1",
                  "subs":[{"sub_guid":"s1","sub_user_name":"player","refer_type":1}]}],
                  "messages":[{"msg_id":"m1","msg_type":1,"msg_name":"Hi","msg_detail":"text","msg_repeat_way":"1",
                               "msg_tourl_type":1,"msg_tourl":"https://example.com/news"}]})");
    logIn("player", "secret");
    // The message view may be attached some time after the reply, so the test waits for it to have
    // a superview.
    ASSERT_TRUE(settle([&] { return vc().msgV() && vc().msgV()->superview(); }));
    EXPECT_FALSE(vc().vContainer().superview()) << "the message takes the container's place";
    ASSERT_TRUE(vc().msgV()->gotoWeb());
    // The link opens the page in the container with its URL, view type 5 and a close button. The
    // link is removed from userMsg once it is used.
    tap(*vc().msgV()->gotoWeb());
    JQMesWebView* page = content<JQMesWebView>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "https://example.com/news");
    EXPECT_EQ(title(), "消息中心");
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(vc().viewType(), 5);
    EXPECT_EQ(vc().userMsg().count("msg_tourl"), 0u);
    // Closing the page ends with a single delegate login and the window hidden.
    tap(vc().vContainer().navTitle()->btnClose());
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:tok-key"});
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
}

} // namespace

// Typing goes to the field a click last focused, wherever on its box the click lands: text
// typed right after clicking the other field never ends up in the first one.
TEST_F(UserCentreLogin, AClickAnywhereOnAFieldsBoxMovesTheTyping)
{
    openLogin();
    JQLoginV& login = *vc().vLogin();
    // Points of the box as fractions of its size: the middle, near its top and bottom
    // borders, on the icon and at the right end.
    const struct
    {
        float x, y;
    } points[] = {{0.5f, 0.5f}, {0.5f, 0.08f}, {0.5f, 0.92f}, {0.05f, 0.5f}, {0.97f, 0.5f}};
    for (const auto& p : points) {
        // Both fields are emptied on every round, so each point is judged on its own.
        login.txtUid().setText("");
        login.txtPwd().setText("");
        clickAt(login.txtUid(), p.x, p.y);
        typeKeys("player");
        clickAt(login.txtPwd(), p.x, p.y);
        typeKeys("secret");
        EXPECT_EQ(login.txtUid().text(), "player") << "clicked at " << p.x << ", " << p.y;
        EXPECT_EQ(login.txtPwd().text(), "secret") << "clicked at " << p.x << ", " << p.y;
        // Clicking back on the name field and typing appends to the existing name. The password,
        // changed by that typing, is emptied.
        clickAt(login.txtUid(), p.x, p.y);
        typeKeys("1");
        EXPECT_EQ(login.txtUid().text(), "player1") << "clicked at " << p.x << ", " << p.y;
        EXPECT_EQ(login.txtPwd().text(), "") << "a change of the user empties the password";
        // Dropping the focus leaves the next round starting with no field focused.
        login.txtUid().resignFirstResponder();
    }
}

// Two things open under the user field, over the password field: the names saved on the
// device (with the focus) and a failed check's prompt. Typing a name closes them, so the click
// on the password field right after the last key moves the typing there instead of picking a
// saved name or getting lost on the prompt.
TEST_F(UserCentreLogin, TypingANameClosesWhatCoversThePasswordField)
{
    // Two saved names give the saved-names list something to show once the name field takes the
    // focus.
    JQHandleDataBase::insertUserList({"alice", "bob"});
    openLogin();
    JQLoginV& login = *vc().vLogin();
    ASSERT_EQ(vc().userArray().size(), 2u);
    // Each cover pairs an action that opens it with a check that it is shown.
    const struct
    {
        const char* what;
        std::function<void()> open;
        std::function<bool()> shown;
    } covers[] = {
        {"the saved names", [&] { clickAt(login.txtUid(), 0.5f, 0.5f); },
         [&] { return !login.tbvUserList().isHidden(); }},
        {"the empty name's prompt", [&] { tap(login.btnLogin()); }, [&] { return login.txtUid().isPromptShown(); }},
    };
    for (const auto& cover : covers) {
        // Every round starts with the password field unfocused and both fields empty.
        login.txtPwd().resignFirstResponder();
        login.txtUid().setText("");
        login.txtPwd().setText("");
        cover.open();
        ASSERT_TRUE(cover.shown()) << cover.what;
        typeKeys("player");
        EXPECT_FALSE(cover.shown()) << cover.what << " closes with typing";
        // A click in the middle of the password field must give that field the keyboard, even
        // though the cover has just been over that spot.
        clickAt(login.txtPwd(), 0.5f, 0.5f);
        EXPECT_TRUE(login.txtPwd().isFirstResponder()) << cover.what;
        typeKeys("secret88");
        EXPECT_EQ(login.txtUid().text(), "player") << cover.what;
        EXPECT_EQ(login.txtPwd().text(), "secret88") << cover.what;
    }
    // The list closed by typing is not gone for good.
    clickAt(login.txtUid(), 0.5f, 0.5f);
    EXPECT_FALSE(login.tbvUserList().isHidden()) << "focusing the field again offers the names again";
}
