// JQUserVC: the login screen, the login code, quick play, the sub-account picker, the
// game-account screens and the system message.
#include "kits/channel/JQUserVC.h"

#include "host/Timer.h"
#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQGameBindV.h"
#include "kits/channel/JQGameReleV.h"
#include "kits/channel/JQLogGamePwdV.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQMesWebView.h"
#include "kits/channel/JQMessageHandle.h"
#include "kits/channel/JQMsgUserV.h"
#include "kits/channel/JQUserChecks.h"
#include "kits/channel/JQUserHandle.h"

using namespace host::ui;

namespace {

// This is shorthand for the shared content store, which this file reads and writes for quicklog,
// sub_guid and gamepwd.
JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

std::string countdownTitle(int seconds)
{
    // For example, 60 gives "等待60s", the button title shown while a login code counts down.
    return "等待" + std::to_string(seconds) + "s";
}

} // namespace

// ---- Login screen ----

void JQUserVC::showLoginViewWithTransitionType(int transition)
{
    // The login view is built and wired only once. Later calls just present it again, keeping the
    // typed text, the mode and the swapped lists.
    if (!vLogin_) {
        vLogin_ = host::ui::make<JQLoginV>();
        JQLoginV& login = *vLogin_;
        // This controller is both data source and delegate of the user list, and it is also the
        // delegate of the name field.
        login.tbvUserList().setDataSource(this);
        login.tbvUserList().setDelegate(this);
        login.txtUid().setDelegate(this);
        login.setMutiLoginType(JQUserHandle::isShowbtnOption());
        wire(login.btn8062Login(), &JQUserVC::btn8062LoginClicked);
        wire(login.btnGameUidLogin(), &JQUserVC::btnGameUidLoginClicked);
        wire(login.hlbtnForgetPwd(), &JQUserVC::btnForgotPwdClicked);
        wire(login.hlbtn8062PassNo(), &JQUserVC::btnRegisterClicked);
        wire(login.btnLogin(), &JQUserVC::btnLoginClicked);
        wire(login.btnQuickPlay(), &JQUserVC::btnQuickPlayClicked);
        wire(login.btnMsgCode(), &JQUserVC::logMsgBtnClick);
        // When checkISShowQuick returns true, the quick-play button is hidden.
        if (JQUserHandle::checkISShowQuick())
            login.btnQuickPlay().setHidden(true);
        // The remembered user is filled in only when the view is first built; the mode buttons
        // refill it later.
        fillFromUsername();
    }
    present(vLogin_, "手游中心", false, false, transition);
}

// A remembered user: the name and the blanks that ask for a login with the stored token.
void JQUserVC::fillFromUsername()
{
    const std::string& name = userMsg_["username"];
    vLogin_->txtUid().setText(name);
    // An empty remembered name leaves both fields blank.
    vLogin_->txtPwd().setText(name.empty() ? "" : kRememberedPassword);
}

void JQUserVC::btn8062LoginClicked()
{
    // logInType_ 0 marks passport login. MsgCallBack reads it to choose how a flow ends when there
    // is no message.
    logInType_ = 0;
    JQLoginV& login = *vLogin_;
    // userArray_ always holds the list for the current mode. The swap happens only when the mode
    // actually changes, so pressing the same mode button twice never swaps back.
    if (isGamenameLogin_) {
        std::swap(userArray_, gameArray_);
        login.tbvUserList().reloadData();
    }
    login.btnMsgCode().setHidden(true);
    login.txtUid().setDisabled(true);
    login.txtUid().hiddenImgvPrompt();
    if (JQUserHandle::isShowSendSMS())
        login.changeBtnMsgFrame();
    login.hlbtnForgetPwd().setHidden(false);
    login.tbvUserList().setHidden(true);
    login.txtUid().setPlaceholder("用户名/手机号");
    isGamenameLogin_ = false;
    fillFromUsername();
}

