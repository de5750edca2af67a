// JQUserVC: finding the login id or the password through the bound phone, and the account
// settings (password change, phone binding and rebinding, sub-account change, logout).
#include "kits/channel/JQUserVC.h"

#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQFindLoginIdV.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQForgotPasswordV.h"
#include "kits/channel/JQPasswordForResetBindNoV.h"
#include "kits/channel/JQResetPasswordForSettingV.h"
#include "kits/channel/JQResetPasswordV.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQUserChecks.h"
#include "kits/channel/JQUserHandle.h"

using namespace host::ui;

// ---- Account help ----

void JQUserVC::showForgotPwdViewWithTransitionType(int transition)
{
    vForgotPwd_ = host::ui::make<JQForgotPasswordV>();
    // A new help view is made on every call, so nothing from an earlier visit carries over; both
    // of its buttons push the help screen before leaving it.
    wire(vForgotPwd_->btnFindUid(), &JQUserVC::btnFindLoginIdClicked);
    wire(vForgotPwd_->btnFindPwd(), &JQUserVC::btnFindPwdClicked);
    present(vForgotPwd_, "账号管理", true, false, transition);
}

void JQUserVC::btnFindLoginIdClicked()
{
    // The help screen goes onto the back stack before the next screen is presented, so going back
    // from the find-login-id screen returns to it.
    pushBack(kBackForgotPwd);
    showFindLoginIdView();
}

void JQUserVC::btnFindPwdClicked()
{
    pushBack(kBackForgotPwd);
    // Transition 2 is the slide from the right that the interface header describes; the same value
    // is used for every forward step in this flow.
    showFindPwdViewWithTransitionType(2);
}

// ---- Find the login id ----

void JQUserVC::showFindLoginIdView()
{
    vFindLoginId_ = host::ui::make<JQFindLoginIdV>();
    vFindLoginId_->txtBindNo().setPlaceholder("请输入绑定的手机号");
    wire(vFindLoginId_->btnNext(), &JQUserVC::btnFindLoginIdSubmitClicked);
    present(vFindLoginId_, "账号管理", true, false, 2);
}

void JQUserVC::btnFindLoginIdSubmitClicked()
{
    JQPromptTextField& phone = vFindLoginId_->txtBindNo();
    // Only emptiness is checked here; the service judges whether the number is bound.
    if (phone.text().empty()) {
        phone.showPrompt("手机号不能为空");
        return;
    }
    waiting("请稍候..");
    // target binds findNameCallback to this controller, and the reply is delivered there.
    JQUserHandle::requestFindUserName(target(&JQUserVC::findNameCallback), phone.text());
}

void JQUserVC::findNameCallback(const JQUserMsg::Ref& msg)
{
    // When succeeded rejects the reply, the find-login-id screen stays as it is.
    if (!succeeded(msg))
        return;
    // The number from its fifth character on; a shorter text shows none of it.
    const std::string shown = vFindLoginId_ ? utf16Tail(vFindLoginId_->txtBindNo().text(), 4) : std::string();
    // For example, a typed 13812345678 is shown as the seven stars followed by 2345678. The
    // alert's single button returns to the login screen from the left.
    showActionAlert("已将账号发送到手机*******" + shown + "上", {"确定", &JQUserVC::btnSendLoginIdOverClicked},
                    std::nullopt, nullptr);
}

void JQUserVC::btnSendLoginIdOverClicked()
{
    showLoginViewWithTransitionType(1);
}

// ---- Find the password ----

void JQUserVC::showFindPwdViewWithTransitionType(int transition)
{
    // The find-password view is reused only while codeV_ still refers to it, which keeps what was
    // typed; in any other case a new view is built and its buttons are wired again.
    if (!vFindPwd_ || codeV_ != vFindPwd_) {
        vFindPwd_ = host::ui::make<JQFindPassword>();
        vFindPwd_->btnMsgCode().setTitle("点击获取验证码");
        vFindPwd_->btnNext().setTitle("下一步");
        wire(vFindPwd_->btnMsgCode(), &JQUserVC::btnMSgClick);
        wire(vFindPwd_->btnNext(), &JQUserVC::btnResetPwd);
    }
    present(vFindPwd_, "找回密码", true, false, transition);
}

