// The page view: pages placed side by side, drags snapping to the current, next or previous
// page after a sixth of the width, a Lua call after every snap, and a child's press given up to
// a sideways drag.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "extensions/gui/UIPageView.h"
#include "tests/guilayout/layout_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class PageView : public guilayout::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        pager = UIPageView::create();
        pager->setSize(CCSize(300, 200));
        for (int i = 0; i < 3; ++i) pager->addPage(UILayout::create());
        ASSERT_EQ(run("turns = {}"), "");
        pager->addEventListenerPageView(
            luaHandler("function(p, e) turns[#turns + 1] = tolua.type(p) .. ':' .. e end"));
    }
    // Drags the pages by dx and lets go, then runs the snap to its end.
    void dragBy(float dx) {
        pager->handlePress(CCPoint(150, 100));
        pager->handleMove(CCPoint(150 + dx, 100));
        pager->handleRelease(CCPoint(150 + dx, 100));
        settle();
    }
    void settle() {
        for (int i = 0; i < 30; ++i) pager->update(1.0f / 60);
    }
    float pageX(int index) { return pager->getPage(index)->getPosition().x; }
    std::string turns() { return eval("table.concat(turns, ' ')"); }

    UIPageView* pager = nullptr;
};

TEST_F(PageView, PagesSitSideBySideAtThePagersSize) {
    EXPECT_EQ(pager->getPages()->count(), 3u);
    EXPECT_EQ(pageX(1), 300);
    EXPECT_EQ(pageX(2), 600);
    EXPECT_EQ(pager->getPage(2)->getSize().height, 200);
    EXPECT_EQ(pager->getPage(3), nullptr);
    EXPECT_EQ(pager->getPage(-1), nullptr);
    // A plain widget, a page already there, null, the view itself, a layout holding the view
    // and one with a parent of its own are refused (inserted too): none becomes a page.
    pager->addPage(nullptr);
    pager->addPage(pager->getPage(0));
    pager->addWidgetToPage(UIWidget::create(), 5, false);
    UILayout* holder = UILayout::create();
    holder->addChild(pager);
    UILayout* adopted = UILayout::create();
    holder->addChild(adopted);
    for (UILayout* refused : {static_cast<UILayout*>(pager), holder, adopted}) {
        pager->addPage(refused);
        pager->insertPage(refused, 0);
    }
    holder->removeChild(pager);
    EXPECT_EQ(pager->getPages()->count(), 3u);
    EXPECT_EQ(pager->getChildren()->count(), 3u);
    // Inserting at or past the end appends; inside, later pages move right.
    UILayout* inserted = UILayout::create();
    pager->insertPage(inserted, 1);
    EXPECT_EQ(pager->getPage(1), inserted);
    EXPECT_EQ(pageX(1), 300);
    EXPECT_EQ(pageX(3), 900);
    pager->insertPage(UILayout::create(), 99);
    EXPECT_EQ(pageX(4), 1200);
    pager->addWidgetToPage(UIWidget::create(), 7, true);
    EXPECT_EQ(pager->getPages()->count(), 6u);
}

TEST_F(PageView, AReleaseTurnsThePageOnlyPastASixthOfTheWidth) {
    dragBy(-49);
    EXPECT_EQ(pager->getCurPageIndex(), 0);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    EXPECT_EQ(turns(), "UIPageView:0");
    dragBy(-51);
    EXPECT_EQ(pager->getCurPageIndex(), 1);
    EXPECT_FLOAT_EQ(pageX(1), 0);
    EXPECT_FLOAT_EQ(pageX(0), -300);
    EXPECT_EQ(turns(), "UIPageView:0 UIPageView:0");
    dragBy(60);
    EXPECT_EQ(pager->getCurPageIndex(), 0);
    // The ends snap back.
    dragBy(80);
    EXPECT_EQ(pager->getCurPageIndex(), 0);
    pager->scrollToPage(2);
    settle();
    dragBy(-200);
    EXPECT_EQ(pager->getCurPageIndex(), 2);
    EXPECT_FLOAT_EQ(pageX(2), 0);
    EXPECT_EQ(turns(), "UIPageView:0 UIPageView:0 UIPageView:0 UIPageView:0 UIPageView:0 UIPageView:0");
}

TEST_F(PageView, ScrollToPageIgnoresIndicesOutOfRange) {
    for (int index : {-1, 3}) {
        pager->scrollToPage(index);
        EXPECT_FALSE(pager->isAutoScrolling()) << index;
    }
    settle();
    EXPECT_EQ(turns(), "");
    EXPECT_EQ(pager->getCurPageIndex(), 0);
}

TEST_F(PageView, RemovingTheCurrentLastPageMovesToTheNewLast) {
    pager->scrollToPage(2);
    settle();
    pager->removePageAtIndex(2);
    EXPECT_EQ(pager->getCurPageIndex(), 1);
    EXPECT_EQ(pageX(1), 0);
    EXPECT_EQ(pageX(0), -300);
    pager->removeAllPages();
    EXPECT_EQ(pager->getPages()->count(), 0u);
    EXPECT_EQ(pager->getCurPageIndex(), 0);
    dragBy(-100);  // nothing to drag or snap
    pager->addPage(UILayout::create());
    EXPECT_EQ(pageX(0), 0);
}

TEST_F(PageView, ASidewaysDragInsideAPageTakesTheChildsPressAway) {
    UIWidget* button = UIWidget::create();
    button->ignoreContentAdaptWithSize(false);
    button->setSize(CCSize(100, 100));
    button->setPosition(CCPoint(150, 100));
    button->setTouchEnabled(true);
    pager->addWidgetToPage(button, 0, false);
    layer->addWidget(pager);

    gui::touchBegan(150, 100);
    ASSERT_TRUE(button->isFocused());
    gui::touchMoved(150, 130);  // vertical travel alone keeps the press
    EXPECT_TRUE(button->isFocused());
    EXPECT_EQ(pageX(0), 0);
    gui::touchMoved(145, 130);
    EXPECT_TRUE(button->isFocused());
    gui::touchMoved(144, 130);
    EXPECT_FALSE(button->isFocused());
    EXPECT_EQ(pageX(0), -6);
    gui::touchEnded(144, 130);
    settle();
    EXPECT_EQ(pageX(0), 0);
    EXPECT_EQ(turns(), "UIPageView:0");
}

}  // namespace
