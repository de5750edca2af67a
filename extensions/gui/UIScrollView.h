// The scrolling container: children live in an inner container shown through the view's
// clipped rectangle; the player drags and flings it, it bounces back past its edges, and
// programs scroll or jump it to edges, corners, percentages or positions. Drags that start on a
// widget inside the view reach it through the child-touch interception.
#pragma once

#include "extensions/gui/UILayout.h"

namespace engine {
namespace extension {

enum {
    SCROLLVIEW_DIR_NONE = 0,
    SCROLLVIEW_DIR_VERTICAL = 1,
    SCROLLVIEW_DIR_HORIZONTAL = 2,
    SCROLLVIEW_DIR_BOTH = 3,
};

// The drag protocol of the scrolling widgets; handleState is 0 began, 1 moved, 2 ended,
// 3 cancelled.
class UIScrollInterface {
public:
    virtual ~UIScrollInterface() = default;
    virtual void handlePress(const CCPoint& touchPoint) = 0;
    virtual void handleMove(const CCPoint& touchPoint) = 0;
    virtual void handleRelease(const CCPoint& touchPoint) = 0;
    virtual void interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint) = 0;
};

class UIScrollView : public UILayout, public UIScrollInterface {
public:
    static UIScrollView* create();
    bool init() override;
    void update(float dt) override;

    bool addChild(UIWidget* child) override;
    bool removeChild(UIWidget* child) override;
    void removeAllChildren() override;
    CCArray* getChildren() override;
    void checkChildInfo(int state, UIWidget* sender, const CCPoint& point) override;
    bool onTouchBegan(const CCPoint& point) override;
    void onTouchMoved(const CCPoint& point) override;
    void onTouchEnded(const CCPoint& point) override;
    void onTouchCancelled(const CCPoint& point) override;
    void onTouchLongClicked(const CCPoint&) override {}
    const char* getDescription() const override { return "ScrollView"; }
    void setLayoutType(int type) override;
    int getLayoutType() const override;
    void doLayout() override;

    virtual void setDirection(int direction) { m_direction = direction; }
    int getDirection() const { return m_direction; }
    // Moves the inner container, stopped at the edges (the bounce edges while bounce is on);
    // false when an edge stopped it.
    virtual bool scrollInnerBy(float offsetX, float offsetY);
    virtual void finishSlide();
    void handlePress(const CCPoint& touchPoint) override;
    void handleMove(const CCPoint& touchPoint) override;
    void handleRelease(const CCPoint& touchPoint) override;
    void interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint) override;

    UILayout* getInnerContainer() const { return m_innerContainer; }
    void setInnerContainerSize(const CCSize& size);
    const CCSize& getInnerContainerSize() const { return m_innerContainer->getSize(); }
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaScrollEnabled; }
    void setStartVerticalPosition(int x, int y);

    void setScrollPosition(const CCPoint& destination, float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const CCPoint& percent, float time, bool attenuated);
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const CCPoint& percent);

    bool isAutoScrolling() const { return m_autoScroll; }
    bool isBouncing() const { return m_bouncing; }
    float getAutoScrollInitialSpeed() const { return m_autoScrollOriginalSpeed; }

protected:
    bool initScrollView();
    void onSizeChanged() override;
    void initRenderer() override;
    UIWidget* newCloneInstance() override { return UIScrollView::create(); }
    void copyKindProperties(UIWidget* source) override;
    // The lists' direction: one axis only, along which the inner container lines items up;
    // any other value is ignored.
    void setListDirection(int direction);

    UILayout* m_innerContainer = nullptr;
    int m_direction = SCROLLVIEW_DIR_VERTICAL;

private:
    enum class Corner { None, TopLeft, TopRight, BottomLeft, BottomRight };
    // Destinations of the named scrolls; null when the direction does not allow it.
    bool edgeDestination(Corner corner, CCPoint& destination) const;
    CCPoint percentDestination(float percentX, float percentY) const;
    float innerHeightSpan() const;
    float innerWidthSpan() const;
    void startAutoScroll(const CCPoint& direction, float speed, bool attenuated, float acceleration);
    void startAutoScrollTo(const CCPoint& destination, float time, bool attenuated);
    void jumpTo(CCPoint destination);
    void stopAutoScroll();
    void autoScrollStep(float dt);
    // Cuts the step so it does not pass the destination; true when it reaches it.
    bool cutAtDestination(float& offsetX, float& offsetY) const;
    bool checkNeedBounce();
    void stopBounce();
    void bounceStep(float dt);
    void moveInnerBy(float offsetX, float offsetY);

    bool m_startPositionSet = false;
    int m_startX = 0, m_startY = 0;
    CCPoint m_touchBeganPoint, m_touchMovedPoint, m_touchEndedPoint, m_touchMovingPoint;
    CCPoint m_autoScrollDir;
    float m_topBoundary = 0, m_bottomBoundary = 0, m_leftBoundary = 0, m_rightBoundary = 0;
    float m_bounceTopBoundary = 0, m_bounceBottomBoundary = 0, m_bounceLeftBoundary = 0, m_bounceRightBoundary = 0;
    bool m_autoScroll = false;
    float m_autoScrollAddUpTime = 0;
    float m_autoScrollOriginalSpeed = 0;
    float m_autoScrollAcceleration = -1000;
    bool m_isAutoScrollSpeedAttenuated = false;
    bool m_needCheckAutoScrollDestination = false;
    CCPoint m_autoScrollDestination;
    bool m_bePressed = false;
    float m_slidTime = 0;
    CCPoint m_moveChildPoint;
    float m_childFocusCancelOffset = 5;
    bool m_leftBounceNeeded = false, m_topBounceNeeded = false, m_rightBounceNeeded = false,
         m_bottomBounceNeeded = false;
    bool m_bounceEnabled = false;
    bool m_bouncing = false;
    CCPoint m_bounceDir;
    float m_bounceOriginalSpeed = 0;
    bool m_inertiaScrollEnabled = true;
};

}  // namespace extension
}  // namespace engine
