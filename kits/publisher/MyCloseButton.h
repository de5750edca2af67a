// The close button of the kit's web pages: 25 by 25 points with a white "X" of two strokes
// 3 points wide, from (7, 7) to (18, 19) and from (18, 7) to (7, 19).
#pragma once

#include <cstdint>
#include <vector>

#include "host/ui/Button.h"

class MyCloseButton : public host::ui::Button
{
  public:
    static constexpr float kSide = 25.0f;

    explicit MyCloseButton(const host::ui::Rect& frame = host::ui::Rect(0, 0, kSide, kSide));
    const char* className() const override { return "MyCloseButton"; }

    void draw(host::ui::Canvas& canvas) override;

  protected:
    // The "X" over whatever the subclass drew.
    void drawCross(host::ui::Canvas& canvas);

  private:
    // The strokes' coverage at the canvas scale it was made for, kept between frames.
    std::vector<uint8_t> mask_;
    float maskScale_ = 0.0f;
};
