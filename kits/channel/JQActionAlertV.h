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
    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<host::ui::Label> lblInfo_;
    std::shared_ptr<JQClickButton> btnLeft_;
    std::shared_ptr<JQClickButton> btnRight_;
    std::shared_ptr<host::ui::Button> btnClose_;
    host::ui::Rect containerFrame_;
};

// Places an alert panel's push buttons: the left one alone, centred, when the right one is
// hidden; else a pair of the minimum width mirrored about the view's centre, or, for a left
// title as wide as that, a centred pair a little wider than the title.
void jqLayoutAlertButtons(JQClickButton& left, JQClickButton& right, const host::ui::Rect& panel, float viewWidth,
                          bool tablet);
// Draws an alert panel: a white header band with rounded top corners over a grey body with
// rounded bottom corners, a grey line between them.
// Without a header (an alert whose title is empty) the panel is all body, with no empty bar.
void jqDrawAlertPanel(host::ui::Canvas& canvas, const host::ui::Rect& panel, bool tablet, bool header = true);
