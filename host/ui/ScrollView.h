// A scroll view: content larger than the view moved by dragging, kept within the content
// size; with paging on, a drag ends on the nearest whole page (or the next one when it went
// a quarter of the width that way). No momentum: every change shows at once.
#pragma once

#include <functional>

#include "host/ui/View.h"

namespace host::ui {

class ScrollView : public View
{
  public:
    using View::View;
    const char* className() const override { return "UIScrollView"; }

    Point contentOffset() const override { return offset_; }
    // Moves the content, kept within [0, content size - view size]; tells the scroll handler.
    void setContentOffset(Point offset);
    const Size& contentSize() const { return contentSize_; }
    void setContentSize(const Size& size) { contentSize_ = size; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool paging) { paging_ = paging; }
    // The page shown (horizontal paging), from 0.
    int currentPage() const;

    // Called after every change of the offset, and when a drag has come to rest.
    std::function<void(ScrollView&)> onScroll;
    std::function<void(ScrollView&)> onEndScrolling;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override { touchesEnded(touch); }

  private:
    Point offset_;
    Size contentSize_;
    bool paging_ = false;
    bool dragging_ = false;
    Point dragStart_; // window point
    Point offsetStart_;
};

} // namespace host::ui
