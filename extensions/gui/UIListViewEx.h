// A scrolling list of item widgets the caller adds (clones of a template or its own widgets),
// lined up by the inner container's linear layout with a gap between items and an alignment
// across the list; reports which item a touch landed on.
#pragma once

#include "engine/base/ccWeakRef.h"
#include "extensions/gui/UIScrollView.h"

namespace engine {
namespace extension {

enum {
    LISTVIEW_GRAVITY_LEFT = 0,
    LISTVIEW_GRAVITY_RIGHT = 1,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL = 2,
    LISTVIEW_GRAVITY_TOP = 3,
    LISTVIEW_GRAVITY_BOTTOM = 4,
    LISTVIEW_GRAVITY_CENTER_VERTICAL = 5,
};
enum { LISTVIEWEX_ONSELECTEDITEM = 0 };

typedef void (CCObject::*SEL_ListViewExEvent)(CCObject* sender, int event);

class UIListViewEx : public UIScrollView
{
  public:
    ~UIListViewEx() override;
    static UIListViewEx* create();
    bool init() override;
    const char* getDescription() const override { return "ListViewEx"; }

    void setItemModel(UIWidget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(int index);
    void pushBackCustomItem(UIWidget* item);
    void insertCustomItem(UIWidget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    UIWidget* getItem(int index) const;
    CCArray* getItems() const { return m_items; }
    // -1 for a null item or one not in the list.
    int getIndex(UIWidget* item) const;
    void setGravity(int gravity);
    void setItemsMargin(float margin);
    void refreshView();
    void setDirection(int direction) override;
    void addEventListenerListViewEx(CCObject* target, SEL_ListViewExEvent selector);
    int getCurSelectedIndex() const { return m_curSelectedIndex; }
    void interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint) override;

  protected:
    void onSizeChanged() override;
    UIWidget* newCloneInstance() override { return UIListViewEx::create(); }
    void copyKindProperties(UIWidget* source) override;
    void cloneChildrenFrom(UIWidget* source) override;

  private:
    void placeItem(UIWidget* item, int index);
    void remedyLayoutParameter(UIWidget* item);
    void updateInnerContainerSize();

    UIWidget* m_model = nullptr;
    CCArray* m_items = nullptr;
    int m_gravity = LISTVIEW_GRAVITY_CENTER_HORIZONTAL;
    float m_itemsMargin = 0;
    WeakRef<CCObject> m_selectionTarget; // not retained; a deleted one is called no more
    SEL_ListViewExEvent m_selectionSelector = nullptr;
    int m_curSelectedIndex = 0;
};

} // namespace extension
} // namespace engine
