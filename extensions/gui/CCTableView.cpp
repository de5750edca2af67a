// The table view (see the header).
#include "extensions/gui/CCTableView.h"

#include <algorithm>

#include "engine/base/CCLog.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCTouch.h"

namespace engine {
namespace extension {

namespace {
// The most cells a table holds. A count is whatever a script's handler answers, and every cell
// costs a size question when the positions are taken: a huge count never finished.
constexpr unsigned int kMaxCellCount = 1u << 16;

// The most cells a view of this length shows when no cell is shorter than a point: one per
// point, and a part of one more at each end. Cells without length would all be in view at once.
unsigned int mostCellsInView(float length)
{
    // Zero, negative and NaN lengths all fail this test, so a view with no usable length allows
    // two cells: the parts at each end.
    if (!(length > 0))
        return 2;
    // A length of 100.5 gives 100 + 2 = 102 cells; a length of 65536 or more gives kMaxCellCount.
    return length < static_cast<float>(kMaxCellCount) ? static_cast<unsigned int>(length) + 2 : kMaxCellCount;
}
} // namespace

CCTableView::CCTableView() = default;

CCTableView::~CCTableView()
{
    unregisterAllScriptHandler();
}

CCTableView* CCTableView::create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container)
{
    auto* table = new CCTableView();
    // On failure the table is deleted directly rather than released, and the caller gets null.
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    // The pass stays open across both layout calls, so the count asked for the positions is reused
    // for the content size instead of being asked a second time.
    const DataPass::Scope pass(table->m_dataPass, table);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

bool CCTableView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCScrollView::initWithViewSize(size, container))
        return false;
    m_cellsUsed = static_cast<CCArrayForObjectSorting*>(CCArrayForObjectSorting::create());
    m_cellsFreed = static_cast<CCArrayForObjectSorting*>(CCArrayForObjectSorting::create());
    m_indices.clear();
    m_vordering = kCCTableViewFillBottomUp;
    setDirection(kCCScrollViewDirectionVertical);
    // The table is its own scroll-view delegate, so every scroll reaches scrollViewDidScroll,
    // which recycles and fills in cells.
    CCScrollView::setDelegate(this);
    return true;
}

unsigned int CCTableView::askedCellCount()
{
    const DataPass::Scope pass(m_dataPass, this);
    // The count is cached per pass number; m_cellCountPass starts at 0, which means nothing has
    // been asked yet.
    if (m_cellCountPass != m_dataPass.number()) {
        // Marked first: a layout that the question itself starts finds no cells, instead of
        // asking again from inside the answer.
        m_cellCountPass = m_dataPass.number();
        m_cellCount = 0;
        m_cellCount = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    }
    return m_cellCount;
}

unsigned int CCTableView::cellCount()
{
    // A source answering 100000 gives 65536 here. The positions and the content size use the same
    // bound.
    return std::min(askedCellCount(), kMaxCellCount);
}

unsigned int CCTableView::usedCellCount() const
{
    return m_cellsUsed->count();
}
unsigned int CCTableView::freedCellCount() const
{
    return m_cellsFreed->count();
}

void CCTableView::setVerticalFillOrder(CCTableViewVerticalFillOrder order)
{
    if (m_vordering == order)
        return;
    m_vordering = order;
    // An empty table has nothing to lay out again. Otherwise every shown cell would keep the
    // position it got under the old order.
    if (m_cellsUsed->count() > 0)
        reloadData();
}

void CCTableView::unregisterAllScriptHandler()
{
    // Types 0 through kNumberOfCellsInTableView are all released, including the scroll and zoom
    // types kept by the scroll view.
    for (int type = kTableViewScroll; type <= kNumberOfCellsInTableView; ++type)
        unregisterScriptHandler(type);
}

// ---------------------------------------------------------------- positions

