// Dots for the pages of a paging view, the current one highlighted; a tap on either side of
// the current dot moves one page that way and sends ValueChanged.
#pragma once

#include "host/ui/Control.h"

namespace host::ui {

class PageControl : public Control
{
  public:
    using Control::Control;
    const char* className() const override { return "UIPageControl"; }

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Kept within the pages.
    void setCurrentPage(int page);
    void setPageIndicatorColor(const Color& color) { dotColor_ = color; }
    void setCurrentPageIndicatorColor(const Color& color) { currentColor_ = color; }
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }

    void touchesEnded(const Touch& touch) override;
    void draw(Canvas& canvas) override;
    std::string dumpTexts() const override;

  private:
    float dotX(int page) const;

    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    Color dotColor_ = Color::rgb(255, 255, 255, 0.35f);
    Color currentColor_ = Color::rgb(255, 255, 255);
};

} // namespace host::ui
