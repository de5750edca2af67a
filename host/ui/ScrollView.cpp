/*
 * Moves the content opposite to a drag by the finger's distance from where the drag began, in
 * window points, and on release with paging on snaps to whole view widths. Every offset change
 * goes through setContentOffset, which clamps it and calls onScroll.
 */
#include "host/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace host::ui {

void ScrollView::setContentOffset(Point offset)
{
    const float maxX = std::max(0.0f, contentSize_.width - frame().width());
    const float maxY = std::max(0.0f, contentSize_.height - frame().height());
    offset_ = {std::clamp(offset.x, 0.0f, maxX), std::clamp(offset.y, 0.0f, maxY)};
    if (onScroll)
        onScroll(*this);
}

int ScrollView::currentPage() const
{
    return frame().width() > 0 ? static_cast<int>(std::lround(offset_.x / frame().width())) : 0;
}

void ScrollView::touchesBegan(const Touch& touch)
{
    dragging_ = true;
    dragStart_ = touch.windowPoint;
    offsetStart_ = offset_;
}

void ScrollView::touchesMoved(const Touch& touch)
{
    if (!dragging_)
        return;
    setContentOffset(
        {offsetStart_.x - (touch.windowPoint.x - dragStart_.x), offsetStart_.y - (touch.windowPoint.y - dragStart_.y)});
}

void ScrollView::touchesEnded(const Touch& touch)
{
    if (!dragging_)
        return;
    touchesMoved(touch);
    dragging_ = false;
    const float width = frame().width();
    if (paging_ && width > 0) {
        // Counted from the page the drag began on: width 320, start 0, moved 100 passes the
        // quarter (80) and adds 1 + 20/320 truncated, so page 1 and offset 320; setContentOffset
        // still clamps past the last page.
        const float moved = offset_.x - offsetStart_.x;
        int page = static_cast<int>(std::lround(offsetStart_.x / width));
        if (moved > width / 4)
            page += 1 + static_cast<int>((moved - width / 4) / width);
        else if (moved < -width / 4)
            page -= 1 + static_cast<int>((-moved - width / 4) / width);
        setContentOffset({page * width, offset_.y});
    }
    if (onEndScrolling)
        onEndScrolling(*this);
}

} // namespace host::ui
