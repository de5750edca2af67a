// The scroll view (drag threshold in inches, touch claiming, coasting, bounce, zoom limits)
// and the table view (offsets, recycling, fill order, update / insert / remove, cell touches),
// driven touch by touch and frame by frame.
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCCommon.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLayerColor.h"
#include "extensions/gui/CCTableView.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Takes a member pointer to one touch phase and delivers a single touch with the given id,
// flipping y as `touchCancelled` does, so tests can move several fingers independently.
void deliver(void (CCEGLViewProtocol::*phase)(int, const int64_t[], const float[], const float[]), int64_t id, float x,
             float y)
{
    const float sx = x;
    const float sy = luascene::kSurfaceHeight - luascene::kLetterbox - y;
    (CCEGLView::sharedOpenGLView()->*phase)(1, &id, &sx, &sy);
}
void down(int64_t id, float x, float y)
{
    deliver(&CCEGLViewProtocol::deliverTouchesBegan, id, x, y);
}
void move(int64_t id, float x, float y)
{
    deliver(&CCEGLViewProtocol::deliverTouchesMoved, id, x, y);
}
void up(int64_t id, float x, float y)
{
    deliver(&CCEGLViewProtocol::deliverTouchesEnded, id, x, y);
}
void cancel(int64_t id, float x, float y)
{
    deliver(&CCEGLViewProtocol::deliverTouchesCancelled, id, x, y);
}

// Points a finger must travel before a drag scrolls: 7/160 inch at the screen's density.
float threshold()
{
    // At 320 dpi this is 7 / 160 × 320 = 14 points.
    return 7.0f / 160.0f * static_cast<float>(CCDeviceInfo::screenDPI());
}

class ScrollView : public controls::ControlTest
{
  protected:
    // A 300 x 300 vertical view at (100, 100) over a 300 x 1000 container.
    CCScrollView* view(bool vertical = true)
    {
        // The 1000-high container in a 300-high window gives vertical offsets from −700 to 0 when
        // clamped.
        CCScrollView* made = CCScrollView::create(CCSize(300, 300));
        made->setContentSize(CCSize(300, 1000));
        // Only the vertical case sets a direction; the zoom test uses the view's default.
        if (vertical)
            made->setDirection(kCCScrollViewDirectionVertical);
        put(made, 100, 100);
        return made;
    }
};

TEST_F(ScrollView, DragScrollsOnlyPastTheThresholdAndTheCrossingStepMovesNothing)
{
    CCScrollView* scroll = view();
    const float t = threshold();
    // The steps below sit 0.1 either side of the threshold, which only makes sense when the
    // threshold is well above that.
    ASSERT_GT(t, 0.5f);
    down(1, 250, 200);
    // Still short of the threshold: the touch counts as not moved.
    move(1, 250, 200 + t - 0.1f);
    EXPECT_FALSE(scroll->isTouchMoved());
    EXPECT_EQ(scroll->getContentOffset().y, 0);
    // Crossing the threshold marks the touch as moved, but this step itself scrolls nothing.
    move(1, 250, 200 + t + 0.1f);
    EXPECT_TRUE(scroll->isTouchMoved());
    EXPECT_EQ(scroll->getContentOffset().y, 0);
    // From 200 + t + 0.1 to 200 + t + 20.1 the finger rises exactly 20, and that becomes the
    // offset.
    move(1, 270, 200 + t + 20.1f); // vertical: the sideways part is dropped
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 20);
    EXPECT_EQ(scroll->getContentOffset().x, 0);
    // The second finger lands in the window but is not claimed.
    down(2, 250, 250); // a drag that has moved takes no new finger
    EXPECT_EQ(scroll->touchCount(), 1u);
    // Lifting the first finger leaves no touch held when the test ends.
    up(1, 270, 200 + t + 20.1f);
}

TEST_F(ScrollView, AContainerThatWouldMakeALoopIsRefused)
{
    CCScrollView* outer = view();
    CCScrollView* inner = CCScrollView::create(CCSize(100, 100));
    // The inner view sits in the outer one's container. It is then offered itself and its ancestor
    // as containers, and both are refused.
    outer->getContainer()->addChild(inner);
    CCNode* container = inner->getContainer();
    inner->setContainer(inner);
    inner->setContainer(outer);
    EXPECT_EQ(inner->getContainer(), container);
    EXPECT_FLOAT_EQ(outer->getContentSize().height, 1000); // answers, no endless lookup
}

