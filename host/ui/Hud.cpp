/*
 * Builds and lays out the heads-up box. The constructor styles the box and adds the spinner and
 * the caption as subviews. showOn attaches the box to a parent, starts the spinner and lays out at
 * once. layoutSubviews sizes the box from the caption's measured line and centres it in the
 * superview's bounds.
 */
#include "host/ui/Hud.h"

#include <cmath>

#include "host/ui/TextMeasurer.h"

namespace host::ui {

namespace {
constexpr float kPadding = 14.0f;
constexpr float kSpinner = 24.0f;
constexpr float kGap = 8.0f;
} // namespace

Hud::Hud() : activity_(make<ActivityIndicator>(ActivityIndicator::Style::White)), caption_(make<Label>())
{
    setBackgroundColor(Color::rgb(0, 0, 0, 0.8f));
    setCornerRadius(8);
    caption_->setTextColor(Color::rgb(255, 255, 255));
    caption_->setFont(Font::system(16));
    caption_->setAccessId("Hud.caption");
    activity_->setAccessId("Hud.activity");
    addSubview(activity_);
    addSubview(caption_);
}

void Hud::showOn(View& parent)
{
    parent.addSubview(shared_from_this());
    activity_->startAnimating();
    setNeedsLayout();
    layoutIfNeeded();
}

void Hud::layoutSubviews()
{
    // Measured sizes are rounded up to whole points so the caption frame is not narrower than its
    // measured line.
    const float textW = std::ceil(TextMeasurer::current().lineWidth(caption_->text(), caption_->font()));
    const float textH = std::ceil(TextMeasurer::current().lineHeight(caption_->font()));
    // A caption 100 wide gives 14*2+24+8+100 = 160; an empty caption drops the gap and the text,
    // giving 52.
    const float w = kPadding * 2 + kSpinner + (textW > 0 ? kGap + textW : 0.0f);
    const float h = kPadding * 2 + std::max(kSpinner, textH);
    // Without a superview the box keeps its frame, but the spinner and caption are still placed.
    if (superview()) {
        const Rect area = superview()->bounds();
        setFrame(Rect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h));
    }
    activity_->setFrame(Rect(kPadding, (h - kSpinner) / 2, kSpinner, kSpinner));
    caption_->setFrame(Rect(kPadding + kSpinner + kGap, (h - textH) / 2, textW, textH));
}

} // namespace host::ui
