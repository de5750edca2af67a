// The account-upgrade page: the passport's name and password to attach the game account to,
// and confirm.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQGameBindV : public JQAccountView
{
  public:
    JQGameBindV();
    const char* className() const override { return "JQGameBindV"; }

    JQPromptTextField& txtName() { return *txtName_; }
    JQPromptTextField& txtPwd() { return *txtPwd_; }
    JQClickButton& btnLog() { return *btnLog_; }

    void layoutSubviews() override;

  protected:
    std::vector<JQPromptTextField*> textFields() override { return {txtName_.get(), txtPwd_.get()}; }

  private:
    std::shared_ptr<JQPromptTextField> txtName_;
    std::shared_ptr<JQPromptTextField> txtPwd_;
    std::shared_ptr<JQClickButton> btnLog_;
};
