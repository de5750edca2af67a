// A modal card over the whole of its superview with a title, one text field and one or two
// buttons; the user centre asks with it for an invitation code. A touch on the dim area ends
// the editing of the field.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQTextAlertView : public host::ui::View
{
  public:
    JQTextAlertView();
    const char* className() const override { return "JQTextAlertView"; }

    host::ui::Label& lblTitle() { return *lblTitle_; }
    JQPromptTextField& txtinfo() { return *txtinfo_; }
    // The left (or only) button; the right one, hidden for a one-button card.
    JQClickButton& btnLeft() { return *btnLeft_; }
    JQClickButton& btnRight() { return *btnRight_; }
    // The card as laid out last.
    const host::ui::Rect& containerFrame() const { return containerFrame_; }

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;
    void touchesBegan(const host::ui::Touch& touch) override { txtinfo_->resignFirstResponder(); }

  private:
    host::ui::Rect containerFrame_;
    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<JQPromptTextField> txtinfo_;
    std::shared_ptr<JQClickButton> btnLeft_;
    std::shared_ptr<JQClickButton> btnRight_;
};
