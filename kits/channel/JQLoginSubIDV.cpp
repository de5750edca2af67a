/*
 * Builds the sub-account picker and lays it out: one bordered button per name on a paging scroll
 * view, page dots, confirm and a tick box. Each page holds two rows, with a column count that
 * depends on the layout. The constructor tags each name button with kNameTagBase plus its index
 * and marks the first one chosen. Taps move the chosen border and set selectIndex_ from the tag.
 * Layout sizes the scroll content to the page count, then places the buttons and refits their
 * titles from the full names; the dots follow the scroll view when it comes to rest.
 */
#include "kits/channel/JQLoginSubIDV.h"

#include <cmath>

#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

namespace {

const Color kChosenBorder = Color::rgb(47, 134, 211);
const Color kOtherBorder = Color::rgb(169, 169, 169);

// The name cut from the end, character by character, until it fits the width, with "..."
// after it when anything was cut.
std::string fittedName(const std::string& name, float fontSize, float width)
{
    std::string shown = name;
    bool cut = false;
    // Each pass drops the last UTF-8 character: the inner loop steps back over continuation bytes
    // (10xxxxxx) to the lead byte, so no character is split. A name too wide for any cut ends
    // empty and comes back as "...".
    while (!shown.empty() && JQFoundation::measureSinglelineStringWidth(shown, fontSize) > width) {
        size_t end = shown.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
            --end;
        shown.erase(end);
        cut = true;
    }
    return cut ? shown + "..." : shown;
}

float nameFontSize()
{
    return jqIsTablet() ? 25.0f : 16.0f;
}

} // namespace

// The order of these fields matches the rows of the table in metrics().
struct JQLoginSubIDV::Metrics
{
    float contentInset, left, titleTop, titleGap, scrollHeight;
    int columns;
    float gapX, firstX, buttonInset, buttonHeight, gapY, dotsGap, dotSize;
    float confirmHeight, confirmMargin, tickGap;
};

const JQLoginSubIDV::Metrics& JQLoginSubIDV::metrics()
{
    static const Metrics table[] = {
        {40, 20, 27.5f, 18, 115, 2, 12.5f, 6.25f, 25, 50, 15, 15, 17, 40, 75, 10},
        {100, 50, 13, 12, 96, 3, 17, 8.5f, 51, 41.5f, 13, 0, 17, 40, 44, 10},
        {80, 40, 110, 40, 142, 2, 80, 40, 160, 58.5f, 25, 20, 25, 70, 140, 20},
        {160, 80, 65, 30, 200, 3, 40, 20, 120, 85, 30, 10, 25, 70, 90, 20},
    };
    // The table has four rows, so jqLayoutCase() must return 0 to 3.
    return table[jqLayoutCase()];
}

JQLoginSubIDV::JQLoginSubIDV(std::vector<std::string> subIDData) : subIDDagta_(std::move(subIDData))
{
    const bool tablet = jqIsTablet();
    const float labelFont = tablet ? 25.0f : 16.0f;
    titleL_ = jqLabel("以下是您近期登录过的子账号：", labelFont);
    titleL_->setAccessId("JQLoginSubIDV.titleL");
    addSubview(titleL_);

    scrollSubId_ = host::ui::make<host::ui::ScrollView>();
    scrollSubId_->setPagingEnabled(true);
    scrollSubId_->setClipsToBounds(true);
    scrollSubId_->onEndScrolling = [this](host::ui::ScrollView& view) { scrollViewDidEndDecelerating(view); };
    scrollSubId_->setAccessId("JQLoginSubIDV.scrollSubId");
    addSubview(scrollSubId_);
    for (size_t i = 0; i < subIDDagta_.size(); ++i) {
        auto button = host::ui::make<host::ui::Button>();
        button->setTitle(subIDDagta_[i]);
        button->setTitleColor(Color::rgb(128, 128, 128));
        button->setTitleFont(host::ui::Font::system(nameFontSize()));
        button->setTag(kNameTagBase + static_cast<int>(i));
        button->addAction(host::ui::ControlEvent::TouchUpInside,
                          [this](host::ui::Control& sender) { subIdClick(static_cast<host::ui::Button&>(sender)); });
        // The first name starts chosen; with no names, no button is chosen and selectIndex_ stays
        // -1.
        if (i == 0) {
            button->setBorder(2, kChosenBorder);
            // A raw pointer to a button that nameButtons_ keeps alive for the view's lifetime.
            beforClickBtn_ = button.get();
            selectIndex_ = 0;
        } else {
            button->setBackgroundColor(Color::rgb(241, 241, 241));
            button->setBorder(2, kOtherBorder);
        }
        scrollSubId_->addSubview(button);
        nameButtons_.push_back(button);
    }

    scrollPage_ = host::ui::make<host::ui::PageControl>();
    scrollPage_->setCurrentPageIndicatorColor(Color::rgb(0, 0, 0));
    scrollPage_->setPageIndicatorColor(Color::rgb(128, 128, 128));
    scrollPage_->setHidesForSinglePage(true); // one page needs no dot under the names
    scrollPage_->setAccessId("JQLoginSubIDV.scrollPage");
    addSubview(scrollPage_);

    clickBtn_ = jqClickButton("确认", JQButtonScheme::Blue, tablet ? 22.0f : 18.0f);
    clickBtn_->setAccessId("JQLoginSubIDV.clickBtn");
    addSubview(clickBtn_);

    selectBtn_ = host::ui::make<host::ui::Button>();
    selectBtn_->addAction(host::ui::ControlEvent::TouchUpInside, [this](host::ui::Control&) { changeSelectimage(); });
    selectBtn_->setAccessId("JQLoginSubIDV.selectBtn");
    selectImage_ = host::ui::make<host::ui::ImageView>(JQResourceHandle::imageAt("User/Common/checkboxnormal.png"));
    selectImage_->setUserInteractionEnabled(false);
    selectImage_->setAccessId("JQLoginSubIDV.selectImage");
    btomL_ = jqLabel("不再显示此界面", labelFont);
    btomL_->setUserInteractionEnabled(false);
    btomL_->setAccessId("JQLoginSubIDV.btomL");
    selectBtn_->addSubview(selectImage_);
    selectBtn_->addSubview(btomL_);
    addSubview(selectBtn_);
}

