// The spinner: a ring of spokes, shown while animating (hidden when stopped).
#pragma once

#include "host/ui/View.h"

namespace host::ui {

class ActivityIndicator : public View
{
  public:
    // The style only picks the spoke colour: Gray draws grey spokes, while WhiteLarge and White
    // both draw the same white ring.
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White, const Rect& frame = Rect());
    const char* className() const override { return "UIActivityIndicatorView"; }

    Style style() const { return style_; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    void draw(Canvas& canvas) override;
    std::string dumpTexts() const override { return animating_ ? "animating" : "stopped"; }

  private:
    Style style_;
    // Starts stopped, so a new indicator draws only what View::draw paints until startAnimating is
    // called.
    bool animating_ = false;
};

} // namespace host::ui