void CCTableView::_updateCellPositions()
{
    const unsigned int asked = askedCellCount();
    if (asked > kMaxCellCount)
        CCLogError("TableView: %u cells shown, not %u (the most a table holds)", kMaxCellCount, asked);
    const unsigned int count = std::min(asked, kMaxCellCount);
    // One entry more than the count holds the total length. Cell heights 40, 60 and 50 give
    // positions 0, 40, 100 and 150.
    m_cellsPositions.resize(static_cast<size_t>(count) + 1);
    if (count == 0)
        return;
    float current = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
        m_cellsPositions[i] = current;
        const CCSize size = m_dataSource->tableCellSizeForIndex(this, i);
        // Only the length along the scroll direction is summed; the cross size of each cell is
        // ignored.
        current += getDirection() == kCCScrollViewDirectionHorizontal ? size.width : size.height;
    }
    m_cellsPositions[count] = current;
}

void CCTableView::_updateContentSize()
{
    const DataPass::Scope pass(m_dataPass, this);
    const unsigned int count = cellCount();
    CCSize size(0, 0);
    // The second test stops a count that grew since the positions were taken from reading past the
    // vector.
    if (count > 0 && m_cellsPositions.size() > count) {
        const float total = m_cellsPositions[count];
        size = getDirection() == kCCScrollViewDirectionHorizontal ? CCSize(total, m_viewSize.height)
                                                                  : CCSize(m_viewSize.width, total);
    }
    setContentSize(size);
    // This runs once after each direction change. It also runs after each reload, because
    // reloadData sets m_oldDirection to None.
    if (m_oldDirection != m_direction) {
        if (m_direction == kCCScrollViewDirectionHorizontal)
            setContentOffset(CCPoint(0, 0));
        else
            setContentOffset(CCPoint(0, minContainerOffset().y));
        m_oldDirection = m_direction;
    }
}

CCPoint CCTableView::__offsetFromIndex(unsigned int index)
{
    // A count that grew since the positions were taken (a script adding rows without a reload)
    // names cells that have no position yet: they wait at the end.
    const float position =
        m_cellsPositions.empty() ? 0.0f : m_cellsPositions[std::min<size_t>(index, m_cellsPositions.size() - 1)];
    return getDirection() == kCCScrollViewDirectionHorizontal ? CCPoint(position, 0) : CCPoint(0, position);
}

CCPoint CCTableView::_offsetFromIndex(unsigned int index)
{
    CCPoint offset = __offsetFromIndex(index);
    // Top-down order measures from the container's top. With a container height of 300, a cell
    // starting at 40 and 60 tall gets y = 300 - 40 - 60 = 200.
    if (m_vordering == kCCTableViewFillTopDown) {
        const CCSize cellSize = m_dataSource->tableCellSizeForIndex(this, index);
        offset.y = m_container->getContentSize().height - offset.y - cellSize.height;
    }
    return offset;
}