void JQUserVC::btnGameUidLoginClicked()
{
    logInType_ = 1;
    JQLoginV& login = *vLogin_;
    // In game mode, the forgot-password link is shown only when isShowForgetGamePwd allows it.
    login.hlbtnForgetPwd().setHidden(!JQUserHandle::isShowForgetGamePwd());
    if (!isGamenameLogin_) {
        std::swap(userArray_, gameArray_);
        login.tbvUserList().reloadData();
    }
    login.tbvUserList().setHidden(true);
    if (JQUserHandle::isShowSendSMS()) {
        login.btnMsgCode().setHidden(false);
        login.changeBtnMsgFrame();
    }
    // The name field's disabled state follows isSendCode_, matching what logMsgBtnClick and
    // logCodeTime set while a code countdown runs and after it ends.
    login.txtUid().setDisabled(!isSendCode_);
    isGamenameLogin_ = true;
    login.txtUid().setPlaceholder("用户名");
    const std::string& gameName = userMsg_["gamename"];
    // A stored game name is used together with its stored password. Without one, the name last
    // used for a login code is filled in and the password is cleared.
    if (!gameName.empty()) {
        login.txtUid().setText(gameName);
        login.txtPwd().setText(userMsg_["password"]);
    } else {
        login.txtUid().setText(userMsg_["SMSname"]);
        login.txtPwd().setText("");
    }
}

void JQUserVC::btnForgotPwdClicked()
{
    // In game mode, forgetting the password is handed to the host and no screen opens here.
    if (isGamenameLogin_) {
        JQUserHandle::callBackForgetGamePwd();
        return;
    }
    pushBack(kBackLogin);
    showForgotPwdViewWithTransitionType(2);
}

// ---- Login code of the game-account mode ----

void JQUserVC::logMsgBtnClick()
{
    // Taps during a running countdown are ignored.
    if (isSendCode_)
        return;
    JQLoginV& login = *vLogin_;
    if (login.txtUid().text().empty()) {
        login.txtUid().showPrompt("用户名不能为空！");
        return;
    }
    // The flag is set before the timer starts, so a second tap cannot start another countdown.
    isSendCode_ = true;
    loginCodeTime_ = kLoginCodeSeconds;
    login.txtUid().setDisabled(false);
    login.btnMsgCode().setTitle(countdownTitle(kLoginCodeSeconds));
    // Any earlier timer is stopped first, so only one timer ticks at a time.
    stopTimer(loginTimer_);
    std::weak_ptr<JQUserVC> weak = self();
    // This repeating one-second timer holds only a weak reference, so its ticks do nothing once
    // the controller is gone.
    loginTimer_ = host::Timer::schedule(
        1.0,
        [weak] {
            if (auto alive = weak.lock())
                alive->logCodeTime();
        },
        true);
    const std::string name = login.txtUid().text();
    JQUserHandle::logSendSMSCallback(name);
    // The name is kept under SMSname so that btnGameUidLoginClicked can refill it when no game
    // name is stored.
    userMsg_["SMSname"] = name;
}

void JQUserVC::logCodeTime()
{
    // The value is read before it is decremented. For example, starting at 3 the ticks show 2s, 1s
    // and 0s, and the fourth tick sees 0, ends the countdown and restores the title.
    const int n = loginCodeTime_--;
    if (n < 1) {
        isSendCode_ = false;
        stopTimer(loginTimer_);
        if (vLogin_) {
            vLogin_->txtUid().setDisabled(true);
            vLogin_->btnMsgCode().setTitle("点击获取验证码");
        }
        return;
    }
    isSendCode_ = true;
    if (vLogin_)
        vLogin_->btnMsgCode().setTitle(countdownTitle(loginCodeTime_));
}

// ---- Login button ----

void JQUserVC::btnLoginClicked()
{
    // viewType_ 0 marks the login screen, so a sub-account chosen later logs in directly instead
    // of logging out first.
    viewType_ = 0;
    JQLoginV& login = *vLogin_;
    const std::string name = login.txtUid().text();
    const std::string password = login.txtPwd().text();
    // A game-account login goes straight to the host, with no request and no waiting overlay. The
    // name is checked before the password.
    if (isGamenameLogin_) {
        if (name.empty())
            login.txtUid().showPrompt("用户名不能为空！");
        else if (!password.empty())
            JQUserHandle::callGameNameBackGame(name, password);
        else
            login.txtPwd().showPrompt("密码不能为空！");
        return;
    }
    // Passport names must pass checkName; a failure also hides the user list.
    if (const auto problem = checkName(name)) {
        login.txtUid().showPrompt(*problem);
        setHideUserList(true);
        return;
    }
    if (password.empty()) {
        login.txtPwd().showPrompt("密码不能为空！");
        return;
    }
    waiting("登录中...");
    JQUserHandle::request8062Log(target(&JQUserVC::loginCallBack), name, password);
}

