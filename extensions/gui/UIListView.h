// A list that shows a long run of data rows with a fixed set of children: the children move
// together as the player drags or flings, and one that leaves the view at one end is offered
// for the next row and placed after the last child at the other end. Whoever fills the
// children hears the init-child and update-child events and answers with setUpdateSuccess.
#pragma once

#include "engine/base/ccWeakRef.h"
#include "extensions/gui/UILayout.h"

namespace engine {
namespace extension {

enum { LISTVIEW_DIR_NONE = 0, LISTVIEW_DIR_VERTICAL = 1, LISTVIEW_DIR_HORIZONTAL = 2 };
enum {
    LISTVIEW_MOVE_DIR_NONE = 0,
    LISTVIEW_MOVE_DIR_UP = 1,
    LISTVIEW_MOVE_DIR_DOWN = 2,
    LISTVIEW_MOVE_DIR_LEFT = 3,
    LISTVIEW_MOVE_DIR_RIGHT = 4,
};
enum { LISTVIEW_EVENT_INIT_CHILD = 0, LISTVIEW_EVENT_UPDATE_CHILD = 1 };

typedef void (CCObject::*SEL_ListViewChildEvent)(CCObject* sender);
typedef void (CCObject::*SEL_ListViewEvent)(CCObject* sender, int event);

class UIListView : public UILayout
{
  public:
    ~UIListView() override;
    static UIListView* create();
    bool init() override;
    void update(float dt) override;

    bool addChild(UIWidget* child) override;
    bool removeChild(UIWidget* child) override;
    void removeAllChildren() override;
    void checkChildInfo(int state, UIWidget* sender, const CCPoint& point) override;
    bool onTouchBegan(const CCPoint& point) override;
    void onTouchMoved(const CCPoint& point) override;
    void onTouchEnded(const CCPoint& point) override;
    void onTouchCancelled(const CCPoint& point) override;
    void onTouchLongClicked(const CCPoint&) override {}
    const char* getDescription() const override { return "ListView"; }
    void doLayout() override {}

    virtual void measureChildSpacing();
    virtual void handlePress(const CCPoint& point);
    virtual void handleMove(const CCPoint& point);
    virtual void handleRelease(const CCPoint& point);
    virtual void interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& point);
    virtual bool scrollChildrenBy(float offset);
    virtual void finishSlide();

    void setDirection(int direction) { m_direction = direction; }
    int getDirection() const { return m_direction; }
    int getMoveDirection() const { return m_moveDirection; }
    void initChildWithDataLength(int length);
    int getDataLength() const { return m_dataLength; }
    int getBegin() const { return m_begin; }
    int getEnd() const { return m_end; }
    UIWidget* getUpdateChild() const { return m_updateChild; }
    int getUpdateDataIndex() const { return m_updateDataIndex; }
    bool getUpdateSuccess() const { return m_updateSuccess; }
    void setUpdateSuccess(bool success) { m_updateSuccess = success; }
    bool isAutoScrolling() const { return m_autoScroll; }
    float getChildDistance() const { return m_childDistance; }
    float getLeadingDistance() const { return m_leadingDistance; }

    // The per-event listeners hear each event first, then the general one.
    void addInitChildEvent(CCObject* target, SEL_ListViewChildEvent selector);
    void addUpdateChildEvent(CCObject* target, SEL_ListViewChildEvent selector);
    void addEventListenerListView(CCObject* target, SEL_ListViewEvent selector);

  protected:
    void onSizeChanged() override;
    UIWidget* newCloneInstance() override { return UIListView::create(); }
    void copyKindProperties(UIWidget* source) override;
    void cloneChildrenFrom(UIWidget* source) override { UIWidget::cloneChildrenFrom(source); }

  private:
    bool vertical() const { return m_direction == LISTVIEW_DIR_VERTICAL; }
    float axisOf(const CCPoint& point) const;
    void moveChildren(float offset);
    UIWidget* pooled(bool last) const;
    // Children past the edge the list moves towards; false when there are none.
    bool collectPassed(CCArray* over);
    void recycle(CCArray* over);
    void replace(CCArray* over);
    void sendEvent(int event);
    UIWidget* child(unsigned index) const;

    int m_direction = LISTVIEW_DIR_VERTICAL;
    int m_moveDirection = LISTVIEW_MOVE_DIR_NONE;
    float m_touchStart = 0, m_touchEnd = 0, m_touchMoveStart = 0;
    float m_topBoundary = 0, m_bottomBoundary = 0, m_leftBoundary = 0, m_rightBoundary = 0;
    bool m_autoScroll = false;
    float m_autoScrollSpeed = 0;
    float m_autoScrollDeceleration = 600;
    bool m_pressed = false;
    float m_slideTime = 0;
    CCPoint m_moveChildPoint;
    float m_childFocusCancelOffset = 5;
    CCArray* m_childPool = nullptr;
    CCArray* m_updatePool = nullptr;
    int m_dataLength = 0;
    int m_begin = 0, m_end = 0;
    WeakRef<UIWidget> m_updateChild; // a child the script may remove; null once deleted
    int m_updateDataIndex = -1;
    bool m_updateSuccess = false;
    CCArray* m_overTop = nullptr;
    CCArray* m_overBottom = nullptr;
    CCArray* m_overLeft = nullptr;
    CCArray* m_overRight = nullptr;
    float m_leadingDistance = 0;
    float m_childDistance = 0;

    // The native listeners' targets are not retained; a deleted one is called no more.
    WeakRef<CCObject> m_initChildTarget;
    SEL_ListViewChildEvent m_initChildSelector = nullptr;
    WeakRef<CCObject> m_updateChildTarget;
    SEL_ListViewChildEvent m_updateChildSelector = nullptr;
    WeakRef<CCObject> m_eventTarget;
    SEL_ListViewEvent m_eventSelector = nullptr;
};

} // namespace extension
} // namespace engine
