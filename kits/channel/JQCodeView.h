// The pages that send an SMS code to a phone: the phone field, the code button, the code
// field and the next button, and the flag of the user centre's running countdown. The
// user centre counts down on any of them alike. JQBindFormV adds the title, user-name and
// help lines of the binding pages.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQCodeView : public JQAccountView
{
  public:
    // True while a code countdown runs for this view (the user centre sets and reads it).
    bool isSend() const { return isSend_; }
    void setIsSend(bool send) { isSend_ = send; }

    JQPromptTextField& txtPhoneNo() { return *txtPhoneNo_; }
    host::ui::Button& btnMsgCode() { return *btnMsgCode_; }
    JQPromptTextField& txtMsgCode() { return *txtMsgCode_; }
    JQClickButton& btnNext() { return *btnNext_; }

  protected:
    // The parts, added to the view in the order given.
    JQCodeView(std::shared_ptr<JQPromptTextField> phone, std::shared_ptr<host::ui::Button> code,
               std::shared_ptr<JQPromptTextField> codeField, std::shared_ptr<JQClickButton> next);

    std::vector<JQPromptTextField*> textFields() override { return {txtPhoneNo_.get(), txtMsgCode_.get()}; }
    // The phone field at (x, top) with the code button beside it (w − b and b wide), the code
    // field a gap below; on a phone in portrait the button on a row of its own, right-aligned
    // 10 under the full-width phone field, and the code field 10 under the button.
    void layoutCodeRows(float x, float top, float width, float height, float codeWidth, float gap);

  private:
    bool isSend_ = false;
    std::shared_ptr<JQPromptTextField> txtPhoneNo_;
    std::shared_ptr<host::ui::Button> btnMsgCode_;
    std::shared_ptr<JQPromptTextField> txtMsgCode_;
    std::shared_ptr<JQClickButton> btnNext_;
};

// The phone binding and rebinding check pages: a title line and the user-name line over the
// code rows, and a help line 20 above the next button.
class JQBindFormV : public JQCodeView
{
  public:
    host::ui::Label& lblTitle() { return *lblTitle_; }
    host::ui::Label& lblUid() { return *lblUid_; }
    host::ui::Label& lblmessage() { return *lblmessage_; }

    void layoutSubviews() override;

  protected:
    JQBindFormV(const char* name, std::shared_ptr<JQPromptTextField> phone,
                std::shared_ptr<JQPromptTextField> codeField, const std::string& nextTitle);

  private:
    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<host::ui::Label> lblUid_;
    std::shared_ptr<host::ui::Label> lblmessage_;
};
