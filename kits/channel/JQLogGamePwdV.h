// The game-password page: an explanation, the game account's password, a remember-password
// tick box and confirm. The tick box is its only behaviour of its own.
#pragma once

#include <memory>

#include "host/ui/ImageView.h"
#include "kits/channel/JQAccountView.h"

class JQLogGamePwdV : public JQAccountView
{
  public:
    JQLogGamePwdV();
    const char* className() const override { return "JQLogGamePwdV"; }

    // Flips the tick box and its image.
    void changeSelectimage();
    bool isSelect() const { return isSelect_; }
    // Only the flag: the image stays.
    void setIsSelect(bool select) { isSelect_ = select; }

    host::ui::Label& infoM() { return *infoM_; }
    JQPromptTextField& gamePwd() { return *gamePwd_; }
    host::ui::Button& selectBtn() { return *selectBtn_; }
    host::ui::ImageView& selectImage() { return *selectImage_; }
    host::ui::Label& remPwd() { return *remPwd_; }
    JQClickButton& btnClick() { return *btnClick_; }

    void layoutSubviews() override;

  protected:
    std::vector<JQPromptTextField*> textFields() override { return {gamePwd_.get()}; }

  private:
    bool isSelect_ = false;
    std::shared_ptr<host::ui::Label> infoM_;
    std::shared_ptr<JQPromptTextField> gamePwd_;
    std::shared_ptr<host::ui::Button> selectBtn_;
    std::shared_ptr<host::ui::ImageView> selectImage_;
    std::shared_ptr<host::ui::Label> remPwd_;
    std::shared_ptr<JQClickButton> btnClick_;
};
