// The item list views: items lined up with gaps and gravity, selection by touch, and the
// recycling list that loads its items from a layout file and hands them to Lua row by row.
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/CCArray.h"
#include "extensions/gui/UIListViewEx.h"
#include "extensions/gui/UIListViewExTwo.h"
#include "tests/guilayout/layout_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

UIWidget* item(float width, float height)
{
    UILayout* layout = UILayout::create();
    layout->setSize(CCSize(width, height));
    return layout;
}

// Records the selected index (times ten) plus the event of each selection call.
class SelectionRecorder : public CCObject
{
  public:
    void onSelected(CCObject* sender, int event)
    {
        calls.push_back(static_cast<UIListViewEx*>(sender)->getCurSelectedIndex() * 10 + event);
    }
    std::vector<int> calls;
};

class ListViewEx : public guilayout::LayoutTest
{
  protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        list = UIListViewEx::create();
        list->setSize(CCSize(100, 100));
    }
    UIListViewEx* list = nullptr;
};

TEST_F(ListViewEx, ItemsLineUpWithAGapAfterTheFirst)
{
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    EXPECT_EQ(list->getItems()->count(), 0u);
    list->setItemModel(item(60, 30));
    list->pushBackDefaultItem();
    list->pushBackCustomItem(item(80, 50));
    list->insertDefaultItem(1);
    list->insertCustomItem(item(1, 1), 7); // past the end: refused
    list->insertCustomItem(item(1, 1), -1);
    ASSERT_EQ(list->getItems()->count(), 3u);
    list->setItemsMargin(10);
    list->doLayout();
    EXPECT_EQ(list->getInnerContainerSize().height, 30 + 30 + 50 + 2 * 10);
    UILayout* inner = list->getInnerContainer();
    EXPECT_EQ(list->getItem(0)->getTopInParent(), inner->getSize().height);
    EXPECT_EQ(list->getItem(1)->getTopInParent(), list->getItem(0)->getBottomInParent() - 10);
    EXPECT_EQ(list->getItem(2)->getTopInParent(), list->getItem(1)->getBottomInParent() - 10);
    // Centred across the list by default.
    EXPECT_EQ(list->getItem(0)->getLeftInParent(), 20);
    list->setGravity(LISTVIEW_GRAVITY_RIGHT);
    list->doLayout();
    EXPECT_EQ(list->getItem(2)->getLeftInParent(), 20);
    EXPECT_EQ(list->getItem(0)->getLeftInParent(), 40);

    EXPECT_EQ(list->getItem(-1), nullptr);
    EXPECT_EQ(list->getItem(3), nullptr);
    list->removeItem(3);
    list->removeItem(-1);
    EXPECT_EQ(list->getItems()->count(), 3u);
    UIWidget* last = list->getItem(2);
    EXPECT_EQ(list->getIndex(last), 2);
    list->removeLastItem();
    EXPECT_EQ(list->getIndex(last), -1);
    EXPECT_EQ(list->getIndex(nullptr), -1);
    EXPECT_EQ(list->getChildren()->count(), 2u);
}

TEST_F(ListViewEx, ShortContentFillsTheViewAndTheDirectionStaysOnOneAxis)
{
    list->pushBackCustomItem(item(10, 10));
    list->refreshView();
    EXPECT_EQ(list->getInnerContainerSize().height, 100);
    list->setDirection(SCROLLVIEW_DIR_BOTH);
    EXPECT_EQ(list->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    list->setDirection(SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_EQ(list->getDirection(), SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_EQ(list->getLayoutType(), LAYOUT_LINEAR_HORIZONTAL);
}

TEST_F(ListViewEx, ATouchSelectsTheItemItLandsOnAtPressAndRelease)
{
    for (int i = 0; i < 3; ++i) {
        UIWidget* row = item(100, 40);
        UIWidget* button = UIWidget::create();
        button->ignoreContentAdaptWithSize(false);
        button->setSize(CCSize(100, 40));
        button->setAnchorPoint(CCPoint(0, 0));
        button->setTouchEnabled(true);
        row->addChild(button);
        list->pushBackCustomItem(row);
    }
    list->refreshView();
    list->doLayout();
    SelectionRecorder recorder;
    list->addEventListenerListViewEx(&recorder, static_cast<SEL_ListViewExEvent>(&SelectionRecorder::onSelected));
    layer->addWidget(list);
    // Rows from the top: row 0 covers 60..100, row 1 20..60.
    gui::tapAt(50, 40);
    EXPECT_EQ(recorder.calls, (std::vector<int>{10, 10}));
    gui::tapAt(50, 90);
    EXPECT_EQ(recorder.calls, (std::vector<int>{10, 10, 0, 0}));
    list->addEventListenerListViewEx(nullptr, nullptr);
}

class ListViewExTwo : public guilayout::LayoutTest
{
  protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        rowFile = layoutFile("row.json", R"({"designWidth":100,"designHeight":40,"widgetTree":{
            "classname":"Panel","options":{"width":100,"height":40}}})");
        list = UIListViewExTwo::create();
        list->setSize(CCSize(100, 100));
        ASSERT_EQ(run("calls = {}"), "");
        list->setListExTwoListener(luaHandler(
            "function(l, e, i, item) calls[#calls + 1] = e .. ':' .. i; assert(tolua.type(l) == 'UIListViewExTwo' "
            "and tolua.type(item) == 'UIWidget') end"));
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            list->update(1.0f / 60);
    }

    std::string rowFile;
    UIListViewExTwo* list = nullptr;
};

