// The banner's close button: the web pages' "X" on a grey (0.3, 0.3, 0.3) disc inset by one
// point, the whole drawn at opacity 0.62, at the banner's top left corner.
#pragma once

#include "kits/publisher/MyCloseButton.h"

class AdCloseButton : public MyCloseButton
{
  public:
    static constexpr float kOpacity = 0.62f;

    AdCloseButton();
    const char* className() const override { return "AdCloseButton"; }

    void draw(host::ui::Canvas& canvas) override;
};