host::ui::Button* JQLoginSubIDV::nameButton(size_t index) const
{
    return index < nameButtons_.size() ? nameButtons_[index].get() : nullptr;
}

void JQLoginSubIDV::subIdClick(host::ui::Button& button)
{
    // Tapping the chosen button again changes no border but still sets the index.
    if (&button != beforClickBtn_) {
        if (beforClickBtn_)
            beforClickBtn_->setBorder(2, kOtherBorder);
        beforClickBtn_ = &button;
        button.setBorder(2, kChosenBorder);
    }
    // The tag was kNameTagBase plus the index, so this gives back the index into subIDDagta_.
    selectIndex_ = button.tag() - kNameTagBase;
}

void JQLoginSubIDV::changeSelectimage()
{
    isSelect_ = !isSelect_;
    selectImage_->setImage(
        JQResourceHandle::imageAt(isSelect_ ? "User/Common/checkboxselect.png" : "User/Common/checkboxnormal.png"));
}

void JQLoginSubIDV::scrollViewDidEndDecelerating(host::ui::ScrollView& scrollView)
{
    const float width = scrollView.frame().width();
    // Guards the division while the scroll view has no width. Example: a width of 300 and an
    // offset of 610 give page 2.
    if (width > 0)
        scrollPage_->setCurrentPage(static_cast<int>(std::floor(std::fabs(scrollView.contentOffset().x) / width)));
}

void JQLoginSubIDV::layoutSubviews()
{
    maskBottomCorners();
    const Metrics& m = metrics();
    const float w = frame().width(), h = frame().height(), l = w - m.contentInset;

    const float fontSize = titleL_->font().size;
    const float t = JQFoundation::measureSinglelineStringWidth(titleL_->text(), fontSize);
    // The title is sized to its own single-line width; the tick row below reuses t and r.
    const float r = JQFoundation::measureMutilineStringHeight(titleL_->text(), fontSize, t);
    titleL_->setFrame(Rect(m.left, m.titleTop, t, r));

    const Rect scroll(m.left, titleL_->frame().maxY() + m.titleGap, l, m.scrollHeight);
    scrollSubId_->setFrame(scroll);
    // No names, no pages.
    const int perPage = 2 * m.columns;
    // Rounds up: with 2 columns a page holds 4 names, so 5 names give (5 - 1) / 4 + 1 = 2 pages.
    const int pages = subIDDagta_.empty() ? 0 : (static_cast<int>(subIDDagta_.size()) - 1) / perPage + 1;
    scrollSubId_->setContentSize({pages * l, m.scrollHeight});
    layoutNameButtons(m, l);

    scrollPage_->setNumberOfPages(pages);
    scrollPage_->setFrame(Rect((w - l) / 2, scroll.maxY() + m.dotsGap, l, m.dotSize));

    clickBtn_->setFrame(Rect(m.left, h - m.confirmHeight - m.confirmMargin, l, m.confirmHeight));
    // The tick row is sized from the title's measures: an r-square box, then its label 6 further
    // on.
    selectBtn_->setFrame(Rect(m.left, clickBtn_->frame().maxY() + m.tickGap, t + r, r));
    selectImage_->setFrame(Rect(0, 0, r, r));
    btomL_->setFrame(Rect(r + 6, 0, t - r, r));
}

void JQLoginSubIDV::layoutNameButtons(const Metrics& m, float contentWidth)
{
    const float buttonWidth = (contentWidth - m.buttonInset) / m.columns;
    const size_t perPage = 2 * static_cast<size_t>(m.columns);
    for (size_t i = 0; i < nameButtons_.size(); ++i) {
        // Fills a page row by row. With 3 columns, index 7 lands on page 1 (7 / 6), column 1 (7 %
        // 3) and row 0 ((7 / 3) % 2); each page sits one content width further right.
        const size_t page = i / perPage, column = i % m.columns, row = (i / m.columns) % 2;
        nameButtons_[i]->setFrame(Rect(page * contentWidth + m.firstX + (m.gapX + buttonWidth) * column,
                                       (m.gapY + m.buttonHeight) * row, buttonWidth, m.buttonHeight));
        // Titles are refitted from the full names on every pass, so a wider layout shows more of a
        // name again; 25 of the button's width is kept clear.
        nameButtons_[i]->setTitle(fittedName(subIDDagta_[i], nameFontSize(), buttonWidth - 25));
    }
}
