// The page after a game account was attached to a passport: the game account's password once
// more, so later passport logins reach the game, with give-up and confirm buttons.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQGameReleV : public JQAccountView
{
  public:
    JQGameReleV();
    const char* className() const override { return "JQGameReleV"; }

    host::ui::Label& infoM() { return *infoM_; }
    JQPromptTextField& gamePwd() { return *gamePwd_; }
    host::ui::Label& msgTitle() { return *msgTitle_; }
    JQClickButton& btnCan() { return *btnCan_; }
    JQClickButton& btnRel() { return *btnRel_; }

    void layoutSubviews() override;

  protected:
    std::vector<JQPromptTextField*> textFields() override { return {gamePwd_.get()}; }

  private:
    std::shared_ptr<host::ui::Label> infoM_;
    std::shared_ptr<JQPromptTextField> gamePwd_;
    std::shared_ptr<host::ui::Label> msgTitle_;
    std::shared_ptr<JQClickButton> btnCan_;
    std::shared_ptr<JQClickButton> btnRel_;
};