TEST_F(ScrollView, AContainerTakenOffTheViewStaysUsable)
{
    CCScrollView* scroll = view();
    // The container is moved, taken off the view, and the autorelease pool is cleared. The view
    // still answers from the container it holds: offset −40 and height 1000.
    scroll->getContainer()->setPosition(CCPoint(0, -40));
    scroll->removeAllChildrenWithCleanup(true);
    CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, -40);
    EXPECT_FLOAT_EQ(scroll->getContentSize().height, 1000);
}

TEST_F(ScrollView, ClaimsUpToThreeTouchesInsideTheWindow)
{
    CCScrollView* scroll = view();
    // (50, 50) lies below the window, which spans 100..400.
    down(9, 50, 50); // outside the window
    EXPECT_EQ(scroll->touchCount(), 0u);
    // The four fingers land at x 160..190, all inside the window; only the first three are
    // claimed.
    for (int id = 1; id <= 4; ++id)
        down(id, 150 + id * 10, 200);
    EXPECT_EQ(scroll->touchCount(), 3u);
    EXPECT_FALSE(scroll->isDragging()); // two fingers or more: no drag
    for (int id = 1; id <= 4; ++id)
        up(id, 150 + id * 10, 200);
    EXPECT_EQ(scroll->touchCount(), 0u);
}

TEST_F(ScrollView, ReleasedDragCoastsAndACancelledOneDoesNot)
{
    CCScrollView* scroll = view();
    const float t = threshold();
    // The first move crosses the threshold without scrolling; the second moves 30 points.
    auto drag = [&](int64_t id) {
        down(id, 250, 120);
        move(id, 250, 120 + t + 1);
        move(id, 250, 150 + t + 1); // 30 points a step
    };
    drag(1);
    const float afterDrag = scroll->getContentOffset().y;
    // A cancel ends the drag with no coast, so five frames later the offset is unchanged.
    cancel(1, 250, 150 + t + 1);
    EXPECT_FALSE(scroll->isDragging());
    for (int i = 0; i < 5; ++i)
        controls::advance(1 / 60.f);
    EXPECT_EQ(scroll->getContentOffset().y, afterDrag);

    // From −500 the drag brings the offset to −470, and a coast keeps it rising beyond −440 within
    // three frames.
    scroll->setContentOffset(CCPoint(0, -500));
    drag(2);
    up(2, 250, 150 + t + 1);
    for (int i = 0; i < 3; ++i)
        controls::advance(1 / 60.f);
    EXPECT_GT(scroll->getContentOffset().y, -440); // coasting on at the last step's speed
    for (int i = 0; i < 200; ++i)
        controls::advance(1 / 60.f);
    const float rest = scroll->getContentOffset().y;
    EXPECT_GT(rest, -440);
    // 0 is the top limit for this view.
    EXPECT_LE(rest, 0); // settled inside the limits
}

TEST_F(ScrollView, BounceableViewSpringsBackAndAStiffOneIsClamped)
{
    CCScrollView* scroll = view();
    // The offset goes to 50 past the top, then a 20-point drag and release coast further. Within
    // 30 frames, half a second, the view springs back to 0.
    scroll->setContentOffset(CCPoint(0, 50)); // past the top: allowed while bounceable
    EXPECT_EQ(scroll->getContentOffset().y, 50);
    const float t = threshold();
    down(1, 250, 120);
    move(1, 250, 120 + t + 1);
    move(1, 250, 140 + t + 1);
    up(1, 250, 140 + t + 1);
    for (int i = 0; i < 30; ++i)
        controls::advance(1 / 60.f);
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, 0); // back within 0.15 s of the coast's end

    scroll->setBounceable(false);
    scroll->setContentOffset(CCPoint(0, 50));
    // Without bounce the offset is clamped: 50 becomes 0, and −900 becomes −700, which is 300 −
    // 1000.
    EXPECT_EQ(scroll->getContentOffset().y, 0);
    scroll->setContentOffset(CCPoint(0, -900));
    EXPECT_EQ(scroll->getContentOffset().y, -700);
}