void JQUserVC::loginCallBack(const JQUserMsg::Ref& msg)
{
    // A reply with code "3" clears the password even on failure, because this runs before
    // succeeded is checked.
    if (msg && msg->code == "3" && vLogin_)
        vLogin_->txtPwd().setText("");
    if (!succeeded(msg))
        return;
    // The flags are tested in a fixed order: message, then sub-account picker, then game password.
    // Only when none is set does the game continue.
    if (msg->isShowMessage) {
        showMsgViewWithMsg(msg);
    } else if (msg->isShowSubView) {
        pushBack(kBackLogin);
        showLogSubidView(msg);
    } else if (msg->isShowGamePwdView) {
        pushBack(kBackLogin);
        showLogGamePwdV(msg);
    } else {
        JQUserHandle::callBackGame();
    }
}

// ---- Quick play ----

void JQUserVC::btnQuickPlayClicked()
{
    waiting("登录中...");
    JQUserHandle::requestQuickLog(target(&JQUserVC::quickPalayCallback));
}

void JQUserVC::quickPalayCallback(const JQUserMsg::Ref& msg)
{
    if (!succeeded(msg))
        return;
    // When forceRegisteWarn is "0", the user may put off registering. Any other value leaves only
    // the register button.
    if (msg->forceRegisteWarn == "0")
        showActionAlert("您当前为试玩模式, 为了确保您的账户安全, 建议立即注册正式账户!",
                        {"下次再说", &JQUserVC::btnQuickleft}, AlertButton{"立即注册", &JQUserVC::btnQuickRigth},
                        nullptr);
    else
        showActionAlert("您的累积消费已超过30元, 为了确保您的游戏账户安全, 请立即注册正式账号后再登录游戏.",
                        {"立即注册", &JQUserVC::btnQuickRigth}, std::nullopt, nullptr);
}

void JQUserVC::btnQuickleft()
{
    waiting("登录中...");
    // "Later" shows the waiting text and hands control back to the game.
    JQUserHandle::callBackGame();
}

void JQUserVC::btnQuickRigth()
{
    // The registration is marked as an upgrade, and the stored quicklog entry is removed, before
    // the register screen opens.
    isUpgrade_ = "1";
    content().remove("quicklog");
    pushBack(kBackLogin);
    showRegisterView();
}

// ---- Sub-account picker ----

void JQUserVC::showLogSubidView(const JQUserMsg::Ref& msg)
{
    // This removes the waiting overlay left by the request that led here.
    hideOverlay();
    // A reply without arrayData gives an empty picker.
    vlogSubid_ = std::make_shared<JQLoginSubIDV>(msg->arrayData ? *msg->arrayData : std::vector<std::string>());
    // subdata_ keeps this reply for subAccountLogin. callsubLog clears it once a login ends in the
    // game or a message.
    subdata_ = msg;
    wire(vlogSubid_->clickBtn(), &JQUserVC::subidclick);
    vlogSubid_->btomL().setText(JQUserHandle::checkISShowSubId() ? "隐藏子账号界面" : "显示子账号界面");
    present(vlogSubid_, "子账号选择", true, false, 1);
}

void JQUserVC::subidclick()
{
    JQLoginSubIDV& picker = *vlogSubid_;
    // A selectIndex of -1 means nothing is picked yet.
    if (picker.selectIndex() == -1) {
        info("请选择子账号");
        return;
    }
    if (picker.isSelect())
        JQUserHandle::changeSubSign();
    waiting("请稍后...");
    // From any screen other than settings, the chosen sub-account logs in directly. From settings,
    // the current session is first logged out with type "3", and userSetupLogOut continues.
    if (viewType_ != 6) {
        subAccountLogin("");
        return;
    }
    // Picking the first entry while a sub_guid is stored closes the SDK instead of switching.
    if (picker.selectIndex() == 0 && content().hasText("sub_guid")) {
        JQUserHandle::closeSDK();
        return;
    }
    JQUserHandle::requestUserLogOut(target(&JQUserVC::userSetupLogOut), "3");
}

void JQUserVC::userSetupLogOut(const JQUserMsg::Ref&)
{
    // The logout reply's content is ignored; the sub-account login goes ahead regardless.
    hideOverlay();
    subAccountLogin("请稍后..");
}

