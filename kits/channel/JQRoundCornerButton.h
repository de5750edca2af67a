// Buttons of the kit's screens: one with chosen rounded corners and a grey border, and a
// hyperlink-coloured one.
#pragma once

#include <memory>

#include "host/ui/Button.h"

class JQRoundCornerButton : public host::ui::Button
{
  public:
    using Button::Button;
    const char* className() const override { return "JQRoundCornerButton"; }
    // A plain button with those corners (bits of host::ui::Corner) rounded by the radius,
    // a 1-point border in (171, 171, 171) and a black title.
    static std::shared_ptr<JQRoundCornerButton> buttonWithRoundingCorners(unsigned corners, float radius);
};

class JQHyperlinkButton : public host::ui::Button
{
  public:
    explicit JQHyperlinkButton(const host::ui::Rect& frame = host::ui::Rect());
    const char* className() const override { return "JQHyperlinkButton"; }
};
