// The user centre: the one controller of the channel kit's account screens. Its view holds the
// container (title bar and one content view); for each screen it makes the content view,
// wires its buttons, checks what the player typed, sends the account requests and turns each
// reply into the next screen, an alert or a report to the game. It also runs the two SMS-code
// countdowns and feeds the login view's list of known users.
// The flows live in JQUserVCLogin.cpp (login, quick play, sub-accounts, game accounts,
// messages), JQUserVCRegister.cpp (registration, phone binding) and JQUserVCAccount.cpp
// (recovery, settings).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/TableView.h"
#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQPromptTextField.h"
#include "kits/channel/JQUserVCInterface.h"
#include "kits/channel/JQVDataCacheEnt.h"

class JQActionAlertV;
class JQBindPhoneNoV;
class JQCodeView;
class JQFindLoginIdV;
class JQFindPassword;
class JQForgotPasswordV;
class JQGameBindV;
class JQGameReleV;
class JQLogGamePwdV;
class JQLoginSubIDV;
class JQLoginV;
class JQMsgUserV;
class JQPasswordForResetBindNoV;
class JQRegisSucV;
class JQRegisterV;
class JQResetPasswordForSettingV;
class JQResetPasswordV;
class JQSetUpUserV;
class JQTextAlertView;

class JQUserVC : public JQUserVCInterface,
                 public host::ui::TableViewDataSource,
                 public host::ui::TableViewDelegate,
                 public JQPromptTextFieldDelegate
{
  public:
    // The text a remembered password shows: a login with it uses the stored token.
    static constexpr const char* kRememberedPassword = "       ";
    // Seconds of the SMS-code countdown and of the login-code countdown.
    static constexpr int kSmsCodeSeconds = 180;
    static constexpr int kLoginCodeSeconds = 60;

    // The screen flags of the back stack.
    enum BackFlag {
        kBackLogin = 1,
        kBackForgotPwd = 3,
        kBackFindPwd = 5,
        kBackSetUp = 10,
        kBackRegisSuc = 11,
        kBackGameBind = 12,
        kBackSubid = 13,
    };

    JQUserVC() = default;
    ~JQUserVC() override;

    // The controller interface of the account logic.
    std::map<std::string, std::string>& userMsg() override { return userMsg_; }
    void setUserArray(std::optional<std::vector<JQUserListEnt>> users) override;
    void setGameArray(std::vector<JQUserListEnt> accounts) override { gameArray_ = std::move(accounts); }
    JQVDataCacheEnt& backVDateCache() override { return backVDateCache_; }
    JQContainerV& vContainer() override;
    int logInType() const override { return logInType_; }
    void setIsGameNo(bool gameNo) override { isGameNo_ = gameNo; }
    void showLoginViewWithTransitionType(int transition) override;
    void showSetUpUserView(int transition) override;
    void showMsgViewWithMsg(const JQUserMsg::Ref& msg) override;
    void showLogSubidView(const JQUserMsg::Ref& msg) override;
    void showLogGamePwdV(const JQUserMsg::Ref& msg) override;
    void showGameErro(const std::string& text) override;
    void showGameAlertV() override;

    // The other screens.
    void showGameBindV(int transition);
    void showGameReleV(int transition);
    void showForgotPwdViewWithTransitionType(int transition);
    void showFindLoginIdView();
    void showFindPwdViewWithTransitionType(int transition);
    void showResetPwdView();
    void showRegisterView();
    void showRegisSucView();
    void showPwdForPhoneNoRebindView();
    void showPhoneNoBindView(const std::string& title);
    void showResetPwdForSettingView();

    // The passport login's reply.
    void loginCallBack(const JQUserMsg::Ref& msg);

    // The title bar's buttons.
    void navBackClicked();
    void containCloseClick();

    // State, for the account logic and for tests.
    int viewType() const { return viewType_; }
    bool isSendCode() const { return isSendCode_; }
    bool isGamenameLogin() const { return isGamenameLogin_; }
    const std::string& isUpgrade() const { return isUpgrade_; }
    const std::vector<JQUserListEnt>& userArray() const { return userArray_; }
    // The content view whose code button counts down ("codeV"); null when none.
    JQCodeView* codeV() const { return codeV_.get(); }
    void removeCodeV() { codeV_.reset(); }
    // Whether each countdown's timer runs.
    bool smsTimerRunning() const { return timer_ != 0; }
    bool loginTimerRunning() const { return loginTimer_ != 0; }

    JQLoginV* vLogin() const { return vLogin_.get(); }
    JQActionAlertV* vAlert() const { return vAlert_.get(); }
    JQTextAlertView* vTAlert() const { return vTAlert_.get(); }
    JQMsgUserV* msgV() const { return msgV_.get(); }

    // The login view's user list and user field.
    int numberOfRows(host::ui::TableView& table, int section) override;
    std::shared_ptr<host::ui::TableViewCell> cellForRow(host::ui::TableView& table,
                                                        const host::ui::IndexPath& path) override;
    void didSelectRow(host::ui::TableView& table, const host::ui::IndexPath& path) override;
    void accessoryButtonTapped(host::ui::TableView& table, const host::ui::IndexPath& path) override;
    void beginEditing(JQPromptTextField& field) override;
    void endEditing(JQPromptTextField& field) override;
    void clearText(JQPromptTextField& field) override;
    void isDidEding(JQPromptTextField& field) override;
    // The rotation shows through the default fade on the view's superview.
    void willRotate() override;

  protected:
    host::ui::View::Ref loadView() override;
    void viewDidLoad() override;

  private:
    using Action = void (JQUserVC::*)();
    using ReplyAction = void (JQUserVC::*)(const JQUserMsg::Ref&);

    struct AlertButton
    {
        std::string title;
        Action action = nullptr;
    };

    std::shared_ptr<JQUserVC> self();
    // Calls the action on touch up inside while the controller lives.
    void wire(host::ui::Control& control, Action action);
    JQTarget target(ReplyAction action);
    // The container shows the view with the title and the back and close buttons as given.
    void present(const std::shared_ptr<host::ui::View>& view, const std::string& title, bool back, bool close,
                 int transition);
    void pushBack(int flag) { backVDateCache_.pushViewFlag(flag); }

    // The reply rule: true for code "1" (the overlay hidden); no reply hides the overlay, any
    // other code shows its text in the information overlay.
    bool succeeded(const JQUserMsg::Ref& msg);
    // The same for a reply to a typed SMS code, except that a refusal stays on the code field
    // as its prompt (as long as the field is edited), not in the overlay for two seconds.
    bool codeAccepted(const JQUserMsg::Ref& msg, JQPromptTextField& codeField);
    static void waiting(const std::string& text);
    static void info(const std::string& text);
    static void hideOverlay();

    // An action alert over the view; each button removes it, then runs its action.
    void showActionAlert(const std::string& text, const AlertButton& left, const std::optional<AlertButton>& right,
                         Action close, bool gameAlert = false);
    void removeAlert();

    // The SMS-code countdown of the binding, rebinding and find-password screens.
    void startCodeCountdown(const std::shared_ptr<JQCodeView>& screen, const std::string& phone);
    void codeTimebegin();
    void sendCodeClick() {}
    // The code request of a code screen ("act" says which), unless its countdown runs.
    void sendCode(JQCodeView& screen, const std::string& emptyText, const std::string& act, ReplyAction reply);
    static void stopTimer(int& timer);

    // Login flows.
    void fillFromUsername();
    void btn8062LoginClicked();
    void btnGameUidLoginClicked();
    void btnForgotPwdClicked();
    void btnLoginClicked();
    void btnQuickPlayClicked();
    void logMsgBtnClick();
    void logCodeTime();
    void quickPalayCallback(const JQUserMsg::Ref& msg);
    void btnQuickleft();
    void btnQuickRigth();
    void subidclick();
    void subAccountLogin(const std::string& waitingText);
    void userSetupLogOut(const JQUserMsg::Ref& msg);
    void callsubLog(const JQUserMsg::Ref& msg);
    void btnGameAlertleft();
    void btnGameAlertRigth();
    void btnGameAlertClose();
    void gameBindNameClick();
    void refergameClick(const JQUserMsg::Ref& msg);
    void gameCancel();
    void gameRel();
    void requestGameMessage();
    void MsgCallBack(const JQUserMsg::Ref& msg);
    void gamePwdClick();
    void btnMsgCloseClick();
    void btnGtoWebClick();
    void setHideUserList(bool hidden);

    // Registration and phone binding.
    void btnRegisterClicked();
    void checkVistorCallback(const JQUserMsg::Ref& msg);
    void showRegisterAlertView();
    void btnRegisterAlertSubmit();
    void btnRegisterAlertClose() {}
    void btnRegisterSubmitClicked();
    void checkNameCallBack(const JQUserMsg::Ref& msg);
    void tAlertLeft();
    void tAlertRight();
    void regist(const std::string& inviteCode);
    void registCallBack(const JQUserMsg::Ref& msg);
    void registeNextClicked();
    void bindClick();
    void finishRegistration(bool gameAccount);
    void msdCodeClick();
    void msgCodeCallBack(const JQUserMsg::Ref& msg);
    void bindNext();
    void bindCallback(const JQUserMsg::Ref& msg);
    void btnBindClick();

    // Recovery and settings.
    void btnFindLoginIdClicked();
    void btnFindPwdClicked();
    void btnFindLoginIdSubmitClicked();
    void findNameCallback(const JQUserMsg::Ref& msg);
    void btnSendLoginIdOverClicked();
    void btnMSgClick();
    void callBackFindPwdCode(const JQUserMsg::Ref& msg);
    void btnResetPwd();
    void findPwdCallBack(const JQUserMsg::Ref& msg);
    void btnResetPwdSubmit();
    void resetPwdCallBack(const JQUserMsg::Ref& msg);
    void btnResetPwdAlertSubmitClicked();
    void logoutClick();
    void logOut();
    void logOutCallback();
    void upadtePwdClick();
    void btnUpdatePwd();
    void callBackUpdatepwd(const JQUserMsg::Ref& msg);
    void btnUpdateSure();
    void bindphoneClick();
    void btnPwdForRebindMsgCode();
    void rebindMsgcodeCallBack(const JQUserMsg::Ref& msg);
    void btnPwdForRebind();
    void checkPwdCallback(const JQUserMsg::Ref& msg);
    void changeSubidClick();
    void showSublist(const JQUserMsg::Ref& msg);

    std::shared_ptr<JQLoginV> vLogin_;
    std::shared_ptr<JQRegisterV> vRegister_;
    std::shared_ptr<JQActionAlertV> vAlert_;
    std::shared_ptr<JQTextAlertView> vTAlert_;
    std::shared_ptr<JQForgotPasswordV> vForgotPwd_;
    std::shared_ptr<JQFindLoginIdV> vFindLoginId_;
    std::shared_ptr<JQFindPassword> vFindPwd_;
    std::shared_ptr<JQMsgUserV> msgV_;
    std::shared_ptr<JQRegisSucV> regSuc_;
    std::string isUpgrade_ = "0";
    std::shared_ptr<JQResetPasswordV> vResetPwd_;
    std::shared_ptr<JQPasswordForResetBindNoV> vPwdForRebind_;
    std::shared_ptr<JQBindPhoneNoV> vbindPNo_;
    std::shared_ptr<JQSetUpUserV> setUpV_;
    std::shared_ptr<JQResetPasswordForSettingV> vRePwdSetting_;
    std::shared_ptr<JQGameBindV> vgameBind_;
    std::shared_ptr<JQGameReleV> vgameRele_;
    std::shared_ptr<JQLoginSubIDV> vlogSubid_;
    std::shared_ptr<JQLogGamePwdV> vLogGamePwd_;
    int viewType_ = 0;
    int codeTime_ = 0;
    std::map<std::string, std::string> userMsg_;
    std::shared_ptr<JQCodeView> codeV_;
    JQUserMsg::Ref subdata_;
    bool isGamenameLogin_ = false;
    bool isSendCode_ = false;
    // Each countdown has a timer of its own (timer ids, 0 when none), so starting one never
    // strands the other with a locked button.
    int timer_ = 0;
    int loginTimer_ = 0;
    int loginCodeTime_ = 0;
    bool isGameNo_ = false;
    std::vector<JQUserListEnt> userArray_;
    std::vector<JQUserListEnt> gameArray_;
    JQVDataCacheEnt backVDateCache_;
    std::shared_ptr<JQContainerV> vContainer_;
    int logInType_ = 0;
};