void JQUserVC::btnMSgClick()
{
    // The find flow sends code type "2" through the same helper that the phone rebind flow uses
    // with "4". callBackFindPwdCode receives the reply.
    sendCode(*vFindPwd_, "手机号不能为空", "2", &JQUserVC::callBackFindPwdCode);
}

void JQUserVC::callBackFindPwdCode(const JQUserMsg::Ref& msg)
{
    // The countdown starts only on a successful reply. The null check covers a reply that arrives
    // when vFindPwd_ no longer holds a view.
    if (succeeded(msg) && vFindPwd_)
        startCodeCountdown(vFindPwd_, vFindPwd_->txtPhoneNo().text());
}

void JQUserVC::btnResetPwd()
{
    JQFindPassword& find = *vFindPwd_;
    // This clears any earlier prompt on the phone field. Only the code field is required here; the
    // number goes to the service as typed.
    find.txtPhoneNo().hiddenImgvPrompt();
    if (find.txtMsgCode().text().empty()) {
        find.txtMsgCode().showPrompt("验证码不能为空");
        return;
    }
    waiting("请稍候..");
    JQUserHandle::requestFindPassword(target(&JQUserVC::findPwdCallBack), find.txtPhoneNo().text(),
                                      find.txtMsgCode().text());
}

void JQUserVC::findPwdCallBack(const JQUserMsg::Ref& msg)
{
    // codeAccepted is given the code field, so a rejected code can be reported there. The flow
    // advances only when it accepts.
    if (!vFindPwd_ || !codeAccepted(msg, vFindPwd_->txtMsgCode()))
        return;
    // With find-password on the back stack, going back from the reset screen returns to the same
    // find-password view with its fields intact.
    pushBack(kBackFindPwd);
    showResetPwdView();
}

void JQUserVC::showResetPwdView()
{
    vResetPwd_ = host::ui::make<JQResetPasswordV>();
    // The reset screen only shows the number as a label. It is read from the find-password view,
    // and is empty when that view is gone.
    vResetPwd_->lblPhoneNo().setText("手机号：" + (vFindPwd_ ? vFindPwd_->txtPhoneNo().text() : std::string()));
    vResetPwd_->lblTitle().setText("重置密码");
    vResetPwd_->txtPassword().setPlaceholder("请输入新密码");
    vResetPwd_->txtRepassword().setPlaceholder("请确认密码");
    wire(vResetPwd_->btnNext(), &JQUserVC::btnResetPwdSubmit);
    present(vResetPwd_, "找回密码", true, false, 2);
}

// Only the two fields' agreement is checked here; the service judges the new password.
void JQUserVC::btnResetPwdSubmit()
{
    JQResetPasswordV& reset = *vResetPwd_;
    // The comparison is exact, so two empty fields count as matching and are passed on to the
    // service.
    if (reset.txtPassword().text() != reset.txtRepassword().text()) {
        reset.txtRepassword().showPrompt("两次密码不一致！");
        return;
    }
    waiting("请稍候..");
    // The number is taken again from the find-password view at submit time, because the reset view
    // has no editable copy of it.
    JQUserHandle::requestResetPwd(target(&JQUserVC::resetPwdCallBack),
                                  vFindPwd_ ? vFindPwd_->txtPhoneNo().text() : std::string(),
                                  reset.txtPassword().text());
}

void JQUserVC::resetPwdCallBack(const JQUserMsg::Ref& msg)
{
    if (succeeded(msg))
        showActionAlert("密码修改成功", {"确定", &JQUserVC::btnResetPwdAlertSubmitClicked}, std::nullopt, nullptr);
}

void JQUserVC::btnResetPwdAlertSubmitClicked()
{
    // After a successful reset, the login screen slides in from the left.
    showLoginViewWithTransitionType(1);
}

// ---- Account settings ----