unsigned int CCTableView::__indexFromOffset(CCPoint offset)
{
    const unsigned int count = cellCount();
    // The search reads position middle + 1, so the positions must cover count + 1 entries.
    if (count == 0 || m_cellsPositions.size() <= count)
        return CC_INVALID_INDEX;
    const float search = getDirection() == kCCScrollViewDirectionHorizontal ? offset.x : offset.y;
    // Signed indices let high drop to -1 when the search falls below the first cell.
    long low = 0;
    long high = static_cast<long>(count) - 1;
    while (high >= low) {
        const long middle = low + (high - low) / 2;
        const float start = m_cellsPositions[middle];
        const float end = m_cellsPositions[middle + 1];
        // Both ends are inclusive, so a point exactly on a boundary matches whichever neighbour
        // the search reaches first. With positions 0, 40, 100, 150, a search for 120 fails at
        // [40,100], moves low to 2, then matches cell 2.
        if (search >= start && search <= end)
            return static_cast<unsigned int>(middle);
        if (search < start)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // A miss below the first cell (search -10 leaves low at 0) returns cell 0. A miss past the end
    // (search 200 leaves low at 3) returns the invalid index.
    return low <= 0 ? 0 : CC_INVALID_INDEX;
}

unsigned int CCTableView::_indexFromOffset(CCPoint offset)
{
    // Callers check that the count is non-zero first. At zero this would wrap to the largest
    // unsigned value.
    const unsigned int maxIdx = cellCount() - 1;
    if (m_vordering == kCCTableViewFillTopDown)
        offset.y = m_container->getContentSize().height - offset.y;
    const unsigned int index = __indexFromOffset(offset);
    // Keeps the invalid index as it is, and turns an index past the last cell into the invalid
    // index.
    return index != CC_INVALID_INDEX && index > maxIdx ? CC_INVALID_INDEX : index;
}

// ---------------------------------------------------------------- cells

void CCTableView::_moveCellOutOfSight(CCTableViewCell* cell)
{
    // The cell is held while it leaves the used array and the container, either of which may hold
    // its last reference.
    const RetainedRef<CCTableViewCell> keep(cell);
    if (m_tableViewDelegate)
        m_tableViewDelegate->tableCellWillRecycle(this, cell);
    // The cell enters the free queue before it leaves the used array, so it is never unreferenced
    // in between.
    m_cellsFreed->addObject(cell);
    m_cellsUsed->removeSorted(cell);
    // The index is erased before reset, while getIdx still names the slot the cell held.
    m_indices.erase(cell->getIdx());
    cell->reset();
    // A recycled cell that a source moved elsewhere is not taken from its new parent.
    if (cell->getParent() == m_container.get())
        m_container->removeChild(cell, true);
}

void CCTableView::_setIndexForCell(unsigned int index, CCTableViewCell* cell)
{
    // A zero anchor makes the position the cell's lower-left corner, matching the start offsets.
    cell->setAnchorPoint(CCPoint(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    // The index must be set before _addCellIfNecessary, which records getIdx in m_indices and
    // sorts the cell in.
    cell->setIdx(index);
}

void CCTableView::_addCellIfNecessary(CCTableViewCell* cell)
{
    // A cell handed back from the free queue may still be a child; adding it twice is avoided.
    if (cell->getParent() != m_container.get())
        m_container->addChild(cell);
    m_cellsUsed->insertSorted(cell);
    m_indices.insert(cell->getIdx());
}

CCTableViewCell* CCTableView::dequeueCell()
{
    if (m_cellsFreed->count() == 0)
        return nullptr;
    // _moveCellOutOfSight appends to the queue, so index 0 is the oldest recycled cell.
    auto* cell = static_cast<CCTableViewCell*>(m_cellsFreed->objectAtIndex(0));
    // The retain keeps the cell alive through its removal from the queue. The autorelease then
    // hands the caller a cell with no owner.
    cell->retain();
    m_cellsFreed->removeObjectAtIndex(0);
    cell->autorelease();
    return cell;
}

CCTableViewCell* CCTableView::cellAtIndex(unsigned int idx)
{
    // The set lookup answers absent indices without a binary search of the used cells.
    if (m_indices.find(idx) == m_indices.end())
        return nullptr;
    return dynamic_cast<CCTableViewCell*>(m_cellsUsed->findByObjectID(idx));
}

void CCTableView::updateCellAtIndex(unsigned int idx)
{
    if (idx == CC_INVALID_INDEX)
        return;
    const DataPass::Scope pass(m_dataPass, this);
    const unsigned int count = cellCount();
    if (count == 0 || idx > count - 1)
        return;
    // The shown cell is recycled first, so the source's dequeueCell can hand that same cell back.
    if (CCTableViewCell* cell = cellAtIndex(idx))
        _moveCellOutOfSight(cell);
    CCTableViewCell* cell = m_dataSource->cellForIndex(this, idx);
    // A null cell from the source leaves the slot empty; the next scroll asks again.
    if (!cell)
        return;
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void CCTableView::insertCellAtIndex(unsigned int idx)
{
    if (idx == CC_INVALID_INDEX)
        return;
    const DataPass::Scope pass(m_dataPass, this);
    const unsigned int count = cellCount();
    if (count == 0 || idx > count - 1)
        return;
    // Each used cell from the one at idx onward moves up one index, which frees idx for the new
    // cell. Their sorted order is unchanged because all of them shift together.
    if (CCTableViewCell* existing = cellAtIndex(idx)) {
        const unsigned int from = m_cellsUsed->sortedIndexOf(existing);
        for (unsigned int i = from; i < m_cellsUsed->count(); ++i) {
            auto* cell = static_cast<CCTableViewCell*>(m_cellsUsed->objectAtIndex(i));
            _setIndexForCell(cell->getIdx() + 1, cell);
        }
    }
    CCTableViewCell* cell = m_dataSource->cellForIndex(this, idx);
    if (cell) {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }
    // Positions and content size are taken again after the new cell is placed.
    _updateCellPositions();
    _updateContentSize();
}

void CCTableView::removeCellAtIndex(unsigned int idx)
{
    if (idx == CC_INVALID_INDEX)
        return;
    const DataPass::Scope pass(m_dataPass, this);
    const unsigned int count = cellCount();
    if (count == 0 || idx > count - 1)
        return;
    CCTableViewCell* cell = cellAtIndex(idx);
    if (!cell)
        return;
    // The position is read before removal; afterwards the same position holds the first follower.
    const unsigned int from = m_cellsUsed->sortedIndexOf(cell);
    _moveCellOutOfSight(cell);
    m_indices.erase(idx);
    _updateCellPositions();
    // Each follower moves down one index into the gap.
    for (unsigned int i = from; i < m_cellsUsed->count(); ++i) {
        auto* follower = static_cast<CCTableViewCell*>(m_cellsUsed->objectAtIndex(i));
        _setIndexForCell(follower->getIdx() - 1, follower);
    }
}

void CCTableView::reloadData()
{
    if (!m_dataPass.mayReload("TableView", "reloadData"))
        return;
    const DataPass::Scope pass(m_dataPass, this);
    // None forces _updateContentSize to reset the offset for the new content.
    m_oldDirection = kCCScrollViewDirectionNone;
    // The old array is held because m_cellsUsed is replaced below, while the delegate callbacks in
    // the loop may run script code.
    const RetainedRef<CCArrayForObjectSorting> used(m_cellsUsed);
    for (unsigned int i = 0; i < used->count(); ++i) {
        auto* cell = static_cast<CCTableViewCell*>(used->objectAtIndex(i));
        if (m_tableViewDelegate)
            m_tableViewDelegate->tableCellWillRecycle(this, cell);
        m_cellsFreed->addObject(cell);
        cell->reset();
        if (cell->getParent() == m_container.get())
            m_container->removeChild(cell, true);
    }
    m_indices.clear();
    // The cells have already gone to the free queue, so a fresh array replaces the old one rather
    // than removing them one by one.
    m_cellsUsed = static_cast<CCArrayForObjectSorting*>(CCArrayForObjectSorting::create());
    _updateCellPositions();
    _updateContentSize();
    // Content is filled in by the scroll handler, which creates the cells now in view.
    if (cellCount() > 0)
        scrollViewDidScroll(this);
}

// ---------------------------------------------------------------- scrolling

void CCTableView::scrollViewDidScroll(CCScrollView* view)
{
    const DataPass::Scope pass(m_dataPass, this);
    const unsigned int count = cellCount();
    if (count == 0)
        return;
    if (m_tableViewDelegate)
        m_tableViewDelegate->scrollViewDidScroll(this);

    // The view size divided by the container scale gives the window length in container units.
    const float scaleX = m_container->getScaleX();
    const float scaleY = m_container->getScaleY();
    // The negated container offset is the window's lower-left corner in container space. An offset
    // of (0,-200) gives 200.
    CCPoint offset(-getContentOffset().x, -getContentOffset().y);
    // Top-down order starts the search at the window's top edge, which _indexFromOffset then
    // flips.
    if (m_vordering == kCCTableViewFillTopDown)
        offset.y += m_viewSize.height / scaleY;
    unsigned int startIdx = _indexFromOffset(offset);
    // A window beyond the last cell starts at the last cell.
    if (startIdx == CC_INVALID_INDEX)
        startIdx = count - 1;

    if (m_vordering == kCCTableViewFillTopDown)
        offset.y -= m_viewSize.height / scaleY;
    else
        offset.y += m_viewSize.height / scaleY;
    offset.x += m_viewSize.width / scaleX;
    unsigned int endIdx = _indexFromOffset(offset);
    if (endIdx == CC_INVALID_INDEX)
        endIdx = count - 1;
    const float length = getDirection() == kCCScrollViewDirectionHorizontal ? m_viewSize.width : m_viewSize.height;
    // For a view 100 tall, endIdx is at most startIdx + 101.
    endIdx = std::min(endIdx, startIdx + mostCellsInView(length) - 1);

    // The used cells are in index order, so cells before startIdx are taken from the front.
    while (m_cellsUsed->count() > 0) {
        auto* cell = static_cast<CCTableViewCell*>(m_cellsUsed->objectAtIndex(0));
        if (cell->getIdx() >= startIdx)
            break;
        _moveCellOutOfSight(cell);
    }
    // Cells past endIdx are taken from the back. Indices beyond the current count are left alone.
    while (m_cellsUsed->count() > 0) {
        auto* cell = static_cast<CCTableViewCell*>(m_cellsUsed->lastObject());
        const unsigned int idx = cell->getIdx();
        if (!(idx <= count - 1 && idx > endIdx))
            break;
        _moveCellOutOfSight(cell);
    }
    for (unsigned int i = startIdx; i <= endIdx; ++i) {
        // Only indices without a cell are asked for, so cells already shown are not rebuilt.
        if (m_indices.find(i) == m_indices.end())
            updateCellAtIndex(i);
    }
}

// ---------------------------------------------------------------- touches

unsigned int CCTableView::cellIndexAt(const CCPoint& point)
{
    const DataPass::Scope pass(m_dataPass, this);
    return cellCount() > 0 ? _indexFromOffset(point) : CC_INVALID_INDEX;
}

void CCTableView::forgetTouchedCell()
{
    if (!m_touchedCell)
        return;
    CCTableViewCell* cell = m_touchedCell;
    m_touchedCell = nullptr;
    if (m_tableViewDelegate)
        m_tableViewDelegate->tableCellUnhighLight(this, cell);
}

bool CCTableView::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!isVisible())
        return false;
    const bool touchResult = CCScrollView::ccTouchBegan(touch, event);
    // Only a single touch highlights a cell; a second finger clears the highlight.
    if (touchCount() == 1) {
        const unsigned int index = cellIndexAt(getContainer()->convertTouchToNodeSpace(touch));
        m_touchedCell = index == CC_INVALID_INDEX ? nullptr : cellAtIndex(index);
        if (m_touchedCell && m_tableViewDelegate)
            m_tableViewDelegate->tableCellHighLight(this, m_touchedCell);
    } else {
        forgetTouchedCell();
    }
    return touchResult;
}

void CCTableView::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    CCScrollView::ccTouchMoved(touch, event);
    // A drag clears the highlight so the touch is not reported as a tap.
    if (m_touchedCell && isTouchMoved())
        forgetTouchedCell();
}

void CCTableView::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (!isVisible())
        return;
    if (m_touchedCell) {
        // The bounding box is in the parent's space. Moving its origin to world space lets it be
        // compared with the touch location.
        CCRect bb = boundingBox();
        if (CCNode* parent = getParent())
            bb.origin = parent->convertToWorldSpace(bb.origin);
        CCTableViewCell* cell = m_touchedCell;
        // The touched cell is cleared before the callbacks, so code they run finds no cell still
        // touched.
        m_touchedCell = nullptr;
        if (touch && bb.containsPoint(touch->getLocation()) && m_tableViewDelegate) {
            // The cell is held through both callbacks, which may remove it from the table.
            const RetainedRef<CCTableViewCell> keep(cell);
            m_tableViewDelegate->tableCellUnhighLight(this, cell);
            m_tableViewDelegate->tableCellTouched(this, cell);
        }
    }
    // The scroll view ends the touch last, after the cell callbacks have run.
    CCScrollView::ccTouchEnded(touch, event);
}

void CCTableView::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    CCScrollView::ccTouchCancelled(touch, event);
    // A cancelled touch unhighlights the cell without reporting a tap.
    forgetTouchedCell();
}

} // namespace extension
} // namespace engine
