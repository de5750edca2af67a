// JQUserVC: registration (trial-account check, local checks, name check, invitation code,
// success screen, finishing) and the phone binding.
#include "kits/channel/JQUserVC.h"

#include "host/BackgroundQueue.h"
#include "host/MainQueue.h"
#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQMessageHandle.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQRegisterV.h"
#include "kits/channel/JQTextAlertView.h"
#include "kits/channel/JQUserChecks.h"
#include "kits/channel/JQUserHandle.h"
#include "kits/channel/ZAVAZ.h"

using namespace host::ui;

// Registration starts by asking the server whether this device has used a trial account. The
// spinner stays up until checkVistorCallback hides it.
void JQUserVC::btnRegisterClicked()
{
    waiting("请稍等");
    JQUserHandle::requestCheckVistorExist(target(&JQUserVC::checkVistorCallback));
}

void JQUserVC::checkVistorCallback(const JQUserMsg::Ref& msg)
{
    // The spinner is removed before the result is checked, so a failed check does not leave it on
    // screen.
    hideOverlay();
    if (!succeeded(msg))
        return;
    // The upgrade flag is reset on each new attempt, so an earlier "1" choice does not carry into
    // a plain registration. regist sends this value to the server.
    isUpgrade_ = "0";
    if (msg->isShowRegistAlert) {
        showRegisterAlertView();
        return;
    }
    // Pushing kBackLogin makes the back button on the registration form return to the login
    // screen.
    pushBack(kBackLogin);
    showRegisterView();
}

void JQUserVC::showRegisterAlertView()
{
    showActionAlert("检测到您曾经使用过试玩账号,  是否将其注册为正式账号并保留您的游戏数据?",
                    {"立即注册", &JQUserVC::btnRegisterAlertSubmit}, std::nullopt, &JQUserVC::btnRegisterAlertClose);
}

void JQUserVC::btnRegisterAlertSubmit()
{
    // "1" makes regist ask the server to turn the trial account into the new account.
    isUpgrade_ = "1";
    pushBack(kBackLogin);
    showRegisterView();
}

void JQUserVC::showRegisterView()
{
    vRegister_ = host::ui::make<JQRegisterV>();
    wire(vRegister_->btnRegister(), &JQUserVC::btnRegisterSubmitClicked);
    // viewType_ 3 is the game-account flow, and it passes the opposite pair of flags to present.
    const bool gameAccount = viewType_ == 3;
    present(vRegister_, "注册新用户", !gameAccount, gameAccount, 2);
}

void JQUserVC::btnRegisterSubmitClicked()
{
    JQRegisterV& form = *vRegister_;
    // The checks run in order, and the first failure puts its prompt on that field and stops. At
    // most one prompt appears per tap, and nothing is sent until all checks pass.
    if (const auto problem = checkName(form.txtUid().text())) {
        form.txtUid().showPrompt(*problem);
        return;
    }
    if (const auto problem = checkPwd(form.txtFirstPwd().text())) {
        form.txtFirstPwd().showPrompt(*problem);
        return;
    }
    if (form.txtFirstPwd().text() != form.txtSecondPwd().text()) {
        form.txtSecondPwd().showPrompt("两次密码不相同！");
        return;
    }
    // In the game-account flow the form registers directly with "reg" and goes to registCallBack.
    // It skips the server name check and the invitation-code alert.
    if (viewType_ == 3) {
        waiting("注册中...");
        JQUserHandle::gameLogReferAccount(form.txtUid().text(), form.txtFirstPwd().text(), "reg",
                                          target(&JQUserVC::registCallBack));
        return;
    }
    waiting("请稍后...");
    // Other flows have the server check the name first. On success, checkNameCallBack asks for an
    // invitation code.
    JQUserHandle::requestCheckUserName(target(&JQUserVC::checkNameCallBack), form.txtUid().text());
}

void JQUserVC::checkNameCallBack(const JQUserMsg::Ref& msg)
{
    if (!succeeded(msg))
        return;
    // Any earlier code alert is removed before a new one is made, so repeated submissions do not
    // stack alerts.
    if (vTAlert_)
        vTAlert_->removeFromSuperview();
    vTAlert_ = host::ui::make<JQTextAlertView>();
    vTAlert_->setFrame(view()->bounds());
    vTAlert_->lblTitle().setText("");
    vTAlert_->btnLeft().setTitle("没有邀请码");
    vTAlert_->btnRight().setTitle("完成");
    wire(vTAlert_->btnLeft(), &JQUserVC::tAlertLeft);
    wire(vTAlert_->btnRight(), &JQUserVC::tAlertRight);
    view()->addSubview(vTAlert_);
}

void JQUserVC::tAlertLeft()
{
    // Choosing to have no invitation code registers with an empty code.
    regist("");
}

void JQUserVC::tAlertRight()
{
    JQPromptTextField& field = vTAlert_->txtinfo();
    // The code is checked locally, and regist runs only once that check passes.
    if (const auto problem = checkInviteCode(field.text())) {
        field.showPrompt(*problem);
        return;
    }
    regist(field.text());
}

// The name and password are read from the registration form, so vRegister_ must still exist when
// the alert is answered.
void JQUserVC::regist(const std::string& inviteCode)
{
    waiting("注册中...");
    JQUserHandle::requestRegist(target(&JQUserVC::registCallBack), vRegister_->txtUid().text(),
                                vRegister_->txtFirstPwd().text(), isUpgrade_, inviteCode);
}

void JQUserVC::registCallBack(const JQUserMsg::Ref& msg)
{
    // The code alert is removed whatever the result, so a failed registration returns the user to
    // the form.
    if (vTAlert_)
        vTAlert_->removeFromSuperview();
    if (succeeded(msg))
        showRegisSucView();
}