TEST_F(ListViewExTwo, EnteringCreatesTheInitialItemsEvenWithoutRows)
{
    list->setItemModel(rowFile.c_str());
    EXPECT_EQ(list->getItemSize().height, 40);
    layer->addWidget(list);
    EXPECT_EQ(calls(), "0:0 1:0 0:1 1:1 0:2 1:2");
    EXPECT_EQ(list->getLiveItemCount(), 3u);
    // Then one more per frame up to the view's rows plus two.
    frames(3);
    EXPECT_EQ(list->getLiveItemCount(), 4u);
    EXPECT_EQ(calls(), "0:0 1:0 0:1 1:1 0:2 1:2 0:3 1:3");
}

TEST_F(ListViewExTwo, ScrollingRecyclesItemsForTheRowsShown)
{
    list->setItemModel(rowFile.c_str());
    list->setCount(100);
    layer->addWidget(list);
    frames(2);
    ASSERT_EQ(list->getLiveItemCount(), 4u);
    UIWidget* first = list->getItem(0);
    EXPECT_EQ(first->getTopInParent(), list->getInnerContainerSize().height);
    ASSERT_EQ(run("calls = {}"), "");

    // One row on: the first item goes to the back and shows row 4.
    list->getInnerContainer()->setPosition(CCPoint(0, list->getInnerContainer()->getPosition().y + 41));
    frames(1);
    EXPECT_EQ(list->getFirstIndex(), 1);
    EXPECT_EQ(calls(), "0:4");
    EXPECT_EQ(list->getItem(4), first);
    EXPECT_EQ(list->getItem(0), nullptr);

    // More rows than live items in one frame: every item gets its new row.
    ASSERT_EQ(run("calls = {}"), "");
    list->jumpToPercentVertical(50);
    frames(1);
    EXPECT_EQ(list->getFirstIndex(), 48);
    EXPECT_EQ(calls(), "0:51 0:50 0:49 0:48");
    EXPECT_EQ(list->getItem(48)->getTopInParent(), list->getInnerContainerSize().height - 48 * 40);
    EXPECT_EQ(list->getItem(47), nullptr);
    EXPECT_EQ(list->getItem(52), nullptr);

    // And back.
    ASSERT_EQ(run("calls = {}"), "");
    list->jumpToTop();
    frames(1);
    EXPECT_EQ(calls(), "0:0 0:1 0:2 0:3");
    list->updateIndex(2);
    list->updateIndex(9);
    EXPECT_EQ(calls(), "0:0 0:1 0:2 0:3 0:2");
}

TEST_F(ListViewExTwo, ItemFilesThatGiveNothingOrNoHeightStopTheGrowth)
{
    // A missing file: tried when set and once more, then left alone.
    list->setItemModel((dir + "/missing.json").c_str());
    layer->addWidget(list);
    testing::internal::CaptureStderr();
    frames(10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(list->getLiveItemCount(), 0u);

    // Items without height: as many as the initial number, then no more.
    UIListViewExTwo* flat = UIListViewExTwo::create();
    flat->setSize(CCSize(100, 100));
    flat->setItemModel(layoutFile("flat.json", R"({"widgetTree":{"classname":"Panel"}})").c_str());
    layer->addWidget(flat);
    for (int i = 0; i < 10; ++i)
        flat->update(1.0f / 60);
    EXPECT_EQ(flat->getLiveItemCount(), 3u);
}

// A script's count may be any int: the horizontal list sizes its content from it every
// frame, and the smallest count must not wrap round to a huge content width.
TEST_F(ListViewExTwo, ANegativeCountLeavesNoContentBeyondTheView)
{
    list->setDirection(SCROLLVIEW_DIR_HORIZONTAL);
    list->setItemModel(rowFile.c_str());
    list->setItemsMargin(250);
    list->setCount(std::numeric_limits<int>::min());
    layer->addWidget(list);
    frames(2);
    EXPECT_EQ(list->getInnerContainerSize().width, 100);
}

TEST_F(ListViewExTwo, AReplacedListenerIsReleased)
{
    const int before = gui::storedFunctionCount(L);
    list->setListExTwoListener(luaHandler("function() end"));
    EXPECT_EQ(gui::storedFunctionCount(L), before);
}

} // namespace