void JQUserVC::subAccountLogin(const std::string& waitingText)
{
    // An empty text means the caller already shows the waiting overlay.
    if (!waitingText.empty())
        waiting(waitingText);
    const int index = vlogSubid_ ? vlogSubid_->selectIndex() : -1;
    // With no saved reply or no selection, the overlay is hidden and nothing is sent.
    if (!subdata_ || index < 0) {
        hideOverlay();
        return;
    }
    // The index is at least 0 here, so the cast keeps its value.
    JQUserHandle::requestServSubLog(subdata_, static_cast<size_t>(index), target(&JQUserVC::callsubLog));
}

void JQUserVC::callsubLog(const JQUserMsg::Ref& msg)
{
    if (!succeeded(msg))
        return;
    // subdata_ is kept when the game-password screen follows, so it is still there if the user
    // comes back to the picker.
    if (msg->isShowMessage) {
        showMsgViewWithMsg(msg);
        subdata_.reset();
    } else if (msg->isShowGamePwdView) {
        pushBack(kBackSubid);
        showLogGamePwdV(msg);
    } else {
        JQUserHandle::callBackGame();
        subdata_.reset();
    }
}

// ---- Game accounts ----

void JQUserVC::showGameAlertV()
{
    // The alert also receives a close handler, which ends the flow the same way as a closed
    // message.
    showActionAlert("立即加入8062会员计划，\n享受更多平台福利 ！", {"已有8062通行证", &JQUserVC::btnGameAlertleft},
                    AlertButton{"注册8062通行证", &JQUserVC::btnGameAlertRigth}, &JQUserVC::btnGameAlertClose, true);
}

void JQUserVC::btnGameAlertleft()
{
    // Both alert buttons set viewType_ 3 to mark the game-account upgrade path.
    viewType_ = 3;
    pushBack(kBackLogin);
    showGameBindV(1);
}

void JQUserVC::btnGameAlertRigth()
{
    viewType_ = 3;
    isUpgrade_ = "1";
    pushBack(kBackLogin);
    showRegisterView();
}

void JQUserVC::btnGameAlertClose()
{
    // The window is closed before the host is told the game login succeeded.
    JQBaseWindow::instance().close();
    JQUserHandle::callBackGameSuccess();
}

void JQUserVC::showGameErro(const std::string& text)
{
    info(text);
    // The user list is hidden so that it does not cover the information overlay.
    setHideUserList(true);
}

void JQUserVC::showGameBindV(int transition)
{
    vgameBind_ = host::ui::make<JQGameBindV>();
    wire(vgameBind_->btnLog(), &JQUserVC::gameBindNameClick);
    present(vgameBind_, "账号升级", false, true, transition);
}

void JQUserVC::gameBindNameClick()
{
    JQGameBindV& bind = *vgameBind_;
    // Only the name is checked here; the password goes to the service as typed.
    if (const auto problem = checkName(bind.txtName().text())) {
        bind.txtName().showPrompt(*problem);
        return;
    }
    waiting("请稍后...");
    JQUserHandle::gameLogReferAccount(bind.txtName().text(), bind.txtPwd().text(), "login",
                                      target(&JQUserVC::refergameClick));
}

void JQUserVC::refergameClick(const JQUserMsg::Ref& msg)
{
    if (!succeeded(msg))
        return;
    // The bind screen goes onto the back stack, so going back from the release screen returns to
    // it.
    pushBack(kBackGameBind);
    showGameReleV(1);
}

void JQUserVC::showGameReleV(int transition)
{
    vgameRele_ = host::ui::make<JQGameReleV>();
    wire(vgameRele_->btnCan(), &JQUserVC::gameCancel);
    wire(vgameRele_->btnRel(), &JQUserVC::gameRel);
    present(vgameRele_, "账号升级", false, false, transition);
}

void JQUserVC::gameCancel()
{
    // Cancelling sets isGameNo_ like a release but saves no password.
    isGameNo_ = true;
    requestGameMessage();
}

void JQUserVC::gameRel()
{
    const std::string password = vgameRele_->gamePwd().text();
    if (password.empty()) {
        vgameRele_->gamePwd().showPrompt("密码不能为空");
        return;
    }
    isGameNo_ = true;
    // The password is saved before the message request so that it is kept even when no message
    // follows.
    JQUserHandle::saveGamePwd(password);
    requestGameMessage();
}

void JQUserVC::requestGameMessage()
{
    waiting("请稍后...");
    JQMessageHandle::requestGameLoginMessageWithTarget(target(&JQUserVC::MsgCallBack), "7");
}