TEST_F(ScrollView, ZoomStaysWithinItsLimitsAndPinchesOfNoLengthDoNothing)
{
    CCScrollView* scroll = view(false);
    // With the default limits of 1 and 1, a scale of 3 clamps to 1; after the limits are widened
    // it clamps to the maximum of 2.
    scroll->setZoomScale(3);
    EXPECT_EQ(scroll->getZoomScale(), 1); // default limits (1, 1)
    scroll->setMinScale(0.5f);
    scroll->setMaxScale(2);
    scroll->setZoomScale(3);
    EXPECT_EQ(scroll->getZoomScale(), 2);
    scroll->setZoomScale(1);

    down(1, 200, 200);
    // Both fingers start on one point, so the starting distance is zero and the pinch has no ratio
    // to apply.
    down(2, 200, 200); // both fingers on one point
    move(2, 260, 200);
    EXPECT_EQ(scroll->getZoomScale(), 1);
    up(1, 200, 200);
    up(2, 260, 200);

    down(1, 200, 200);
    // The distance grows from 40 to 80, a ratio of 2, which takes scale 1 to 2, just within the
    // maximum.
    down(2, 240, 200);
    move(2, 280, 200); // twice as far apart
    EXPECT_FLOAT_EQ(scroll->getZoomScale(), 2);
    up(1, 200, 200);
    up(2, 280, 200);

    CCNode* container = scroll->getContainer();
    // A null container is refused and the old one kept.
    scroll->setContainer(nullptr);
    EXPECT_EQ(scroll->getContainer(), container);
}

TEST_F(ScrollView, HandlersAreReleasedOnReplaceUnregisterAndDestruction)
{
    const int before = gui::storedFunctionCount(L);
    // Made with no data source and retained, so only the `release` below ends its life.
    CCTableView* table = CCTableView::create(nullptr, CCSize(100, 100));
    table->retain();
    for (int type = kTableViewScroll; type <= kNumberOfCellsInTableView; ++type)
        table->registerScriptHandler(luaHandler(), type);
    table->registerScriptHandler(luaHandler(), kTableCellTouched);
    EXPECT_EQ(gui::storedFunctionCount(L), before + 9);
    // Unregistering frees that stored function at once and leaves the id at 0.
    table->unregisterScriptHandler(kTableViewZoom);
    EXPECT_EQ(table->getScriptHandler(kTableViewZoom), 0);
    EXPECT_EQ(gui::storedFunctionCount(L), before + 8);
    // Release, then draining the pools, destroys the table, and every remaining stored function
    // goes with it.
    table->release();
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before);
}

// ---------------------------------------------------------------- table view

// Cells of one size; cells come from the free queue first. Logs its delegate calls.
class Source : public CCTableViewDataSource, public CCTableViewDelegate
{
  public:
    // The number of cells the table is told about.
    unsigned int count = 0;
    // The size given for every index.
    CCSize size{300, 50};
    // `made` counts cells newly created; `sizesAsked` and `cellsAsked` count calls from the table.
    int made = 0, sizesAsked = 0, cellsAsked = 0;
    // When false, `cellForIndex` skips the queue, so freed cells stay queued where a test can
    // dequeue them.
    bool reuse = true;
    // Space-separated delegate calls, each a call name followed by the cell index, for example
    // "high0 unhigh0".
    std::string log;

    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override
    {
        ++sizesAsked;
        return size;
    }
    CCTableViewCell* cellForIndex(CCTableView* table, unsigned int) override
    {
        ++cellsAsked;
        if (CCTableViewCell* cell = reuse ? table->dequeueCell() : nullptr)
            return cell;
        ++made;
        return CCTableViewCell::create();
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return count; }
    void scrollViewDidScroll(CCScrollView*) override {}
    void scrollViewDidZoom(CCScrollView*) override {}
    void tableCellTouched(CCTableView*, CCTableViewCell* cell) override { note("touched", cell); }
    void tableCellHighLight(CCTableView*, CCTableViewCell* cell) override { note("high", cell); }
    void tableCellUnhighLight(CCTableView*, CCTableViewCell* cell) override { note("unhigh", cell); }

