// A toast: a short text in a dark rounded box on a window, placed by a gravity code and
// offsets, gone by itself after its duration (timers on the host clock).
#pragma once

#include <memory>
#include <string>

#include "host/ui/Label.h"

namespace host::ui {

class Window;

class Toast : public View
{
  public:
    // Gravity codes: top (centred, 45 points below the window's top) and the default
    // (centred, a quarter of the window's height above its bottom, less 22.5 points).
    static constexpr int kGravityTop = 1000001;
    static constexpr int kGravityDefault = 1000004;
    static constexpr float kFontSize = 14.0f;

    Toast(const std::string& text, int durationMs, int gravity, float offsetX, float offsetY);
    ~Toast() override;
    const char* className() const override { return "Toast"; }

    // Shows the toast on the key window (the first window when none is key) until its
    // duration ends or hide() is called. Nothing without a window.
    void show();
    void hide();
    bool isShown() const { return superview() != nullptr; }

    const std::string& text() const { return label_->text(); }
    int durationMs() const { return durationMs_; }
    std::string dumpTexts() const override { return label_->text(); }

  private:
    std::shared_ptr<Label> label_;
    int durationMs_;
    int gravity_;
    float offsetX_, offsetY_;
    int timer_ = 0;
};

} // namespace host::ui
