// The account settings page: on a panel the change-password and bind-phone icon buttons with
// their captions, the log-out button and, for accounts with sub-accounts, the switch button.
// A trial account sees the panel grey (the user centre disables its buttons).
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQSetUpUserV : public JQAccountView
{
  public:
    JQSetUpUserV();
    const char* className() const override { return "JQSetUpUserV"; }

    // The panel is active (white) or not (grey).
    bool enableSettings() const { return enableSettings_; }
    void setEnableSettings(bool enable) { enableSettings_ = enable; }

    host::ui::Button& btnFindUid() { return *btnFindUid_; }
    host::ui::Button& btnFindPwd() { return *btnFindPwd_; }
    host::ui::Label& lblUpdatePwd() { return *lblUpdatePwd_; }
    host::ui::Label& lblbindphone() { return *lblbindphone_; }
    JQClickButton& logoutBtn() { return *logoutBtn_; }
    JQClickButton& changeSubid() { return *changeSubid_; }
    const host::ui::Rect& containerFrame() const { return containerFrame_; }

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;

  private:
    host::ui::Rect containerFrame_;
    bool enableSettings_ = true;
    std::shared_ptr<host::ui::Button> btnFindUid_;
    std::shared_ptr<host::ui::Button> btnFindPwd_;
    std::shared_ptr<host::ui::Label> lblUpdatePwd_;
    std::shared_ptr<host::ui::Label> lblbindphone_;
    std::shared_ptr<JQClickButton> logoutBtn_;
    std::shared_ptr<JQClickButton> changeSubid_;
};
