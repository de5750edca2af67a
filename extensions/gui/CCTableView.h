// A scroll view showing a column or row of cells from a data source: only the cells in view
// exist, cells that leave the view are recycled through a free queue, and an offset is turned
// into a cell index by binary search over the cells' start positions.
#pragma once

#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccWeakRef.h"

#include <set>
#include <vector>

#include "extensions/gui/CCScrollView.h"
#include "extensions/gui/CCTableViewCell.h"
#include "extensions/gui/DataPass.h"

namespace engine {
namespace extension {

class CCTableView;

enum CCTableViewVerticalFillOrder { kCCTableViewFillTopDown = 0, kCCTableViewFillBottomUp };

// Script event types of a table view.
enum {
    kTableViewScroll = kScrollViewScroll,
    kTableViewZoom = kScrollViewZoom,
    kTableCellTouched,
    kTableCellHighLight,
    kTableCellUnhighLight,
    kTableCellWillRecycle,
    kTableCellSizeForIndex,
    kTableCellSizeAtIndex,
    kNumberOfCellsInTableView,
};

class CCTableViewDelegate : public CCScrollViewDelegate
{
  public:
    virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
    virtual void tableCellHighLight(CCTableView* table, CCTableViewCell* cell) {}
    virtual void tableCellUnhighLight(CCTableView* table, CCTableViewCell* cell) {}
    virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) {}
};

class CCTableViewDataSource
{
  public:
    virtual ~CCTableViewDataSource() = default;
    virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) = 0;
    // Not asked by the table view; a convenience for sources whose cells share one size.
    virtual CCSize defaultCellSize(CCTableView* table) { return CCSize(0, 0); }
    virtual CCTableViewCell* cellForIndex(CCTableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

class CCTableView : public CCScrollView, public CCScrollViewDelegate
{
  public:
    CCTableView();
    ~CCTableView() override;

    static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container = nullptr);
    bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    CCTableViewDataSource* getDataSource() { return m_dataSource; }
    void setDataSource(CCTableViewDataSource* source) { m_dataSource = source; }
    CCTableViewDelegate* getDelegate() { return m_tableViewDelegate; }
    void setDelegate(CCTableViewDelegate* delegate) { m_tableViewDelegate = delegate; }
    void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
    CCTableViewVerticalFillOrder getVerticalFillOrder() { return m_vordering; }

    void updateCellAtIndex(unsigned int idx);
    void insertCellAtIndex(unsigned int idx);
    void removeCellAtIndex(unsigned int idx);
    void reloadData();
    // The oldest recycled cell (autoreleased), or null.
    CCTableViewCell* dequeueCell();
    CCTableViewCell* cellAtIndex(unsigned int idx);
    void unregisterAllScriptHandler();
    void _updateContentSize();

    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override {}

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    // Cells in view and waiting for reuse.
    unsigned int usedCellCount() const;
    unsigned int freedCellCount() const;

  protected:
    CCPoint _offsetFromIndex(unsigned int index);
    CCPoint __offsetFromIndex(unsigned int index);
    unsigned int _indexFromOffset(CCPoint offset);
    unsigned int __indexFromOffset(CCPoint offset);
    void _moveCellOutOfSight(CCTableViewCell* cell);
    void _setIndexForCell(unsigned int index, CCTableViewCell* cell);
    void _addCellIfNecessary(CCTableViewCell* cell);
    void _updateCellPositions();
    // The data source's count, asked once per pass: laying the cells out needs it at every step.
    unsigned int askedCellCount();
    // The data source's count, bounded.
    unsigned int cellCount();
    // The cell index under a point of the container, or the invalid index.
    unsigned int cellIndexAt(const CCPoint& point);
    void forgetTouchedCell();

    WeakRef<CCTableViewCell> m_touchedCell; // a cell the script may let go of while touched
    CCTableViewVerticalFillOrder m_vordering = kCCTableViewFillBottomUp;
    std::set<unsigned int> m_indices;
    std::vector<float> m_cellsPositions;
    RetainedRef<CCArrayForObjectSorting> m_cellsUsed;
    RetainedRef<CCArrayForObjectSorting> m_cellsFreed;
    // Not retained (the script adapters are held through the scroll view); null once deleted.
    WeakRef<CCTableViewDataSource> m_dataSource;
    WeakRef<CCTableViewDelegate> m_tableViewDelegate;
    CCScrollViewDirection m_oldDirection = kCCScrollViewDirectionNone;
    DataPass m_dataPass;
    unsigned int m_cellCount = 0;
    unsigned int m_cellCountPass = 0; // the pass m_cellCount was asked in; 0 for none
};

} // namespace extension
} // namespace engine
