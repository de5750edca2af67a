// The system's alert: a title, a message and buttons in a box over a dimmed window of its
// own, above every other window. A tapped button tells the handler its index (0 for the
// cancel button, then the others in order) and dismisses the alert, giving the key state
// back. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/Label.h"
#include "host/ui/Window.h"

namespace host::ui {

class AlertView : public View
{
  public:
    static constexpr float kAlertLevel = 2000.0f;

    AlertView(const std::string& title, const std::string& message, const std::string& cancelTitle,
              const std::vector<std::string>& otherTitles);
    ~AlertView() override;
    const char* className() const override { return "UIAlertView"; }

    std::function<void(AlertView&, int buttonIndex)> onButton;
    void show();
    void dismiss();
    bool isVisible() const { return window_ && !window_->isHidden(); }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    Label& titleLabel() { return *title_; }
    Label& messageLabel() { return *message_; }

    void layoutSubviews() override;

  private:
    void tapped(int index);

    std::shared_ptr<Window> window_;
    Window* previousKey_ = nullptr;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

} // namespace host::ui