void JQUserVC::showRegisSucView()
{
    regSuc_ = host::ui::make<JQRegisSucV>();
    wire(regSuc_->next(), &JQUserVC::registeNextClicked);
    wire(regSuc_->bindNow(), &JQUserVC::bindClick);
    present(regSuc_, "注册新用户", false, false, 2);
}

void JQUserVC::registeNextClicked()
{
    waiting("登录中...");
    // true reports the new game account; false reports the passport token.
    finishRegistration(viewType_ == 3);
}

void JQUserVC::bindClick()
{
    // 1 marks the binding as part of a passport registration, while 3 is kept as it is.
    // showPhoneNoBindView and btnBindClick both branch on this value.
    if (viewType_ != 3)
        viewType_ = 1;
    showPhoneNoBindView("绑定手机");
}

// The message of area "7" is fetched off the main thread; a message is shown, otherwise the
// window closes and the game hears of the new passport (or of the related game account).
void JQUserVC::finishRegistration(bool gameAccount)
{
    // Only a weak reference crosses the threads, so the controller can go away while the area "7"
    // message is fetched. The main-thread step checks that it is still alive.
    std::weak_ptr<JQUserVC> weak = self();
    host::BackgroundQueue::post([weak, gameAccount] {
        const JQUserMsg::Ref message = JQMessageHandle::requestMessageWithArea("7");
        host::MainQueue::post([weak, gameAccount, message] {
            auto alive = weak.lock();
            // The message is shown only when the fetch returned code "1" and asks to be shown. A
            // failed fetch or a vanished controller falls through to closing the kit.
            if (alive && message && message->code == "1" && message->isShowMessage) {
                // Closing the message then reports the login this registration finished.
                message->isGameNO = gameAccount;
                alive->hideOverlay();
                alive->showMsgViewWithMsg(message);
                return;
            }
            JQUserHandle::closeSDK();
            const auto delegate = ZAVAZ::delegate();
            if (!delegate)
                return;
            // A passport registration reports the token stored under "token_key", and a game
            // account calls gameLoginSuc. An unset callback is skipped.
            if (!gameAccount && delegate->loginCallBack)
                delegate->loginCallBack(JQContentInfo::getContentIfo().text("token_key"));
            else if (gameAccount && delegate->gameLoginSuc)
                delegate->gameLoginSuc();
        });
    });
}

// ---- Phone binding ----

void JQUserVC::showPhoneNoBindView(const std::string& title)
{
    // In the registration flows (1 or 3), pushing kBackRegisSuc lets back return to the success
    // screen.
    if (viewType_ == 1 || viewType_ == 3)
        pushBack(kBackRegisSuc);
    // The existing bind view is reused only while codeV_ points at it. Otherwise a new one is
    // built, with empty fields and fresh button wiring.
    if (!vbindPNo_ || codeV_ != vbindPNo_) {
        vbindPNo_ = host::ui::make<JQBindPhoneNoV>();
        vbindPNo_->lblTitle().setText("绑定手机号码,保证账号安全");
        vbindPNo_->lblUid().setText("用户名：" + JQUserHandle::getUserName());
        wire(vbindPNo_->btnMsgCode(), &JQUserVC::msdCodeClick);
        wire(vbindPNo_->btnNext(), &JQUserVC::bindNext);
    }
    present(vbindPNo_, title, true, false, 2);
}

void JQUserVC::msdCodeClick()
{
    // sendCode checks the phone field using the given empty-field prompt and requests code type
    // "1". Its reply goes to msgCodeCallBack.
    sendCode(*vbindPNo_, "手机号不能为空！", "1", &JQUserVC::msgCodeCallBack);
}

void JQUserVC::msgCodeCallBack(const JQUserMsg::Ref& msg)
{
    // The resend countdown starts only after the server accepted the request and only while the
    // bind view still exists.
    if (succeeded(msg) && vbindPNo_)
        startCodeCountdown(vbindPNo_, vbindPNo_->txtPhoneNo().text());
}

void JQUserVC::bindNext()
{
    // Only an empty code is caught locally. viewType_ is passed along with the phone number and
    // code.
    if (vbindPNo_->txtMsgCode().text().empty()) {
        vbindPNo_->txtMsgCode().showPrompt("验证码不能为空！");
        return;
    }
    JQUserHandle::requestBind(target(&JQUserVC::bindCallback), vbindPNo_->txtPhoneNo().text(),
                              vbindPNo_->txtMsgCode().text(), viewType_);
}

void JQUserVC::bindCallback(const JQUserMsg::Ref& msg)
{
    // Nothing more happens if the view is gone or codeAccepted rejects the reply for the code
    // field.
    if (!vbindPNo_ || !codeAccepted(msg, vbindPNo_->txtMsgCode()))
        return;
    // The bound status is recorded locally before the success alert is shown.
    JQUserHandle::changeTelbindedStatus("1");
    showActionAlert("绑定手机成功！", {"确定", &JQUserVC::btnBindClick}, std::nullopt, nullptr);
}

void JQUserVC::btnBindClick()
{
    // The registration flows finish just as the "next" button would. viewType_ 2 returns to the
    // settings page 1 instead, after clearing codeV_ so the next bind view is rebuilt and dropping
    // the cached "user_tel".
    if (viewType_ == 1 || viewType_ == 3) {
        hideOverlay();
        finishRegistration(viewType_ == 3);
    } else if (viewType_ == 2) {
        codeV_.reset();
        userMsg_.erase("user_tel");
        showSetUpUserView(1);
    }
}
