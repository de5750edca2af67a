// The data-driven list: children moved together by drags and flings, children that pass an
// edge offered for the next row and placed after the last one, and the ends of the data.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCArray.h"
#include "extensions/gui/UIListView.h"
#include "tests/guilayout/layout_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Records "event:row" of each call and answers updates with `success`.
class RowFiller : public CCObject {
public:
    void onEvent(CCObject* sender, int event) {
        auto* list = static_cast<UIListView*>(sender);
        if (!calls.empty()) calls += ' ';
        calls += std::to_string(event) + ":" + std::to_string(list->getUpdateDataIndex());
        list->setUpdateSuccess(success);
    }
    std::string calls;
    bool success = true;
};

class DataListView : public guilayout::LayoutTest {
protected:
    // A 100 x 100 vertical list with `children` rows 40 high, the first at the top.
    UIListView* list(int children, int dataLength) {
        UIListView* made = UIListView::create();
        made->setSize(CCSize(100, 100));
        made->addEventListenerListView(&filler, static_cast<SEL_ListViewEvent>(&RowFiller::onEvent));
        for (int i = 0; i < children; ++i) {
            UILayout* row = UILayout::create();
            row->setSize(CCSize(100, 40));
            row->setPosition(CCPoint(0, 60 - 40.0f * i));
            made->addChild(row);
        }
        made->initChildWithDataLength(dataLength);
        return made;
    }
    static void drag(UIListView* l, float dy, float seconds = 0) {
        l->handlePress(CCPoint(50, 50));
        if (seconds > 0) l->update(seconds);
        l->handleMove(CCPoint(50, 50 + dy));
        l->handleRelease(CCPoint(50, 50 + dy));
    }
    static float y(UIListView* l, unsigned i) {
        return static_cast<UIWidget*>(l->getChildren()->objectAtIndex(i))->getPosition().y;
    }

    RowFiller filler;
};

TEST_F(DataListView, MeasuresItsChildrenAndReportsTheFirstRows) {
    UIListView* l = list(3, 10);
    EXPECT_EQ(l->getChildDistance(), 40);
    EXPECT_EQ(l->getLeadingDistance(), 0);
    EXPECT_EQ(filler.calls, "0:0 0:1 0:2");
    EXPECT_EQ(l->getBegin(), 0);
    EXPECT_EQ(l->getEnd(), 2);
    EXPECT_STREQ(l->getDescription(), "ListView");
}

TEST_F(DataListView, AChildPassingTheTopShowsTheNextRowAtTheBottom) {
    UIListView* l = list(3, 10);
    filler.calls.clear();
    drag(l, 30);
    EXPECT_EQ(y(l, 0), 90);
    EXPECT_EQ(filler.calls, "");
    drag(l, 15);
    EXPECT_EQ(filler.calls, "1:3");
    EXPECT_EQ(l->getBegin(), 1);
    EXPECT_EQ(l->getEnd(), 3);
    EXPECT_EQ(y(l, 1), 65);
    EXPECT_EQ(y(l, 2), 25);
    EXPECT_EQ(y(l, 0), -15);
    // Down again: the bottom child comes back to the top for row 0.
    filler.calls.clear();
    drag(l, -30);
    EXPECT_EQ(filler.calls, "1:0");
    EXPECT_EQ(l->getBegin(), 0);
    EXPECT_EQ(l->getEnd(), 2);
    EXPECT_EQ(y(l, 0), 75);
}

TEST_F(DataListView, ARefusedRowLeavesTheChildWhereItCameFrom) {
    UIListView* l = list(3, 10);
    filler.success = false;
    drag(l, 30);
    drag(l, 15);
    EXPECT_EQ(l->getBegin(), 0);
    EXPECT_EQ(l->getEnd(), 2);
    EXPECT_EQ(l->getUpdateChild(), l->getChildren()->objectAtIndex(0));
}

TEST_F(DataListView, TheEndsOfTheDataStopTheDrag) {
    UIListView* l = list(3, 3);
    drag(l, 30);
    EXPECT_EQ(y(l, 2), 0);  // the last child's bottom on the bottom edge
    drag(l, -60);
    EXPECT_EQ(y(l, 0), 60);  // the first child's top on the top edge
    // One child: no spacing, nothing moves.
    UIListView* single = list(1, 10);
    drag(single, 30);
    EXPECT_EQ(y(single, 0), 60);
}

TEST_F(DataListView, FlingsNeedChildrenAndAPressLongerThanAFrame) {
    UIListView* empty = UIListView::create();
    empty->setSize(CCSize(100, 100));
    drag(empty, 30, 0.1f);
    EXPECT_FALSE(empty->isAutoScrolling());

    UIListView* quick = list(3, 10);
    drag(quick, 20, 0.01f);
    EXPECT_FALSE(quick->isAutoScrolling());

    UIListView* flung = list(3, 10);
    drag(flung, 20, 0.1f);
    ASSERT_TRUE(flung->isAutoScrolling());
    const float before = y(flung, 0);
    flung->update(0.1f);
    // Speed 20 / 0.1 * 0.25 = 50, less 600 * 0.1 = -10: the fling is over without a step.
    EXPECT_FALSE(flung->isAutoScrolling());
    EXPECT_EQ(y(flung, 0), before);
}

}  // namespace
