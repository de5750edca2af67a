// CCMenu: a full-window layer of menu items that turns one touch at a time into selection
// and activation, and lays its children out in a column, a row, rows or columns.
#pragma once

#include "engine/base/ccWeakRef.h"
#include "engine/render/CCLayer.h"

namespace engine {

class CCArray;
class CCMenuItem;

enum tCCMenuState {
    kCCMenuStateWaiting = 0,
    kCCMenuStateTrackingTouch = 1,
};

constexpr int kCCMenuHandlerPriority = -128;

class CCMenu : public CCLayerRGBA
{
  public:
    static CCMenu* create();
    // A null-terminated list of items.
    static CCMenu* create(CCMenuItem* item, ...);
    static CCMenu* createWithItem(CCMenuItem* item);
    static CCMenu* createWithArray(CCArray* items);
    static CCMenu* createWithItemList(CCMenuItem* first, va_list rest);

    CCMenu() = default;

    bool init() override;
    bool initWithItemArray(CCArray* items);

    using CCNode::addChild;
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int z) override;
    void addChild(CCNode* child, int z, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void onExit() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void registerWithTouchDispatcher() override;

    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }

    // Changes the priority in the touch dispatcher (the layer's stored priority stays).
    void setHandlerPriority(int priority);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // rows[i]: items in row i (CCInteger values).
    void alignItemsInColumnsWithArray(CCArray* rows);
    // columns[i]: items in column i (CCInteger values).
    void alignItemsInRowsWithArray(CCArray* columns);

    int getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

  protected:
    CCMenuItem* itemForTouch(CCTouch* touch);

    bool m_bEnabled = false;
    int m_eState = kCCMenuStateWaiting;
    WeakRef<CCMenuItem> m_pSelectedItem; // not retained; null once the item is deleted
};

} // namespace engine