void JQUserVC::showSetUpUserView(int transition)
{
    // viewType_ 6 marks the settings screen. showSublist and subidclick test it to decide whether
    // changing sub-account has to log out first.
    viewType_ = 6;
    setUpV_ = host::ui::make<JQSetUpUserV>();
    JQSetUpUserV& settings = *setUpV_;
    // A value of "1" means a phone is already bound. bindphoneClick makes the same test to choose
    // between rebinding and a first binding.
    settings.lblbindphone().setText(JQUserHandle::getbindPhoeText() == "1" ? "修改绑定手机" : "绑定手机");
    settings.lblUpdatePwd().setText("修改密码");
    wire(settings.logoutBtn(), &JQUserVC::logoutClick);
    // The wiring crosses the button names: btnFindUid opens the password change and btnFindPwd
    // opens the phone binding.
    wire(settings.btnFindUid(), &JQUserVC::upadtePwdClick);
    wire(settings.btnFindPwd(), &JQUserVC::bindphoneClick);
    // When user_list_count is "0", the sub-account button is hidden and left unwired.
    const bool single = JQContentInfo::getContentIfo().equals("user_list_count", "0");
    settings.changeSubid().setHidden(single);
    if (!single)
        wire(settings.changeSubid(), &JQUserVC::changeSubidClick);
    // For a quick-login user, both account buttons and the settings are disabled.
    const bool trial = JQUserHandle::isQuickLogin();
    settings.btnFindUid().setEnabled(!trial);
    settings.btnFindPwd().setEnabled(!trial);
    settings.setEnableSettings(!trial);
    present(setUpV_, "账号管理", false, true, transition);
}

void JQUserVC::logoutClick()
{
    // The waiting overlay stays up until logOutCallback hides it.
    waiting("注销中..");
    logOut();
}

// The logout ends the same way whatever the service answered.
void JQUserVC::logOut()
{
    // The request captures only a weak reference, so a controller released before the reply gets
    // no callback.
    std::weak_ptr<JQUserVC> weak = self();
    JQUserHandle::requestUserLogOut(JQTarget(weak,
                                             [weak](const JQUserMsg::Ref&) {
                                                 if (auto alive = weak.lock())
                                                     alive->logOutCallback();
                                             }),
                                    "1");
}

void JQUserVC::logOutCallback()
{
    // The host is told of the logout first, then the login screen is restored, and only then is
    // the overlay removed.
    JQUserHandle::callBackLogOut();
    JQUserHandle::backTolog();
    hideOverlay();
}

void JQUserVC::upadtePwdClick()
{
    // Settings goes onto the back stack so that going back from the password change returns to it.
    pushBack(kBackSetUp);
    showResetPwdForSettingView();
}

void JQUserVC::showResetPwdForSettingView()
{
    vRePwdSetting_ = host::ui::make<JQResetPasswordForSettingV>();
    vRePwdSetting_->lblTitle().setText("修改密码");
    wire(vRePwdSetting_->btnRegister(), &JQUserVC::btnUpdatePwd);
    present(vRePwdSetting_, "修改密码", true, false, 2);
}

void JQUserVC::btnUpdatePwd()
{
    JQResetPasswordForSettingV& change = *vRePwdSetting_;
    // The current password is checked before the new one. The first problem found is shown and
    // stops the submit, so the confirmation is compared only when both pass checkPwd.
    for (JQPromptTextField* field : {&change.txtCurrPwd(), &change.txtNewPwd()}) {
        if (const auto problem = checkPwd(field->text())) {
            field->showPrompt(*problem);
            return;
        }
    }
    // The confirmation field is never given to checkPwd; it only has to equal the new password.
    if (change.txtNewPwd().text() != change.txtRePwd().text()) {
        change.txtRePwd().showPrompt("两次密码不一致！");
        return;
    }
    waiting("更改中...");
    JQUserHandle::requestChangePwd(target(&JQUserVC::callBackUpdatepwd), change.txtCurrPwd().text(),
                                   change.txtNewPwd().text());
}

void JQUserVC::callBackUpdatepwd(const JQUserMsg::Ref& msg)
{
    // A failed change leaves the form as it is, so the user can correct it.
    if (succeeded(msg))
        showActionAlert("修改密码成功！", {"确定", &JQUserVC::btnUpdateSure}, std::nullopt, nullptr);
}

void JQUserVC::btnUpdateSure()
{
    // The settings view is rebuilt rather than reused, so its bind-phone label and enabled states
    // are read afresh.
    showSetUpUserView(1);
}