void JQUserVC::MsgCallBack(const JQUserMsg::Ref& msg)
{
    // With no message, a game-account login (logInType_ 1) closes the window and reports success;
    // any other login hands back to the game.
    if (!msg) {
        if (logInType_ == 1) {
            JQBaseWindow::instance().close();
            JQUserHandle::callBackGameSuccess();
        } else {
            JQUserHandle::callBackGame();
        }
        return;
    }
    // Only code "1" leads to the message view.
    if (msg->code != "1")
        return;
    // isGameNo_ travels inside the message, and showMsgViewWithMsg copies it back, so the close
    // path matches the upgrade flow.
    msg->isGameNO = isGameNo_;
    showMsgViewWithMsg(msg);
}

void JQUserVC::showLogGamePwdV(const JQUserMsg::Ref& msg)
{
    // The earlier gamepwdClick mark is removed, so it reflects only taps on this screen.
    userMsg_.erase("gamepwdClick");
    vLogGamePwd_ = host::ui::make<JQLogGamePwdV>();
    vLogGamePwd_->infoM().setText("请输入\"" + msg->gamename +
                                  "\"的密码。您可以选择记住密码，您的密码会被加密保存在当前设备。");
    userMsg_["gamename"] = msg->gamename;
    wire(vLogGamePwd_->btnClick(), &JQUserVC::gamePwdClick);
    present(vLogGamePwd_, "账号密码", true, false, 1);
}

void JQUserVC::gamePwdClick()
{
    // The mark is set even when the password turns out to be empty.
    userMsg_["gamepwdClick"] = "1";
    const std::string password = vLogGamePwd_->gamePwd().text();
    if (password.empty()) {
        info("密码不能为空");
        return;
    }
    // The password is stored under gamepwd only when the remember box is selected.
    if (vLogGamePwd_->isSelect())
        content().set("gamepwd", password);
    JQUserHandle::callGameNameBackGame(userMsg_["gamename"], password);
}

// ---- System message ----

void JQUserVC::showMsgViewWithMsg(const JQUserMsg::Ref& msg)
{
    // The message view takes the place of the container: any earlier message view and the
    // container are removed, and the new view fills the controller's bounds.
    hideOverlay();
    isGameNo_ = msg->isGameNO;
    if (msgV_)
        msgV_->removeFromSuperview();
    msgV_ = host::ui::make<JQMsgUserV>();
    msgV_->setFrame(view()->bounds());
    msgV_->setMsgData(msg->messageData);
    // msg_tourl is kept for btnGtoWebClick, which erases it after loading the page.
    if (msg->messageData && msg->messageData->count("msg_tourl"))
        userMsg_["msg_tourl"] = msg->messageData->at("msg_tourl");
    vContainer().removeFromSuperview();
    view()->addSubview(msgV_);
    msgV_->setNeedsLayout();
    wire(msgV_->closeBtn(), &JQUserVC::btnMsgCloseClick);
    if (JQClickButton* link = msgV_->gotoWeb())
        wire(*link, &JQUserVC::btnGtoWebClick);
    // The image callback holds the view only weakly, so an image that arrives after the view has
    // been replaced is dropped.
    std::weak_ptr<JQMsgUserV> shown = msgV_;
    JQMessageHandle::getImage(msgV_, [shown](const ImageRef& image, const std::optional<std::string>&) {
        if (auto alive = shown.lock())
            alive->showMsgImage(image);
    });
}

void JQUserVC::btnMsgCloseClick()
{
    // As in MsgCallBack, isGameNo_ chooses between closing with success and handing back to the
    // game.
    if (isGameNo_) {
        JQBaseWindow::instance().close();
        JQUserHandle::callBackGameSuccess();
    } else {
        JQUserHandle::callBackGame();
    }
}

void JQUserVC::btnGtoWebClick()
{
    // viewType_ 4 marks a message from the game-account flow, and 5 any other message.
    viewType_ = isGameNo_ ? 4 : 5;
    if (msgV_)
        msgV_->removeFromSuperview();
    // The container is put back, since showMsgViewWithMsg removed it, so that present has
    // somewhere to show the page.
    view()->addSubview(vContainer_);
    auto page = host::ui::make<JQMesWebView>();
    present(page, "消息中心", false, true, 1);
    page->loadRequest(userMsg_["msg_tourl"]);
    userMsg_.erase("msg_tourl");
}
