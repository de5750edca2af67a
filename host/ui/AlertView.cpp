/*
 * Builds an alert as a dimmed, flexibly sized view holding a fixed-width box with the title, the
 * message and one button per title, shown in a window of its own at the alert level. show records
 * which window was key so that dismiss, or the destructor, can hand key status back. A button tap
 * goes through tapped, which dismisses the alert before calling onButton. layoutSubviews sizes and
 * centres the box from the measured text on each layout pass.
 */
#include "host/ui/AlertView.h"

#include "host/ui/TextMeasurer.h"

namespace host::ui {

namespace {
constexpr float kWidth = 270.0f;
constexpr float kButtonHeight = 44.0f;
} // namespace

AlertView::AlertView(const std::string& title, const std::string& message, const std::string& cancelTitle,
                     const std::vector<std::string>& otherTitles)
    : box_(make<View>()), title_(make<Label>()), message_(make<Label>())
{
    setBackgroundColor(Color::rgb(0, 0, 0, 0.4f));
    setFlexibleSize(true);
    box_->setBackgroundColor(Color::rgb(248, 248, 248));
    box_->setCornerRadius(7);
    title_->setText(title);
    title_->setFont(Font::system(17));
    title_->setAlignment(TextAlignment::Center);
    title_->setNumberOfLines(0);
    message_->setText(message);
    message_->setFont(Font::system(13));
    message_->setAlignment(TextAlignment::Center);
    message_->setNumberOfLines(0);
    addSubview(box_);
    box_->addSubview(title_);
    box_->addSubview(message_);
    std::vector<std::string> titles;
    if (!cancelTitle.empty())
        titles.push_back(cancelTitle);
    // A non-empty cancel title comes first, so it gets index 0; with an empty cancel title the
    // first of the other titles takes index 0 instead.
    titles.insert(titles.end(), otherTitles.begin(), otherTitles.end());
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = make<Button>();
        button->setTitle(titles[i]);
        button->setTitleColor(Color::rgb(0, 122, 255));
        button->setTitleFont(Font::system(17));
        button->setBorder(0.5f, Color::rgb(200, 200, 200));
        const int index = static_cast<int>(i);
        button->addAction(ControlEvent::TouchUpInside, [this, index](Control&) { tapped(index); });
        box_->addSubview(button);
        buttons_.push_back(button);
    }
}

AlertView::~AlertView()
{
    // Key status is handed back only if the alert's window still holds it, and previousKey_, a raw
    // pointer, is checked with Window::exists before use.
    if (window_ && window_->isKeyWindow() && Window::exists(previousKey_))
        previousKey_->makeKeyWindow();
}

void AlertView::show()
{
    if (!window_) {
        window_ = make<Window>();
        window_->setWindowLevel(kAlertLevel);
        window_->setAccessId("UIAlertView.window");
    }
    Window* key = Window::keyWindow();
    // When the alert's window is already key, as on a second show, previousKey_ keeps the earlier
    // window instead of pointing at the alert's own.
    if (key != window_.get())
        previousKey_ = key;
    window_->addSubview(shared_from_this());
    window_->makeKeyAndVisible();
}

void AlertView::dismiss()
{
    if (!window_)
        return;
    // Holds a reference so that removing the alert from its superview cannot destroy it while the
    // rest of dismiss still reads window_ and previousKey_.
    const Ref keep = shared_from_this();
    removeFromSuperview();
    window_->setHidden(true);
    if (window_->isKeyWindow()) {
        window_->resignKeyWindow();
        if (Window::exists(previousKey_))
            previousKey_->makeKeyWindow();
    }
}

void AlertView::tapped(int index)
{
    // dismiss may drop the last other owner; the held reference keeps the alert alive so onButton
    // still receives a valid *this.
    const Ref keep = shared_from_this();
    dismiss();
    if (onButton)
        onButton(*this, index);
}

void AlertView::layoutSubviews()
{
    const TextMeasurer& m = TextMeasurer::current();
    const float textW = kWidth - 32;
    const float titleH = title_->text().empty() ? 0 : m.measure(title_->text(), title_->font(), textW).height;
    const float messageH = message_->text().empty() ? 0 : m.measure(message_->text(), message_->font(), textW).height;
    // For a title 21 points high and a message 16 high: 20 + 21 + 4 + 16 + 20 = 81 points before
    // the buttons; an empty message drops its 4-point gap as well.
    const float textBottom = 20 + titleH + (messageH > 0 ? 4 + messageH : 0) + 20;
    const bool sideBySide = buttons_.size() == 2;
    // Exactly two buttons share one 44-point row; any other count stacks them, so three buttons
    // add 132 points and none add nothing.
    const float buttonsH = kButtonHeight * (sideBySide ? 1 : static_cast<float>(buttons_.size()));
    const float h = textBottom + buttonsH;
    box_->setFrame(Rect((frame().width() - kWidth) / 2, (frame().height() - h) / 2, kWidth, h));
    title_->setFrame(Rect(16, 20, textW, titleH));
    message_->setFrame(Rect(16, 24 + titleH, textW, messageH));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (sideBySide)
            buttons_[i]->setFrame(Rect(i * kWidth / 2, textBottom, kWidth / 2, kButtonHeight));
        else
            buttons_[i]->setFrame(Rect(0, textBottom + i * kButtonHeight, kWidth, kButtonHeight));
    }
}

} // namespace host::ui
