// A long list of data rows shown with only as many item widgets as fit the view plus two: each
// item is loaded from a layout file, and as the list scrolls the same items are moved and handed
// to a Lua function to show the row they now stand for.
#pragma once

#include <string>

#include "extensions/gui/DataPass.h"
#include "extensions/gui/UIListViewEx.h"

namespace engine {
namespace extension {

enum { LISTVIEWEXTWO_EVENT_UPDATE_ITEM = 0, LISTVIEWEXTWO_EVENT_CREATE_ITEM = 1 };

class UIListViewExTwo : public UIScrollView
{
  public:
    ~UIListViewExTwo() override;
    static UIListViewExTwo* create();
    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    const char* getDescription() const override { return "ListViewEx"; }
    void setDirection(int direction) override;

    void setItemModel(const char* jsonFile);
    void setCount(int count);
    int getCount() const { return m_count; }
    void setItemsMargin(float margin);
    void setGravity(int gravity) { m_gravity = gravity; }
    void setInitNum(int number) { m_initNum = number; }
    int getInitNum() const { return m_initNum; }
    // The Lua function that fills items: (list, event, row or position, item).
    void setListExTwoListener(int handler) { m_scriptHandler.reset(handler); }
    // Both hand every item to the listener again; refused from inside the listener.
    void refreshView();
    void updateAll();
    void updateIndex(int row);
    // The live item showing `row`, or null when that row is not shown.
    UIWidget* getItem(int row) const;
    int getCurSelectedIndex() const { return m_curSelectedIndex; }
    int getFirstIndex() const { return m_firstIndex; }
    unsigned getLiveItemCount() const;
    const CCSize& getItemSize() const { return m_itemSize; }

  private:
    float pitch() const { return m_itemsMargin + m_itemSize.height; }
    int computeFirstIndex() const;
    int itemsNeeded() const;
    void applyInnerSizeIfDirty();
    // The inner container's size from the count, item size and margin (any count a script sets).
    void applyInnerSize();
    // Loads, places and reports one more item at the end; false when the item file gives none.
    bool appendItem();
    void placeItems();
    void placeItem(unsigned position);
    void recycle(int newFirstIndex);
    void sendItemEvent(int event, int index, UIWidget* item);
    UIWidget* liveItem(unsigned position) const;

    int m_initNum = 3;
    ScriptHandler m_scriptHandler;
    DataPass m_dataPass; // runs while the operations that hand items to the listener do
    int m_count = 0;
    std::string m_itemModelFile;
    bool m_itemModelFailed = false;
    CCArray* m_items = nullptr;
    int m_firstIndex = 0;
    int m_gravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    float m_itemsMargin = 0;
    int m_curSelectedIndex = 0;
    CCSize m_itemSize;
    bool m_innerSizeDirty = true;
    bool m_firstEnter = true;
};

} // namespace extension
} // namespace engine
