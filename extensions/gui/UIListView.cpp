/*
 * Runs a list that shows many data rows with a fixed set of child widgets. Touches on the list, or
 * intercepted from a child, go through handlePress, handleMove and handleRelease, which track the
 * finger on the scrolling axis and call scrollChildrenBy. A release after a long enough press
 * starts a fling, and update slows it each frame. scrollChildrenBy moves every child, clamps the
 * move at either end of the data, and passes children that left the view to collectPassed, recycle
 * and replace: these offer each one the next row through an update-child event and move it to the
 * far end. m_childPool holds the children in row order, and m_begin..m_end is the range of rows
 * they show. initChildWithDataLength seeds that pool, so it must run after the children are added.
 */
#include "extensions/gui/UIListView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCArray.h"

namespace engine {
namespace extension {

namespace {
// A release whose press lasted no longer than this starts no fling.
constexpr float kMinFlingTime = 0.016f;
// Fling speed is the drag distance divided by the press time, times this factor.
constexpr float kFlingDamping = 0.25f;

// The extra retain is balanced by releaseArray in the destructor.
CCArray* retainedArray()
{
    CCArray* array = CCArray::create();
    array->retain();
    return array;
}

// The array is emptied before it is released, so it stops holding its widgets even if something
// else still retains it. A null array, left when init did not run, is skipped.
void releaseArray(CCArray* array)
{
    if (!array)
        return;
    array->removeAllObjects();
    array->release();
}
} // namespace

UIListView::~UIListView()
{
    for (CCArray* array : {m_childPool, m_updatePool, m_overTop, m_overBottom, m_overLeft, m_overRight})
        releaseArray(array);
}

UIListView* UIListView::create()
{
    return createWidget<UIListView>();
}

// Per-frame update drives the fling, and clipping hides children that have scrolled past the
// list's rectangle.
bool UIListView::init()
{
    if (!initLayout())
        return false;
    setUpdateEnabled(true);
    setTouchEnabled(true);
    setClippingEnabled(true);
    m_childPool = retainedArray();
    m_updatePool = retainedArray();
    m_overTop = retainedArray();
    m_overBottom = retainedArray();
    m_overLeft = retainedArray();
    m_overRight = retainedArray();
    return true;
}

// The index is not checked, so the caller must pass one below m_children->count().
UIWidget* UIListView::child(unsigned index) const
{
    return static_cast<UIWidget*>(m_children->objectAtIndex(index));
}

// ---------------------------------------------------------------- children and data

bool UIListView::addChild(UIWidget* widget)
{
    // The spacing is measured again after every add, even one that failed.
    const bool added = UILayout::addChild(widget);
    measureChildSpacing();
    return added;
}

bool UIListView::removeChild(UIWidget* widget)
{
    // The spacing is measured again only when a child was actually removed.
    const bool removed = UIWidget::removeChild(widget);
    if (removed)
        measureChildSpacing();
    return removed;
}

void UIListView::removeAllChildren()
{
    // Both pools are emptied first, so neither keeps a widget that is leaving the tree.
    m_updatePool->removeAllObjects();
    m_childPool->removeAllObjects();
    UIWidget::removeAllChildren();
}

void UIListView::onSizeChanged()
{
    UILayout::onSizeChanged();
    // Only the top and right boundaries follow the size; the bottom and left ones stay 0. The
    // boundaries are therefore the list's own rectangle in its local coordinates.
    m_topBoundary = m_size.height;
    m_rightBoundary = m_size.width;
}

void UIListView::measureChildSpacing()
{
    // The leading distance is the gap between the first child and the starting edge. The child
    // distance is the difference between the positions of the first two children. Example:
    // vertical, height 400, first child's top at 380, children at y 350 and 290 give a leading
    // distance of 20 and a child distance of 60. Before a size is set the boundary is 0 and
    // nothing is measured. With one child the old child distance stays.
    const unsigned count = m_children->count();
    if (count == 0)
        return;
    if (vertical() ? m_topBoundary == 0 : m_rightBoundary == 0)
        return;
    UIWidget* first = child(0);
    m_leadingDistance =
        vertical() ? m_topBoundary - first->getTopInParent() : first->getLeftInParent() - m_leftBoundary;
    if (count < 2)
        return;
    UIWidget* second = child(1);
    m_childDistance = vertical() ? first->getPosition().y - second->getPosition().y
                                 : second->getPosition().x - first->getPosition().x;
}

void UIListView::initChildWithDataLength(int length)
{
    // Each current child gets an init-child event with row index i and is appended to the pool, so
    // m_end ends at count - 1, or 0 when there are no children.
    m_dataLength = length;
    m_begin = 0;
    m_end = 0;
    // A snapshot: the event's listener may change the children.
    const std::vector<RetainedRef<UIWidget>> children = widgetsNow(m_children);
    for (unsigned i = 0; i < children.size(); ++i) {
        m_updateChild = children[i];
        m_updateDataIndex = static_cast<int>(i);
        sendEvent(LISTVIEW_EVENT_INIT_CHILD);
        m_childPool->addObject(m_updateChild);
        m_end = static_cast<int>(i);
    }
}

// Each of the three setters replaces the previous listener; only one listener of each kind is
// kept.
void UIListView::addInitChildEvent(CCObject* target, SEL_ListViewChildEvent selector)
{
    m_initChildTarget = target;
    m_initChildSelector = selector;
}

void UIListView::addUpdateChildEvent(CCObject* target, SEL_ListViewChildEvent selector)
{
    m_updateChildTarget = target;
    m_updateChildSelector = selector;
}

void UIListView::addEventListenerListView(CCObject* target, SEL_ListViewEvent selector)
{
    m_eventTarget = target;
    m_eventSelector = selector;
}

// Only LISTVIEW_EVENT_INIT_CHILD picks the init pair; any other value goes to the update pair. The
// general listener then hears the same value.
void UIListView::sendEvent(int event)
{
    CCObject* target = event == LISTVIEW_EVENT_INIT_CHILD ? m_initChildTarget : m_updateChildTarget;
    SEL_ListViewChildEvent selector = event == LISTVIEW_EVENT_INIT_CHILD ? m_initChildSelector : m_updateChildSelector;
    if (target && selector)
        (target->*selector)(this);
    if (m_eventTarget && m_eventSelector)
        (m_eventTarget->*m_eventSelector)(this, event);
}

// ---------------------------------------------------------------- drag and fling

float UIListView::axisOf(const CCPoint& point) const
{
    // Touch maths uses list-local coordinates on the scrolling axis only.
    const CCPoint local = m_renderer->convertToNodeSpace(point);
    return vertical() ? local.y : local.x;
}

void UIListView::handlePress(const CCPoint& point)
{
    // The fling is stopped only when there are children, but the passed-child arrays for the
    // current axis are cleared in every case.
    m_touchStart = m_touchMoveStart = axisOf(point);
    if (m_children->count() > 0) {
        m_autoScroll = false;
        m_autoScrollSpeed = 0;
        m_pressed = true;
        m_slideTime = 0;
    }
    if (vertical()) {
        m_overTop->removeAllObjects();
        m_overBottom->removeAllObjects();
    } else {
        m_overLeft->removeAllObjects();
        m_overRight->removeAllObjects();
    }
}

void UIListView::handleMove(const CCPoint& point)
{
    // A positive offset means the finger moved up or right in local space. A zero offset keeps the
    // previous move direction.
    const float c = axisOf(point);
    const float offset = c - m_touchMoveStart;
    m_touchMoveStart = c;
    if (m_direction == LISTVIEW_DIR_VERTICAL) {
        if (offset < 0)
            m_moveDirection = LISTVIEW_MOVE_DIR_DOWN;
        if (offset > 0)
            m_moveDirection = LISTVIEW_MOVE_DIR_UP;
    } else if (m_direction == LISTVIEW_DIR_HORIZONTAL) {
        if (offset < 0)
            m_moveDirection = LISTVIEW_MOVE_DIR_LEFT;
        if (offset > 0)
            m_moveDirection = LISTVIEW_MOVE_DIR_RIGHT;
    }
    // With no direction, 0 is passed, and scrollChildrenBy then returns false without moving
    // anything.
    const bool onAxis = m_direction == LISTVIEW_DIR_VERTICAL || m_direction == LISTVIEW_DIR_HORIZONTAL;
    scrollChildrenBy(onAxis ? offset : 0);
}

void UIListView::handleRelease(const CCPoint& point)
{
    m_touchEnd = axisOf(point);
    finishSlide();
}

void UIListView::finishSlide()
{
    if (m_children->count() == 0 || m_slideTime <= kMinFlingTime)
        return;
    // Example: a 200-unit drag over 0.5 s gives 200 / 0.5 * 0.25 = 100 units per second. At a
    // deceleration of 600, the fling lasts about 1/6 s.
    m_autoScrollSpeed = std::fabs(m_touchEnd - m_touchStart) / m_slideTime * kFlingDamping;
    m_autoScroll = true;
    m_pressed = false;
    m_slideTime = 0;
}

void UIListView::update(float dt)
{
    if (m_autoScroll) {
        // The sign of step follows the last move direction: up and right move forward, down and
        // left move backward.
        const bool forward = m_moveDirection == LISTVIEW_MOVE_DIR_UP || m_moveDirection == LISTVIEW_MOVE_DIR_RIGHT;
        const bool backward = m_moveDirection == LISTVIEW_MOVE_DIR_DOWN || m_moveDirection == LISTVIEW_MOVE_DIR_LEFT;
        if (forward || backward) {
            // The speed falls linearly. Once the step is no longer positive, the fling ends,
            // though the children are still offered a move of 0.
            m_autoScrollSpeed -= m_autoScrollDeceleration * dt;
            float step = m_autoScrollSpeed * dt;
            if (step <= 0) {
                m_autoScroll = false;
                m_autoScrollSpeed = 0;
                step = 0;
            }
            // A false return means the move reached the end of the data or the direction was
            // invalid, and either case stops the fling.
            if (!scrollChildrenBy(forward ? step : -step)) {
                m_autoScroll = false;
                m_autoScrollSpeed = 0;
            }
        }
    }
    // Only press time counts. It is the divisor that finishSlide uses.
    if (m_pressed)
        m_slideTime += dt;
}

void UIListView::interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& point)
{
    // States 0, 1 and 2 are sent to press, move and release; any other state is ignored.
    switch (handleState) {
    case 0:
        handlePress(point);
        break;
    case 1: {
        const CCPoint& start = sender->getTouchStartPos();
        // Travel is measured from where the child's own touch started. Example: a start at y 100
        // and a point at 94 give a travel of 6, which is over 5, so the child loses focus and the
        // list scrolls. Smaller moves leave the touch with the child.
        const float travel = vertical() ? start.y - point.y : start.x - point.x;
        if (std::fabs(travel) > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMove(point);
        }
        break;
    }
    case 2:
        handleRelease(point);
        break;
    default:
        break;
    }
}

void UIListView::checkChildInfo(int state, UIWidget* sender, const CCPoint& point)
{
    // Child touch reports take the same path as intercepted touches.
    interceptChildTouch(state, sender, point);
}

bool UIListView::onTouchBegan(const CCPoint& point)
{
    // The base widget handles the touch first, and its result is returned unchanged.
    const bool result = UILayout::onTouchBegan(point);
    handlePress(point);
    return result;
}

void UIListView::onTouchMoved(const CCPoint& point)
{
    UILayout::onTouchMoved(point);
    handleMove(point);
}

void UIListView::onTouchEnded(const CCPoint& point)
{
    UILayout::onTouchEnded(point);
    handleRelease(point);
}

void UIListView::onTouchCancelled(const CCPoint& point)
{
    // A cancel is not passed to handleRelease, so it never starts a fling.
    UILayout::onTouchCancelled(point);
}

// ---------------------------------------------------------------- scrolling the children

void UIListView::moveChildren(float offset)
{
    // Every child moves by the same offset along the axis. m_moveChildPoint is only scratch space
    // for the new position.
    for (unsigned i = 0; i < m_children->count(); ++i) {
        UIWidget* widget = child(i);
        const CCPoint& position = widget->getPosition();
        m_moveChildPoint =
            vertical() ? CCPoint(position.x, position.y + offset) : CCPoint(position.x + offset, position.y);
        widget->setPosition(m_moveChildPoint);
    }
}

// Returns the first or last child in row order, or null when the pool is empty.
UIWidget* UIListView::pooled(bool last) const
{
    if (m_childPool->count() == 0)
        return nullptr;
    return static_cast<UIWidget*>(last ? m_childPool->lastObject() : m_childPool->objectAtIndex(0));
}

bool UIListView::scrollChildrenBy(float offset)
{
    const bool up = m_moveDirection == LISTVIEW_MOVE_DIR_UP;
    const bool down = m_moveDirection == LISTVIEW_MOVE_DIR_DOWN;
    const bool right = m_moveDirection == LISTVIEW_MOVE_DIR_RIGHT;
    const bool left = m_moveDirection == LISTVIEW_MOVE_DIR_LEFT;
    if (m_direction != LISTVIEW_DIR_VERTICAL && m_direction != LISTVIEW_DIR_HORIZONTAL)
        return false;
    // A move direction off the axis, such as NONE or LEFT on a vertical list, moves nothing and
    // reports success.
    if (vertical() ? !(up || down) : !(left || right))
        return true;
    // No step longer than one child, so no child is skipped over.
    offset = (up || right) ? std::min(offset, m_childDistance) : std::max(offset, -m_childDistance);

    // At the end the list moves towards, the last child stops a leading distance inside.
    const bool atEnd = (up || left) ? m_end == m_dataLength - 1 : m_begin == 0;
    // Moving up or left shows later rows, so the relevant end is m_end on the last row; moving
    // down or right ends at m_begin 0. Example: moving up with the last child's bottom at -30 and
    // a leading distance of 20 caps the offset at 50. The method returns false even after a
    // partial move, which stops a fling.
    if (atEnd) {
        UIWidget* edge = pooled(up || left);
        if (!edge)
            return false;
        if (up)
            offset = std::min(offset, m_bottomBoundary + m_leadingDistance - edge->getBottomInParent());
        if (down)
            offset = std::max(offset, m_topBoundary - m_leadingDistance - edge->getTopInParent());
        if (right)
            offset = std::min(offset, m_leftBoundary + m_leadingDistance - edge->getLeftInParent());
        if (left)
            offset = std::max(offset, m_rightBoundary - m_leadingDistance - edge->getRightInParent());
        moveChildren(offset);
        return false;
    }
    moveChildren(offset);
    // Once the rows shown reach the end of the data, there is nothing left to recycle.
    if ((up || left) ? m_end >= m_dataLength - 1 : m_begin < 1)
        return true;
    // Each move direction has its own array of passed children.
    CCArray* over = up ? m_overTop : down ? m_overBottom : left ? m_overLeft : m_overRight;
    if (collectPassed(over)) {
        recycle(over);
        replace(over);
        // The array is emptied after use, so the next scroll step collects afresh.
        over->removeAllObjects();
    }
    return true;
}

bool UIListView::collectPassed(CCArray* over)
{
    // Only pooled children are tested. A child has passed once its trailing side lies beyond the
    // edge the list moves towards, for example its bottom at or above the top boundary when moving
    // up.
    for (unsigned i = 0; i < m_childPool->count(); ++i) {
        auto* widget = static_cast<UIWidget*>(m_childPool->objectAtIndex(i));
        bool passed = false;
        switch (m_moveDirection) {
        case LISTVIEW_MOVE_DIR_UP:
            passed = widget->getBottomInParent() >= m_topBoundary;
            break;
        case LISTVIEW_MOVE_DIR_DOWN:
            passed = widget->getTopInParent() <= m_bottomBoundary;
            break;
        case LISTVIEW_MOVE_DIR_RIGHT:
            passed = widget->getLeftInParent() >= m_rightBoundary;
            break;
        case LISTVIEW_MOVE_DIR_LEFT:
            passed = widget->getRightInParent() <= m_leftBoundary;
            break;
        default:
            break;
        }
        if (passed)
            over->addObject(widget);
    }
    return over->count() > 0;
}

void UIListView::recycle(CCArray* over)
{
    // For each passed child, the child at the end the list is leaving (the first when moving up or
    // left) goes through m_updatePool and is offered the next row. On success the row range shifts
    // by one and the child joins the other end of the pool. On failure the index is undone and the
    // child goes back where it came from.
    const bool later = m_moveDirection == LISTVIEW_MOVE_DIR_UP || m_moveDirection == LISTVIEW_MOVE_DIR_LEFT;
    const unsigned count = over->count();
    for (unsigned n = 0; n < count; ++n) {
        if (UIWidget* leaving = pooled(!later)) {
            m_updatePool->insertObject(leaving, 0);
            m_childPool->removeObject(leaving);
        }
        if (m_updatePool->count() == 0)
            continue;
        auto* widget = static_cast<UIWidget*>(m_updatePool->lastObject());
        // This keeps the widget alive between removeLastObject and its return to m_childPool.
        widget->retain();
        m_updatePool->removeLastObject();
        m_updateChild = widget;
        if (later) {
            m_updateDataIndex = ++m_end;
            sendEvent(LISTVIEW_EVENT_UPDATE_CHILD);
            // The listener must call setUpdateSuccess during the event; otherwise the value from
            // the last event is used.
            if (!m_updateSuccess) {
                --m_end;
                m_childPool->insertObject(widget, 0);
            } else {
                ++m_begin;
                m_childPool->addObject(widget);
            }
        } else {
            m_updateDataIndex = --m_begin;
            sendEvent(LISTVIEW_EVENT_UPDATE_CHILD);
            if (!m_updateSuccess) {
                ++m_begin;
                m_childPool->addObject(widget);
            } else {
                --m_end;
                m_childPool->insertObject(widget, 0);
            }
        }
        widget->release();
    }
}

// When only some children passed, each one is placed one child distance beyond its neighbour. The
// loop runs in the direction that makes that neighbour one already placed, and neighbours wrap
// around the child list. When all children passed, they are laid out again from the starting edge.
void UIListView::replace(CCArray* over)
{
    const unsigned count = m_children->count();
    if (count == 0)
        return;
    const bool all = over->count() >= count;
    auto previous = [&](unsigned i) { return child(i == 0 ? count - 1 : i - 1); };
    auto next = [&](unsigned i) { return child(i + 1 == count ? 0 : i + 1); };
    auto overAt = [over](unsigned i) { return static_cast<UIWidget*>(over->objectAtIndex(i)); };
    auto setY = [](UIWidget* w, float y) { w->setPosition(CCPoint(w->getPosition().x, y)); };
    auto setX = [](UIWidget* w, float x) { w->setPosition(CCPoint(x, w->getPosition().y)); };
    switch (m_moveDirection) {
    case LISTVIEW_MOVE_DIR_UP:
        if (!all) {
            for (unsigned i = 0; i < count; ++i)
                if (child(i)->getBottomInParent() >= m_topBoundary)
                    setY(child(i), previous(i)->getPosition().y - m_childDistance);
        } else {
            UIWidget* first = overAt(0);
            const float height = first->getSize().height;
            // A container child is inset by its full height, any other child by half. Example: top
            // 400, leading 20 and height 60 give y 320 for a container and 350 for any other
            // widget.
            const float inset = first->getWidgetType() == WidgetTypeContainer ? height : height / 2;
            setY(first, m_topBoundary - m_leadingDistance - inset);
            for (unsigned i = 1; i < over->count(); ++i)
                setY(overAt(i), overAt(i - 1)->getPosition().y - m_childDistance);
        }
        break;
    case LISTVIEW_MOVE_DIR_DOWN:
        if (!all) {
            for (unsigned i = count; i-- > 0;)
                if (child(i)->getTopInParent() <= m_bottomBoundary)
                    setY(child(i), next(i)->getPosition().y + m_childDistance);
        } else {
            // The first passed child lands one child distance below the leading position, and the
            // rest stack upward from it.
            setY(overAt(0), m_bottomBoundary + m_leadingDistance - m_childDistance);
            for (unsigned i = 1; i < over->count(); ++i)
                setY(overAt(i), overAt(i - 1)->getPosition().y + m_childDistance);
        }
        break;
    case LISTVIEW_MOVE_DIR_RIGHT:
        if (!all) {
            for (unsigned i = count; i-- > 0;)
                if (child(i)->getLeftInParent() >= m_rightBoundary)
                    setX(child(i), next(i)->getPosition().x - m_childDistance);
        } else {
            setX(overAt(0), m_rightBoundary - m_leadingDistance + m_childDistance);
            for (unsigned i = 1; i < over->count(); ++i)
                setX(overAt(i), overAt(i - 1)->getPosition().x - m_childDistance);
        }
        break;
    case LISTVIEW_MOVE_DIR_LEFT:
        if (!all) {
            for (unsigned i = 0; i < count; ++i)
                if (child(i)->getRightInParent() <= m_leftBoundary)
                    setX(child(i), previous(i)->getPosition().x + m_childDistance);
        } else {
            UIWidget* first = overAt(0);
            const float width = first->getSize().width;
            const float extra = first->getWidgetType() == WidgetTypeWidget ? width / 2 : 0;
            setX(first, m_leftBoundary + m_leadingDistance + width + extra);
            for (unsigned i = 1; i < over->count(); ++i)
                setX(overAt(i), overAt(i - 1)->getPosition().x + m_childDistance);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- clone

void UIListView::copyKindProperties(UIWidget* source)
{
    // Only another UIListView is copied from; any other source copies nothing, not even the base
    // layout's properties. The update fields are taken from the source after the init-child events
    // have run.
    auto* list = dynamic_cast<UIListView*>(source);
    if (!list)
        return;
    UILayout::copyKindProperties(source);
    setDirection(list->m_direction);
    initChildWithDataLength(list->m_dataLength);
    m_updateChild = list->m_updateChild;
    m_updateDataIndex = list->m_updateDataIndex;
    m_updateSuccess = list->m_updateSuccess;
}

} // namespace extension
} // namespace engine
