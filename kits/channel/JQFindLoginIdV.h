// The find-login-id page: the bound phone number to send the login id to, and next.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQFindLoginIdV : public JQAccountView
{
  public:
    JQFindLoginIdV();
    const char* className() const override { return "JQFindLoginIdV"; }

    host::ui::Label& lblBindNo() { return *lblBindNo_; }
    JQPromptTextField& txtBindNo() { return *txtBindNo_; }
    JQClickButton& btnNext() { return *btnNext_; }

    void layoutSubviews() override;

  protected:
    std::vector<JQPromptTextField*> textFields() override { return {txtBindNo_.get()}; }

  private:
    std::shared_ptr<host::ui::Label> lblBindNo_;
    std::shared_ptr<JQPromptTextField> txtBindNo_;
    std::shared_ptr<JQClickButton> btnNext_;
};
