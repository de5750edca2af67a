/*
 * Adds the overlay to a window as its top subview and records a fade or directional slide
 * transition on entry and exit; showing and dismissing only move it in and out of the window.
 */
#include "host/ui/WindowOverlayView.h"

#include "host/ui/Window.h"

namespace host::ui {

WindowOverlayView::WindowOverlayView(Kind kind) : kind_(kind)
{
    setFlexibleSize(true);
}

Transition WindowOverlayView::transition(bool in) const
{
    // Indexed by Kind: slot 0 belongs to Fade, which returns before using it.
    static const char* const kSides[] = {"", "fromBottom", "fromTop", "fromLeft", "fromRight"};
    const int index = static_cast<int>(kind_);
    if (kind_ == Kind::Fade)
        return {"fade", in ? "in" : "out", 0.3f};
    return {in ? "moveIn" : "reveal", kSides[index], 0.3f};
}

void WindowOverlayView::showOn(View* window)
{
    if (!window)
        window = Window::keyWindow();
    if (!window)
        return;
    window->addSubview(shared_from_this());
    addTransition(transition(true));
}

void WindowOverlayView::dismiss()
{
    if (!isShown())
        return;
    addTransition(transition(false));
    removeFromSuperview();
}

} // namespace host::ui
