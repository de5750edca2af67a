// Finds the widget a touch lands on (the deepest, front-most enabled and touchable one inside
// every clipping ancestor) and drives that widget's touch sequence.
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {
class CCArray;
class CCTouch;

namespace extension {
class UIWidget;

class UIInputManager {
public:
    UIInputManager();
    virtual ~UIInputManager();
    UIInputManager(const UIInputManager&) = delete;
    UIInputManager& operator=(const UIInputManager&) = delete;

    void setRootWidget(UIWidget* root) { m_rootWidget = root; }
    UIWidget* getRootWidget() const { return m_rootWidget; }
    // True when a widget took the touch.
    bool onTouchBegan(CCTouch* touch);
    void onTouchMoved(CCTouch* touch);
    void onTouchEnded(CCTouch* touch);
    void onTouchCancelled(CCTouch* touch);
    bool findTouchedWidget(UIWidget* widget, const CCPoint& point);

private:
    void releaseSelected(bool cancelled);

    CCArray* m_selectedWidgets;
    CCPoint m_touchBeganPoint, m_touchMovedPoint, m_touchEndedPoint;
    bool m_touchDown = false;
    UIWidget* m_rootWidget = nullptr;
};

}  // namespace extension
}  // namespace engine
