// The channel kit's own window over the game: one per process, dimmed black behind the kit's
// screens, with the blocking overlay (waiting spinner or a 2-second information text) on top
// of its root controller's view.
#pragma once

#include <memory>
#include <string>

#include "host/ui/Window.h"
#include "kits/channel/JQAlertView.h"

class JQBaseWindow : public host::ui::Window
{
  public:
    // How long an information text stays, in seconds.
    static constexpr double kInfoSeconds = 2.0;

    // The window, made hidden on the first call at the level of the key window of that
    // moment (0 without one).
    static JQBaseWindow& instance();
    const char* className() const override { return "JQBaseWindow"; }

    // Makes this window key (remembering the window that was key) and shows it.
    void show();
    // Gives the key state back to the remembered window, drops the root controller, hides.
    void close();
    void setRootViewController(const host::ui::ViewController::Ref& controller) override;

    void displayCustomAlertViewForWatting(const std::string& text);
    void displayCustomAlertViewForInfo(const std::string& text);
    void displayCustomAlertCloseWindow(const std::string& text);
    void hideCustomAlertView();

    JQAlertView& customAlertView() { return *customAlertView_; }
    // The window remembered by show(); null once it is destroyed.
    host::ui::Window* original() const { return Window::exists(original_) ? original_ : nullptr; }

    JQBaseWindow();

  private:
    void bringOverlayToFront(host::ui::View* parent);
    // Hides the overlay (and closes the window) kInfoSeconds from now, unless another
    // overlay was shown meanwhile.
    void scheduleHide(bool thenClose);

    std::shared_ptr<JQAlertView> customAlertView_;
    host::ui::Window* original_ = nullptr;
    // Counts the overlays shown; a pending hide belongs to the one it was started for.
    unsigned overlayGeneration_ = 0;
};
