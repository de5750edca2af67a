// The kit's question alert: a dimmed full screen with a panel holding a title, a text, one or
// two push buttons and a close button. The caller fills it, attaches actions, shows it on
// its own view and removes it when done.
#pragma once

#include <memory>

#include "host/ui/Button.h"
#include "host/ui/Label.h"
#include "kits/channel/JQClickButton.h"

class JQActionAlertV : public host::ui::View
{
  public:
    JQActionAlertV();
    const char* className() const override { return "JQActionAlertV"; }

    host::ui::Label& lblTitle() { return *lblTitle_; }
    host::ui::Label& lblInfo() { return *lblInfo_; }
    JQClickButton& btnLeft() { return *btnLeft_; }
    JQClickButton& btnRight() { return *btnRight_; }
    host::ui::Button& btnClose() { return *btnClose_; }
    // The panel's rectangle as laid out last.
    const host::ui::Rect& containerFrame() const { return containerFrame_; }

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;

  private:
    void layoutButtons(bool tablet);

    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<host::ui::Label> lblInfo_;
    std::shared_ptr<JQClickButton> btnLeft_;
    std::shared_ptr<JQClickButton> btnRight_;
    std::shared_ptr<host::ui::Button> btnClose_;
    host::ui::Rect containerFrame_;
};
