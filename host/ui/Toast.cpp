/*
 * Shows a short text in a dark rounded box on the key window (or the first window) and removes it
 * after its duration. show() measures the label's text against the window width, sizes and places
 * the box by gravity and offsets, adds it to the window and schedules a hide on the host timer.
 * The timer id in timer_ is the shared state: a new show(), hide() and the destructor each cancel
 * a pending one, so at most one hide is ever scheduled.
 */
#include "host/ui/Toast.h"

#include <cmath>

#include "host/Timer.h"
#include "host/ui/TextMeasurer.h"
#include "host/ui/Window.h"

namespace host::ui {

namespace {

constexpr float kPadding = 10.0f;

Window* hostWindow()
{
    if (Window* key = Window::keyWindow())
        return key;
    return Window::windows().empty() ? nullptr : Window::windows().front();
}

} // namespace

Toast::Toast(const std::string& text, int durationMs, int gravity, float offsetX, float offsetY)
    : label_(make<Label>()), durationMs_(durationMs), gravity_(gravity), offsetX_(offsetX), offsetY_(offsetY)
{
    setBackgroundColor(Color::rgb(0, 0, 0, 0.75f));
    setCornerRadius(5);
    setUserInteractionEnabled(false);
    label_->setText(text);
    label_->setFont(Font::system(kFontSize));
    label_->setTextColor(Color::rgb(255, 255, 255));
    label_->setAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    addSubview(label_);
}

// A pending timer's callback only holds a weak reference, so cancelling here keeps it from firing
// for a toast that no longer exists.
Toast::~Toast()
{
    if (timer_)
        Timer::cancel(timer_);
}

void Toast::show()
{
    Window* window = hostWindow();
    if (!window)
        return;
    const float windowW = window->frame().width(), windowH = window->frame().height();
    // Wrapping at the window width less 40 keeps the box (text plus 20) at most the window width
    // less 20; for a 320-point window the text wraps at 280 and the box is at most 300 wide.
    const Size text = TextMeasurer::current().measure(label_->text(), label_->font(), windowW - 4 * kPadding);
    const float w = std::ceil(text.width) + 2 * kPadding, h = std::ceil(text.height) + 2 * kPadding;
    // For an 800-point window the default gives (1200 - 45) / 2 = 577.5, that is 800 - 200 - 22.5;
    // top gravity is always 45.
    const float y = gravity_ == kGravityTop ? 45.0f : (1.5f * windowH - 45.0f) / 2;
    setFrame(Rect((windowW - w) / 2 + offsetX_, y + offsetY_, w, h));
    label_->setFrame(Rect(kPadding, kPadding, w - 2 * kPadding, h - 2 * kPadding));
    // shared_from_this needs the toast to be held by a shared_ptr; a toast already on a window
    // leaves it first, so showing twice does not add it twice.
    window->addSubview(shared_from_this());
    if (timer_)
        Timer::cancel(timer_);
    std::weak_ptr<View> self = shared_from_this();
    timer_ = Timer::schedule(durationMs_ / 1000.0, [self] {
        if (auto toast = std::static_pointer_cast<Toast>(self.lock())) {
            // Cleared before hide() so that hide does not cancel the very timer that is running.
            toast->timer_ = 0;
            toast->hide();
        }
    });
}

void Toast::hide()
{
    if (timer_) {
        Timer::cancel(timer_);
        timer_ = 0;
    }
    removeFromSuperview();
}

} // namespace host::ui
