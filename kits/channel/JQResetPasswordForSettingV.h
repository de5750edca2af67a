// The change-password page of the account settings: a title line, the current password, the
// new one twice and confirm.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

// Holds the views and lays them out; the owner reaches each part through the accessors below and
// reads the fields itself.
class JQResetPasswordForSettingV : public JQAccountView
{
  public:
    JQResetPasswordForSettingV();
    const char* className() const override { return "JQResetPasswordForSettingV"; }

    // The accessors return references to the views made in the constructor, so they stay valid for
    // the page's life.
    host::ui::Label& lblTitle() { return *lblTitle_; }
    JQPromptTextField& txtCurrPwd() { return *txtCurrPwd_; }
    JQPromptTextField& txtNewPwd() { return *txtNewPwd_; }
    JQPromptTextField& txtRePwd() { return *txtRePwd_; }
    JQClickButton& btnRegister() { return *btnRegister_; }

    void layoutSubviews() override;

  protected:
    // The three password fields in order (current, new, repeat) for the base view's field
    // handling; the title and button are left out.
    std::vector<JQPromptTextField*> textFields() override
    {
        return {txtCurrPwd_.get(), txtNewPwd_.get(), txtRePwd_.get()};
    }

  private:
    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<JQPromptTextField> txtCurrPwd_;
    std::shared_ptr<JQPromptTextField> txtNewPwd_;
    std::shared_ptr<JQPromptTextField> txtRePwd_;
    std::shared_ptr<JQClickButton> btnRegister_;
};