  private:
    void note(const char* what, CCTableViewCell* cell)
    {
        // Puts a space between entries only once the log has some text.
        log += std::string(log.empty() ? "" : " ") + what + std::to_string(cell->getIdx());
    }
};

class TableView : public controls::ControlTest
{
  protected:
    // A 300 x 300 table at (100, 100).
    CCTableView* table(Source& source, CCTableViewVerticalFillOrder order = kCCTableViewFillTopDown)
    {
        // The delegate and fill order are set before `reloadData`, so the first layout already
        // uses them.
        CCTableView* made = CCTableView::create(&source, CCSize(300, 300));
        made->setDelegate(&source);
        made->setVerticalFillOrder(order);
        made->reloadData();
        put(made, 100, 100);
        return made;
    }
};

TEST_F(TableView, EmptySourceAsksForNoCell)
{
    Source source;
    CCTableView* empty = table(source);
    // With no cells the container has no size, and neither size nor cell is ever asked for.
    EXPECT_EQ(empty->getContainer()->getContentSize().width, 0);
    EXPECT_EQ(empty->getContainer()->getContentSize().height, 0);
    EXPECT_EQ(source.cellsAsked + source.sizesAsked, 0);
    empty->scrollViewDidScroll(empty);
    // With a count of zero, both 0 and the invalid index are out of range.
    for (unsigned int idx : {0u, CC_INVALID_INDEX}) {
        empty->updateCellAtIndex(idx);
        empty->insertCellAtIndex(idx);
        empty->removeCellAtIndex(idx);
    }
    EXPECT_EQ(source.cellsAsked, 0);
}

TEST_F(TableView, FillsTheViewAndRecyclesScrolledOutCells)
{
    Source source;
    source.count = 100;
    CCTableView* list = table(source);
    // 100 cells of 50 points give 5000.
    EXPECT_EQ(list->getContainer()->getContentSize().height, 5000);
    ASSERT_TRUE(list->cellAtIndex(0)); // top-down: cell 0 at the top of the content, in view
    // Top-down, cell i spans 5000 − 50(i + 1) upward, so cell 0 sits at 4950.
    EXPECT_EQ(list->cellAtIndex(0)->positionRef().y, 4950);
    EXPECT_FALSE(list->cellAtIndex(7));
    // A 300-point window over 50-point cells shows cells 0..5.
    EXPECT_EQ(list->usedCellCount(), 6u);

    // The window moves from content 4700..5000 to 4575..4875. Cell 1 (4900..4950) drops out and
    // cell 8 (4550..4600) comes in.
    list->setContentOffset(CCPoint(0, list->getContentOffset().y + 125)); // two and a half cells up
    EXPECT_FALSE(list->cellAtIndex(1));
    EXPECT_TRUE(list->cellAtIndex(8));
    const int made = source.made;
    // 91 more steps of 50 bring the window to content 25..325, which includes cell 99 at 0..50.
    for (int step = 0; step < 91; ++step)
        list->setContentOffset(CCPoint(0, list->getContentOffset().y + 50));
    EXPECT_EQ(source.made, made); // every later cell came from the free queue
    EXPECT_TRUE(list->cellAtIndex(99));

    // Nothing changes for the invalid index or the count.
    const int asked = source.cellsAsked;
    // 100 equals the count, one past the last cell.
    for (unsigned int idx : {100u, CC_INVALID_INDEX}) {
        list->updateCellAtIndex(idx);
        list->insertCellAtIndex(idx);
        list->removeCellAtIndex(idx);
    }
    EXPECT_EQ(source.cellsAsked, asked);
}

