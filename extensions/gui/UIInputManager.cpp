/*
 * Passes each touch phase to the widgets picked when the touch began, which are kept in a retained
 * array. Begin searches the widget tree from the root. Move passes the point to the widgets still
 * selected. End and cancel empty the array while calling each widget.
 */
#include "extensions/gui/UIInputManager.h"

#include "engine/base/CCArray.h"
#include "engine/runtime/CCTouch.h"
#include "extensions/gui/UIWidget.h"

namespace engine {
namespace extension {

// CCArray::create gives an autoreleased array, so it is retained for the manager's lifetime and
// released in the destructor.
UIInputManager::UIInputManager() : m_selectedWidgets(CCArray::create())
{
    m_selectedWidgets->retain();
}

UIInputManager::~UIInputManager()
{
    m_selectedWidgets->removeAllObjects();
    m_selectedWidgets->release();
}

bool UIInputManager::onTouchBegan(CCTouch* touch)
{
    m_touchBeganPoint = touch->getLocation();
    m_touchDown = true;
    findTouchedWidget(m_rootWidget, m_touchBeganPoint);
    // The array is not cleared here; only end or cancel empties it.
    return m_selectedWidgets->count() > 0;
}

bool UIInputManager::findTouchedWidget(UIWidget* widget, const CCPoint& point)
{
    if (!widget)
        return false;
    CCArray* children = widget->getChildren();
    // Children are tried last to first and before their parent, so the first hit is the deepest
    // widget in the last child, and the search stops there after adding at most one widget.
    for (unsigned i = children->count(); i > 0; --i)
        if (findTouchedWidget(static_cast<UIWidget*>(children->objectAtIndex(i - 1)), point))
            return true;
    // A widget is taken only if it is enabled, touchable, hit, and inside every clipping parent's
    // area.
    if (widget->isEnabled() && widget->isTouchEnabled() && widget->hitTest(point) &&
        widget->clippingParentAreaContainPoint(point)) {
        m_selectedWidgets->addObject(widget);
        widget->onTouchBegan(point);
        return true;
    }
    return false;
}

void UIInputManager::onTouchMoved(CCTouch* touch)
{
    m_touchMovedPoint = touch->getLocation();
    // A snapshot: a handler may end the touch or drop widgets.
    for (const auto& widget : widgetsNow(m_selectedWidgets))
        widget->onTouchMoved(m_touchMovedPoint);
    m_touchDown = false;
}

void UIInputManager::onTouchEnded(CCTouch* touch)
{
    m_touchDown = false;
    m_touchEndedPoint = touch->getLocation();
    releaseSelected(false);
}

void UIInputManager::onTouchCancelled(CCTouch* touch)
{
    m_touchDown = false;
    m_touchEndedPoint = touch->getLocation();
    releaseSelected(true);
}

void UIInputManager::releaseSelected(bool cancelled)
{
    // The loop is bounded by the starting count, so widgets that handlers add during release are
    // not processed in this pass; the second test stops early if handlers empty the array.
    for (unsigned n = m_selectedWidgets->count(); n > 0 && m_selectedWidgets->count() > 0; --n) {
        auto* widget = static_cast<UIWidget*>(m_selectedWidgets->objectAtIndex(0));
        widget->retain(); // alive through its handlers even once removed from the array
        m_selectedWidgets->removeObjectAtIndex(0);
        if (cancelled)
            widget->onTouchCancelled(m_touchEndedPoint);
        else
            widget->onTouchEnded(m_touchEndedPoint);
        widget->release();
    }
}

} // namespace extension
} // namespace engine
