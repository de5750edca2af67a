// The new-password page of the find-password path: the phone number, a title line, the new
// password twice and confirm.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQResetPasswordV : public JQAccountView
{
  public:
    JQResetPasswordV();
    const char* className() const override { return "JQResetPasswordV"; }

    host::ui::Label& lblPhoneNo() { return *lblPhoneNo_; }
    host::ui::Label& lblTitle() { return *lblTitle_; }
    JQPromptTextField& txtPassword() { return *txtPassword_; }
    JQPromptTextField& txtRepassword() { return *txtRepassword_; }
    JQClickButton& btnNext() { return *btnNext_; }

    void layoutSubviews() override;

  protected:
    std::vector<JQPromptTextField*> textFields() override { return {txtPassword_.get(), txtRepassword_.get()}; }

  private:
    std::shared_ptr<host::ui::Label> lblPhoneNo_;
    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<JQPromptTextField> txtPassword_;
    std::shared_ptr<JQPromptTextField> txtRepassword_;
    std::shared_ptr<JQClickButton> btnNext_;
};
