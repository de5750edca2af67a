/*
 * Keeps the current page within the page count and lays the dots out centred in the frame. A tap
 * left or right of the current dot moves one page, and ValueChanged is sent only when the page
 * really changes.
 */
#include "host/ui/PageControl.h"

#include <algorithm>

#include "host/ui/Canvas.h"

namespace host::ui {

namespace {
constexpr float kDot = 7.0f;
constexpr float kSpacing = 9.0f;
} // namespace

void PageControl::setNumberOfPages(int pages)
{
    // Negative counts become 0, and the current page is clamped again into the new range.
    pages_ = std::max(0, pages);
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page)
{
    current_ = pages_ > 0 ? std::clamp(page, 0, pages_ - 1) : 0;
}

float PageControl::dotX(int page) const
{
    // Five dots span 5*7+4*9 = 71 points, so in a 101-wide frame dot 0 starts at 15 and each next
    // dot 16 further.
    const float total = pages_ * kDot + (pages_ - 1) * kSpacing;
    return (frame().width() - total) / 2 + page * (kDot + kSpacing);
}

void PageControl::touchesEnded(const Touch& touch)
{
    const Point p = locationOf(touch);
    Control::touchesEnded(touch);
    if (!isEnabled() || !bounds().contains(p) || pages_ == 0)
        return;
    const int before = current_;
    // A tap left of the current dot's centre goes back; on the first or last page the clamp keeps
    // the page and nothing is sent.
    setCurrentPage(p.x < dotX(current_) + kDot / 2 ? current_ - 1 : current_ + 1);
    if (current_ != before)
        sendActions(ControlEvent::ValueChanged);
}

void PageControl::draw(Canvas& canvas)
{
    View::draw(canvas);
    if (pages_ == 0 || (pages_ == 1 && hidesForSinglePage_))
        return;
    const float y = (frame().height() - kDot) / 2;
    for (int i = 0; i < pages_; ++i)
        canvas.fillRect(Rect(dotX(i), y, kDot, kDot), i == current_ ? currentColor_ : dotColor_, kDot / 2);
}

std::string PageControl::dumpTexts() const
{
    // One-based, such as "2/5"; with no pages it reads "1/0".
    return std::to_string(current_ + 1) + "/" + std::to_string(pages_);
}

} // namespace host::ui
