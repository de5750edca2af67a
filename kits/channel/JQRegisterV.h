// The passport registration form: user name, password, password again and the register
// button. It checks nothing: the user centre reads the fields and prompts on them.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQRegisterV : public JQAccountView
{
  public:
    JQRegisterV();
    const char* className() const override { return "JQRegisterV"; }

    JQPromptTextField& txtUid() { return *txtUid_; }
    JQPromptTextField& txtFirstPwd() { return *txtFirstPwd_; }
    JQPromptTextField& txtSecondPwd() { return *txtSecondPwd_; }
    JQClickButton& btnRegister() { return *btnRegister_; }

    void layoutSubviews() override;

  protected:
    std::vector<JQPromptTextField*> textFields() override
    {
        return {txtUid_.get(), txtFirstPwd_.get(), txtSecondPwd_.get()};
    }

  private:
    std::shared_ptr<JQPromptTextField> txtUid_;
    std::shared_ptr<JQPromptTextField> txtFirstPwd_;
    std::shared_ptr<JQPromptTextField> txtSecondPwd_;
    std::shared_ptr<JQClickButton> btnRegister_;
};