void JQUserVC::bindphoneClick()
{
    // viewType_ 2 marks the phone-binding path, replacing the settings value 6.
    viewType_ = 2;
    pushBack(kBackSetUp);
    if (JQUserHandle::getbindPhoeText() == "1")
        showPwdForPhoneNoRebindView();
    else
        showPhoneNoBindView("绑定手机");
}

// ---- Changing the bound phone ----

void JQUserVC::showPwdForPhoneNoRebindView()
{
    // As with find-password, the view is reused only while codeV_ refers to it. checkPwdCallback
    // clears codeV_, so the next visit after a passed check builds a fresh view.
    if (!vPwdForRebind_ || codeV_ != vPwdForRebind_) {
        vPwdForRebind_ = host::ui::make<JQPasswordForResetBindNoV>();
        vPwdForRebind_->lblTitle().setText("绑定手机号码,保证账号安全");
        vPwdForRebind_->lblUid().setText("用户名：" + JQUserHandle::getUserName());
        wire(vPwdForRebind_->btnMsgCode(), &JQUserVC::btnPwdForRebindMsgCode);
        wire(vPwdForRebind_->btnNext(), &JQUserVC::btnPwdForRebind);
    }
    present(vPwdForRebind_, "修改绑定手机", true, false, 2);
}

void JQUserVC::btnPwdForRebindMsgCode()
{
    // Code type "4" is used here; the prompt text is what the helper shows when the phone field is
    // empty.
    sendCode(*vPwdForRebind_, "手机号后6位不能为空！", "4", &JQUserVC::rebindMsgcodeCallBack);
}

void JQUserVC::rebindMsgcodeCallBack(const JQUserMsg::Ref& msg)
{
    if (!succeeded(msg) || !vPwdForRebind_)
        return;
    // The full number comes from the reply rather than the field. It is stored under user_tel for
    // btnPwdForRebind to send.
    userMsg_["user_tel"] = msg->usertel;
    startCodeCountdown(vPwdForRebind_, msg->usertel);
}

// The check sends the whole number the code reply returned, never the typed digits.
void JQUserVC::btnPwdForRebind()
{
    JQPasswordForResetBindNoV& rebind = *vPwdForRebind_;
    // The phone field is checked before the code field, so at most one prompt appears per tap.
    if (rebind.txtPhoneNo().text().empty()) {
        rebind.txtPhoneNo().showPrompt("手机号不能为空");
        return;
    }
    if (rebind.txtMsgCode().text().empty()) {
        rebind.txtMsgCode().showPrompt("验证码不能为空");
        return;
    }
    JQUserHandle::requestcheckPassword(target(&JQUserVC::checkPwdCallback), userMsg_["user_tel"],
                                       rebind.txtMsgCode().text(), "4");
    // Unlike the other handlers, the waiting text is shown after the request has been sent.
    waiting("请求中");
}

void JQUserVC::checkPwdCallback(const JQUserMsg::Ref& msg)
{
    if (!vPwdForRebind_ || !codeAccepted(msg, vPwdForRebind_->txtMsgCode()))
        return;
    // Clearing codeV_ means the rebind view is built again the next time it is opened.
    codeV_.reset();
    // The title passed here sets the bind screen up for changing the bound number instead of a
    // first binding.
    showPhoneNoBindView("修改绑定手机");
}

// ---- Changing the sub-account ----

void JQUserVC::changeSubidClick()
{
    waiting("请稍后..");
    // The reply goes to showSublist, which decides whether the picker opens.
    JQUserHandle::requestSubIDList(target(&JQUserVC::showSublist));
}

void JQUserVC::showSublist(const JQUserMsg::Ref& msg)
{
    // A successful reply opens the picker only when isShowSubView is set; otherwise nothing
    // changes.
    if (succeeded(msg)) {
        if (msg->isShowSubView) {
            pushBack(kBackSetUp);
            showLogSubidView(msg);
        }
        return;
    }
    // A failed reply with code "3" logs the user out, but only while the settings screen
    // (viewType_ 6) is current.
    if (msg && msg->code == "3" && viewType_ == 6)
        logOut();
}
