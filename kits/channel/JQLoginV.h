// The login screen's content view: the passport and game-account tabs, the user field with
// its login-code button, the password field, the list of known users under the user field,
// the forgotten-password and register links, and the login and quick-play buttons. It holds
// no logic beyond its tab colours and layout: the user centre wires and fills it.
#pragma once

#include <memory>

#include "host/ui/TableView.h"
#include "kits/channel/JQAccountView.h"
#include "kits/channel/JQRoundCornerButton.h"

class JQLoginV : public JQAccountView
{
  public:
    JQLoginV();
    const char* className() const override { return "JQLoginV"; }

    // Shows the two mode tabs (and their panel) or hides them.
    void setMutiLoginType(bool multi);
    bool isMutiLoginType() const { return isMutiLoginType_; }
    // The view's own tab actions: the chosen tab turns white.
    void btn8062LoginClicked();
    void btnGameUidLoginClicked();

    JQRoundCornerButton& btn8062Login() { return *btn8062Login_; }
    JQRoundCornerButton& btnGameUidLogin() { return *btnGameUidLogin_; }
    JQPromptTextField& txtUid() { return *txtUid_; }
    JQPromptTextField& txtPwd() { return *txtPwd_; }
    JQHyperlinkButton& hlbtnForgetPwd() { return *hlbtnForgetPwd_; }
    JQHyperlinkButton& hlbtn8062PassNo() { return *hlbtn8062PassNo_; }
    JQClickButton& btnLogin() { return *btnLogin_; }
    JQClickButton& btnQuickPlay() { return *btnQuickPlay_; }
    host::ui::TableView& tbvUserList() { return *tbvUserList_; }
    host::ui::Button& btnMsgCode() { return *btnMsgCode_; }

    // While the user list shows, its frame (so the keyboard keeps the whole list in sight);
    // else the edited field's.
    host::ui::Rect findFirstResponderRect() override;
    // Narrows the user field for the code button beside it, or widens it again.
    void changeBtnMsgFrame();

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;

  protected:
    std::vector<JQPromptTextField*> textFields() override { return {txtUid_.get(), txtPwd_.get()}; }

  private:
    struct Metrics;
    static const Metrics& metrics();
    float panelWidth() const;

    bool isMutiLoginType_ = true;
    std::shared_ptr<JQRoundCornerButton> btn8062Login_;
    std::shared_ptr<JQRoundCornerButton> btnGameUidLogin_;
    std::shared_ptr<JQPromptTextField> txtUid_;
    std::shared_ptr<JQPromptTextField> txtPwd_;
    std::shared_ptr<JQHyperlinkButton> hlbtnForgetPwd_;
    std::shared_ptr<JQHyperlinkButton> hlbtn8062PassNo_;
    std::shared_ptr<JQClickButton> btnLogin_;
    std::shared_ptr<JQClickButton> btnQuickPlay_;
    std::shared_ptr<host::ui::TableView> tbvUserList_;
    std::shared_ptr<host::ui::Button> btnMsgCode_;
};
