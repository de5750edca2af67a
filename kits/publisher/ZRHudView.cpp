/*
 * Shows the kit's transient feedback through one lazily built heads-up display and text toasts,
 * all from static methods. Each caption hides the HUD, then shows it again over the first subview
 * of the key window, or of the first window when there is no key window. Replacing toasts all
 * funnel into the five-argument iZRToast, which clears the toast held in s_current before showing
 * another. Stacking toasts are made by showStacking and kept by nothing here, so iZRToastHide and
 * currentToast never reach them.
 */
#include "kits/publisher/ZRHudView.h"

#include "host/ui/Window.h"

using host::ui::Toast;

namespace {

std::shared_ptr<Toast> s_current;

void showStacking(const std::string& text, int ms, int gravity, float x, float y)
{
    std::make_shared<Toast>(text, ms, gravity, x, y)->show(); // its window keeps it until it ends
}

} // namespace

host::ui::Hud& ZRHudView::getHud()
{
    static const std::shared_ptr<host::ui::Hud> hud = host::ui::make<host::ui::Hud>();
    return *hud;
}

void ZRHudView::showHudActivity()
{
    showHudCaption("", true);
}

void ZRHudView::showHudCaption(const std::string& caption, bool activity)
{
    host::ui::Hud& hud = getHud();
    hud.hide();
    host::ui::Window* window = host::ui::Window::keyWindow();
    if (!window && !host::ui::Window::windows().empty())
        window = host::ui::Window::windows().front();
    // With no window, or with a window that has no subviews, the HUD stays hidden from the hide
    // above.
    if (!window || window->subviews().empty())
        return;
    hud.setCaption(caption);
    // The indicator shows whatever the flag says, as the kit always did.
    hud.showOn(*window->subviews().front());
}

void ZRHudView::hideHud()
{
    getHud().hide();
}

void ZRHudView::iZRToast(const std::string& text)
{
    iZRToast(text, kDefaultToastMs);
}

void ZRHudView::iZRToast(const std::string& text, int ms)
{
    iZRToast(text, ms, Toast::kGravityDefault);
}

void ZRHudView::iZRToast(const std::string& text, int ms, int gravity)
{
    iZRToast(text, ms, gravity, 0, 0);
}

void ZRHudView::iZRToast(const std::string& text, int ms, int gravity, float offsetLeft, float offsetTop)
{
    // The old toast goes even when the new text is empty, so iZRToast with an empty text only
    // clears.
    iZRToastHide();
    if (text.empty())
        return;
    s_current = std::make_shared<Toast>(text, ms, gravity, offsetLeft, offsetTop);
    s_current->show();
}

void ZRHudView::iZRToastSingle(const std::string& text)
{
    iZRToastSingle(text, kDefaultToastMs);
}

void ZRHudView::iZRToastSingle(const std::string& text, int ms)
{
    iZRToastSingle(text, ms, Toast::kGravityDefault);
}

void ZRHudView::iZRToastSingle(const std::string& text, int ms, int gravity)
{
    showStacking(text, ms, gravity, 0, 0);
}

void ZRHudView::iZRToastSingle(const std::string& text, int ms, int gravity, float offsetLeft, float offsetTop)
{
    if (!text.empty())
        showStacking(text, ms, gravity, offsetLeft, offsetTop);
}

void ZRHudView::iZRToastHide()
{
    if (s_current)
        s_current->hide();
    s_current.reset();
}

host::ui::Toast* ZRHudView::currentToast()
{
    return s_current.get();
}