TEST_F(TableView, DequeueOffersAScrolledOutCellFirst)
{
    Source source;
    source.count = 20;
    CCTableView* list = table(source);
    // Nothing has been freed yet, so the queue is empty.
    EXPECT_FALSE(list->dequeueCell());
    CCTableViewCell* first = list->cellAtIndex(0);
    CCTableViewCell* second = list->cellAtIndex(1);
    source.reuse = false; // the freed cells stay queued
    // Scrolling 125 up frees cells 0 and 1 in that order, and each freed cell gets the invalid
    // index.
    list->setContentOffset(CCPoint(0, list->getContentOffset().y + 125));
    EXPECT_EQ(list->dequeueCell(), first);
    EXPECT_EQ(first->getIdx(), CC_INVALID_INDEX);
    EXPECT_EQ(list->dequeueCell(), second);
    EXPECT_FALSE(list->dequeueCell());
}

// The cells in use are kept in index order; each cell shown finds its place by a search, so a
// tall view of short cells reads a few indexes per cell, not every cell already shown.
TEST_F(TableView, ShowingManyCellsReadsAFewIndexesPerCell)
{
    // Each `getObjectID` call is counted as one read of a cell in use.
    struct CountingCell : CCTableViewCell
    {
        explicit CountingCell(int& reads) : reads(reads) {}
        unsigned int getObjectID() override
        {
            ++reads;
            return CCTableViewCell::getObjectID();
        }
        int& reads;
    };
    struct CountingSource : Source
    {
        int reads = 0;
        CCTableViewCell* cellForIndex(CCTableView*, unsigned int) override
        {
            ++cellsAsked;
            // Does what `create` does, but with the counting subclass.
            auto* cell = new CountingCell(reads);
            cell->init();
            cell->autorelease();
            return cell;
        }
    };
    CountingSource source;
    source.count = 5000;
    // 5000 one-point cells in a 4000-point window; the cells touching either edge make 4001 in
    // use.
    source.size = CCSize(300, 1);
    CCTableView* tall = CCTableView::create(&source, CCSize(300, 4000));
    tall->reloadData();
    ASSERT_EQ(tall->usedCellCount(), 4001u);
    // 4001 is below 65536, so a search needs at most 16 reads per cell.
    EXPECT_LT(source.reads, source.cellsAsked * 16); // 16 halvings find a place among 65536 cells
}

TEST_F(TableView, FillOrderChangeReloadsAndRemovingRenumbersFollowers)
{
    Source source;
    source.count = 10;
    CCTableView* list = table(source, kCCTableViewFillBottomUp);
    // Bottom-up, the first view shows the top of the content, where the last cells sit.
    ASSERT_TRUE(list->cellAtIndex(0) == nullptr); // bottom-up starts at the top: the last cells
    ASSERT_TRUE(list->cellAtIndex(9));
    // Bottom-up, cell i sits at 50 × i, so cell 9 is at 450.
    EXPECT_EQ(list->cellAtIndex(9)->positionRef().y, 450);

    list->setVerticalFillOrder(kCCTableViewFillTopDown);
    ASSERT_TRUE(list->cellAtIndex(0));
    // Switching to top-down reloads, putting cell 0 at 500 − 50 = 450.
    EXPECT_EQ(list->cellAtIndex(0)->positionRef().y, 450);

    CCTableViewCell* third = list->cellAtIndex(3);
    // The count drops before the removal so the table lays out nine cells.
    source.count = 9;
    list->removeCellAtIndex(2);
    EXPECT_EQ(third->getIdx(), 2u);
    EXPECT_EQ(third->positionRef().y, 400 - 50 * 2 + 50); // placed as cell 2 of nine
}

TEST_F(TableView, TapReportsTheCellAndADragOnlyUnhighlights)
{
    Source source;
    source.count = 10;
    table(source);
    // Top-down: cell 0 spans the top 50 points of the window (350..400).
    gui::tapAt(200, 380);
    // A tap highlights, unhighlights, then reports the touch, all for cell 0.
    EXPECT_EQ(source.log, "high0 unhigh0 touched0");

    source.log.clear();
    down(1, 200, 380);
    // Moving past the threshold turns the touch into a drag, so the cell is only unhighlighted and
    // no touch is reported.
    move(1, 200, 380 - threshold() - 1);
    up(1, 200, 380 - threshold() - 1);
    EXPECT_EQ(source.log, "high0 unhigh0");
}

} // namespace
