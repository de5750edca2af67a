// A view laid over a whole window, following its size (and so the interface orientation),
// that brings its content in and out by kind: fading, or sliding from an edge. Transitions
// are recorded on the view, not animated.
#pragma once

#include "host/ui/View.h"

namespace host::ui {

class WindowOverlayView : public View
{
  public:
    enum class Kind { Fade, SlideFromBottom, SlideFromTop, SlideFromLeft, SlideFromRight };

    explicit WindowOverlayView(Kind kind = Kind::Fade);
    const char* className() const override { return "WindowOverlayView"; }

    Kind kind() const { return kind_; }
    // Lays the overlay over the window (its key window when null), on top, and brings the
    // content in.
    void showOn(View* window);
    // Takes the content out and the overlay off its window.
    void dismiss();
    bool isShown() const { return superview() != nullptr; }

  private:
    Transition transition(bool in) const;
    Kind kind_;
};

} // namespace host::ui
