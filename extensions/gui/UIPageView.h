// A horizontal pager of full-size pages: the player drags the row sideways and, on release, it
// snaps to the current, next or previous page; every finished snap is reported to a Lua
// function.
#pragma once

#include "engine/base/ccWeakRef.h"
#include "extensions/gui/UIScrollView.h"

namespace engine {
namespace extension {

// Event id of the page-turn event; the Lua handler for it is registered through
// addEventListenerPageView.
enum { PAGEVIEW_EVENT_TURNING = 0 };
// Values held in m_touchMoveDir and read back through getTouchMoveDirection; the member starts as
// PAGEVIEW_TOUCHLEFT.
enum { PAGEVIEW_TOUCHLEFT = 0, PAGEVIEW_TOUCHRIGHT = 1 };

// Derives from UILayout and UIScrollInterface rather than UIScrollView, so none of UIScrollView's
// inner-container scrolling applies. It implements the press, move, release and child-interception
// hooks itself.
class UIPageView : public UILayout, public UIScrollInterface
{
  public:
    ~UIPageView() override;
    static UIPageView* create();
    bool init() override;
    void update(float dt) override;

    bool removeChild(UIWidget* child) override;
    void removeAllChildren() override;
    void checkChildInfo(int state, UIWidget* sender, const CCPoint& point) override;
    bool onTouchBegan(const CCPoint& point) override;
    void onTouchMoved(const CCPoint& point) override;
    void onTouchEnded(const CCPoint& point) override;
    void onTouchCancelled(const CCPoint& point) override;
    const char* getDescription() const override { return "PageView"; }
    // Layout requests do nothing here: setLayoutType discards its argument, getLayoutType reports
    // LAYOUT_ABSOLUTE whatever was passed, and doLayout is empty.
    void setLayoutType(int) override {}
    int getLayoutType() const override { return LAYOUT_ABSOLUTE; }
    void doLayout() override {}

    void handlePress(const CCPoint& touchPoint) override;
    void handleMove(const CCPoint& touchPoint) override;
    void handleRelease(const CCPoint& touchPoint) override;
    void interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint) override;
    virtual bool scrollPagesBy(float offset);

    void addPage(UILayout* page);
    void insertPage(UILayout* page, int index);
    void addWidgetToPage(UIWidget* widget, int pageIndex, bool forceCreate);
    void removePage(UILayout* page);
    void removePageAtIndex(int index);
    // Goes through the overridden removeAllChildren, so removing all pages and removing all
    // children take one path.
    void removeAllPages() { removeAllChildren(); }
    void scrollToPage(int index);
    int getCurPageIndex() const { return m_curPageIdx; }
    // Returns the held array pointer itself rather than a copy, so a caller sees later changes to
    // the page list.
    CCArray* getPages() const { return m_pages; }
    UILayout* getPage(int index) const;
    // Calls reset on the single ScriptHandler member, so a new registration replaces the earlier
    // one; there is one slot, not a list.
    void addEventListenerPageView(int handler) { m_scriptHandler.reset(handler); }
    int getTouchMoveDirection() const { return m_touchMoveDir; }
    bool isAutoScrolling() const { return m_isAutoScrolling; }

  protected:
    void onSizeChanged() override;
    // A clone starts as a fresh page view from create().
    UIWidget* newCloneInstance() override { return UIPageView::create(); }
    void copyKindProperties(UIWidget* source) override;
    void cloneChildrenFrom(UIWidget* source) override;

  private:
    bool acceptsPage(UILayout* page) const;
    void updateChildrenPosition();
    void updateBoundaryPages();
    void movePagesBy(float offset);
    void pageTurningEvent();

    int m_curPageIdx = 0;
    CCArray* m_pages = nullptr;
    int m_touchMoveDir = PAGEVIEW_TOUCHLEFT;
    float m_touchStartLocation = 0;
    float m_touchMoveStartLocation = 0;
    CCPoint m_movePagePoint;
    // The first and last pages, not retained (the page list holds them).
    WeakRef<UIWidget> m_leftChild;
    WeakRef<UIWidget> m_rightChild;
    float m_leftBoundary = 0;
    float m_rightBoundary = 0;
    // Reported by isAutoScrolling. This flag and the m_autoScroll fields below hold this view's
    // own snap state, separate from UIScrollView's auto scroll.
    bool m_isAutoScrolling = false;
    float m_autoScrollDistance = 0;
    float m_autoScrollSpeed = 0;
    int m_autoScrollDir = 0;
    float m_childFocusCancelOffset = 5;
    // The one Lua handler slot that addEventListenerPageView fills.
    ScriptHandler m_scriptHandler;
};

} // namespace extension
} // namespace engine
