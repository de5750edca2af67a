/*
 * Shows a row of full-size pages side by side, page i at x = width × (i − current index), so the
 * current page sits at 0 and clipping hides the rest. Dragging, on the view or passed up from a
 * child, moves every page by the finger's horizontal change. On release the next or previous page
 * is chosen if the current one was dragged a sixth of the width, and scrollToPage starts a snap
 * that update plays over 0.2 seconds, telling the Lua handler the page turned when it ends.
 * m_pages holds the pages in order and is kept in step with the children by the removeChild
 * override.
 */
#include "extensions/gui/UIPageView.h"

#include <cmath>

#include "engine/base/CCArray.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

namespace {
// Every snap takes this long whatever its distance: speed is distance divided by it.
constexpr float kSnapTime = 0.2f;
}

UIPageView::~UIPageView()
{
    // Null only when init failed before the array was made.
    if (m_pages) {
        m_pages->removeAllObjects();
        m_pages->release();
    }
}

UIPageView* UIPageView::create()
{
    return createWidget<UIPageView>();
}

bool UIPageView::init()
{
    if (!initLayout())
        return false;
    m_pages = CCArray::create();
    m_pages->retain();
    // Clipping hides pages outside the view; update drives the snap.
    setClippingEnabled(true);
    setUpdateEnabled(true);
    setTouchEnabled(true);
    return true;
}

// ---------------------------------------------------------------- pages

// A page is a child of the view: one it cannot adopt (the view itself, a widget holding the
// view, one with a parent already) would be listed as a page without being one.
bool UIPageView::acceptsPage(UILayout* page) const
{
    // Only containers are pages, and a page already listed is refused rather than listed twice.
    return page && page->getWidgetType() == WidgetTypeContainer && !m_pages->containsObject(page) && canAdopt(page);
}

void UIPageView::addPage(UILayout* page)
{
    if (!acceptsPage(page))
        return;
    // Pages take the view's size, so one width apart is one page apart.
    if (!page->getSize().equals(m_size))
        page->setSize(m_size);
    // Placed after the last page, relative to the current one: width 400, three pages and current
    // index 1 give x = 800.
    page->setPosition(CCPoint(m_size.width * (static_cast<int>(m_pages->count()) - m_curPageIdx), 0));
    m_pages->addObject(page);
    addChild(page);
    updateBoundaryPages();
}

void UIPageView::insertPage(UILayout* page, int index)
{
    if (index < 0 || !acceptsPage(page))
        return;
    const int count = static_cast<int>(m_pages->count());
    // An index at or past the end appends.
    if (index >= count) {
        addPage(page);
        return;
    }
    // The page's handlers may take other pages out: the count is read after them.
    m_pages->insertObject(page, static_cast<unsigned>(index));
    page->setPosition(CCPoint(m_size.width * (index - m_curPageIdx), 0));
    addChild(page);
    if (!page->getSize().equals(m_size))
        page->setSize(m_size);
    // Later pages slide right one width to make room: the one at 400 moves to 800.
    for (unsigned i = static_cast<unsigned>(index) + 1; i < m_pages->count(); ++i) {
        auto* later = static_cast<UIWidget*>(m_pages->objectAtIndex(i));
        const CCPoint& position = later->getPosition();
        later->setPosition(CCPoint(position.x + m_size.width, position.y));
    }
    updateBoundaryPages();
}

void UIPageView::addWidgetToPage(UIWidget* widget, int pageIndex, bool forceCreate)
{
    if (!widget || pageIndex < 0)
        return;
    if (pageIndex < static_cast<int>(m_pages->count())) {
        getPage(pageIndex)->addChild(widget);
    } else if (forceCreate) {
        UILayout* page = UILayout::create();
        page->setSize(m_size);
        page->addChild(widget);
        addPage(page);
    }
}

void UIPageView::removePage(UILayout* page)
{
    if (!page)
        return;
    // Goes through the override, which drops it from m_pages; positions are then rebuilt round the
    // current index, clamped to the new last page.
    removeChild(page);
    updateChildrenPosition();
    updateBoundaryPages();
}

void UIPageView::removePageAtIndex(int index)
{
    if (UILayout* page = getPage(index))
        removePage(page);
}

bool UIPageView::removeChild(UIWidget* child)
{
    // Keeps m_pages in step whatever path removes a page; other children go straight to the
    // layout.
    if (child && m_pages->containsObject(child)) {
        m_pages->removeObject(child);
        updateBoundaryPages();
    }
    return UILayout::removeChild(child);
}

void UIPageView::removeAllChildren()
{
    m_pages->removeAllObjects();
    UILayout::removeAllChildren();
    // Back to the first page: a kept index would place the next page added off to the left.
    updateChildrenPosition();
    updateBoundaryPages();
}

UILayout* UIPageView::getPage(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pages->count()))
        return nullptr;
    return static_cast<UILayout*>(m_pages->objectAtIndex(static_cast<unsigned>(index)));
}

void UIPageView::updateBoundaryPages()
{
    const unsigned count = m_pages->count();
    // Null with no pages, which makes scrollPagesBy refuse to drag.
    m_leftChild = count ? static_cast<UIWidget*>(m_pages->objectAtIndex(0)) : nullptr;
    m_rightChild = count ? static_cast<UIWidget*>(m_pages->lastObject()) : nullptr;
}

void UIPageView::updateChildrenPosition()
{
    const int count = static_cast<int>(m_pages->count());
    if (count == 0) {
        m_curPageIdx = 0;
        return;
    }
    // Example: 3 pages with current index 5 clamp to 2, giving x = −800, −400, 0 at width 400.
    if (m_curPageIdx >= count)
        m_curPageIdx = count - 1;
    for (int i = 0; i < count; ++i)
        getPage(i)->setPosition(CCPoint(m_size.width * (i - m_curPageIdx), 0));
}

void UIPageView::onSizeChanged()
{
    UILayout::onSizeChanged();
    m_rightBoundary = m_size.width;
    // Called by the layout's own initialisation, before the page array exists.
    if (!m_pages)
        return;
    // Pages are resized and then repositioned, so each stays one new width apart.
    for (unsigned i = 0; i < m_pages->count(); ++i)
        static_cast<UIWidget*>(m_pages->objectAtIndex(i))->setSize(m_size);
    updateChildrenPosition();
}

// ---------------------------------------------------------------- snapping

void UIPageView::scrollToPage(int index)
{
    UILayout* page = getPage(index);
    if (!page)
        return;
    // The index changes at once; the pages reach it over kSnapTime through update.
    m_curPageIdx = index;
    const float x = page->getPosition().x;
    // Direction 1 moves pages right (target left of 0), 0 moves them left. Example: x = −300 gives
    // distance 300 and speed 1500 per second; x = 0 gives speed 0 and a snap that ends on the next
    // update.
    m_autoScrollDir = x < 0 ? 1 : 0;
    m_autoScrollDistance = -x;
    m_autoScrollSpeed = std::fabs(x) / kSnapTime;
    m_isAutoScrolling = true;
}

void UIPageView::update(float dt)
{
    // A step that is not a number (a script's) leaves the turn where it is; it would otherwise
    // never end.
    if (!m_isAutoScrolling || std::isnan(dt))
        return;
    float step = dt * m_autoScrollSpeed;
    bool ended = false;
    if (m_autoScrollDir == 1) {
        // Example: speed 1500 and dt 0.05 move 75, so 300 takes four frames; the last step is cut
        // to what remains so the page lands exactly at 0.
        if (m_autoScrollDistance - step <= 0) {
            step = m_autoScrollDistance;
            m_autoScrollDistance = 0;
            ended = true;
        } else {
            m_autoScrollDistance -= step;
        }
        movePagesBy(step);
    } else {
        // Distance for leftward snaps is negative and rises to 0.
        if (m_autoScrollDistance + step >= 0) {
            step = -m_autoScrollDistance;
            m_autoScrollDistance = 0;
            ended = true;
        } else {
            m_autoScrollDistance += step;
        }
        movePagesBy(-step);
    }
    if (!ended)
        return;
    m_isAutoScrolling = false;
    // Fires at the end of every snap, one back to the same page included.
    pageTurningEvent();
}

void UIPageView::movePagesBy(float offset)
{
    for (unsigned i = 0; i < m_pages->count(); ++i) {
        auto* page = static_cast<UIWidget*>(m_pages->objectAtIndex(i));
        const CCPoint& position = page->getPosition();
        // Holds the last page's new position once the loop ends.
        m_movePagePoint = CCPoint(position.x + offset, position.y);
        page->setPosition(m_movePagePoint);
    }
}

bool UIPageView::scrollPagesBy(float offset)
{
    // Nothing to drag without pages.
    if (m_pages->count() == 0 || !m_leftChild || !m_rightChild)
        return false;
    movePagesBy(offset);
    return true;
}

void UIPageView::pageTurningEvent()
{
    if (!m_scriptHandler.id())
        return;
    CCLuaEngine* lua = CCLuaEngine::currentLuaEngine();
    if (!lua)
        return;
    // The handler may drop the pager: keep it alive for the call.
    retain();
    CCLuaStack* stack = lua->luaStack();
    stack->pushObjectArg(this, "UIPageView");
    stack->pushIntArg(PAGEVIEW_EVENT_TURNING);
    stack->callHandler(m_scriptHandler.id(), 2);
    stack->clearStack();
    release();
}

// ---------------------------------------------------------------- drag

void UIPageView::handlePress(const CCPoint& touchPoint)
{
    // In the renderer's space so drag offsets match page positions.
    const float x = m_renderer->convertToNodeSpace(touchPoint).x;
    m_touchStartLocation = x;
    m_touchMoveStartLocation = x;
}

void UIPageView::handleMove(const CCPoint& touchPoint)
{
    const float x = m_renderer->convertToNodeSpace(touchPoint).x;
    // Measured from the last move point, not the press, so each move drags by its own step.
    // Example: 100 then 90 gives −10, direction left, pages 10 to the left.
    const float offset = x - m_touchMoveStartLocation;
    m_touchMoveStartLocation = x;
    // A zero offset keeps the last direction.
    if (offset < 0)
        m_touchMoveDir = PAGEVIEW_TOUCHLEFT;
    else if (offset > 0)
        m_touchMoveDir = PAGEVIEW_TOUCHRIGHT;
    scrollPagesBy(offset);
}

void UIPageView::handleRelease(const CCPoint&)
{
    UILayout* page = getPage(m_curPageIdx);
    if (!page)
        return;
    const float x = page->getPosition().x;
    // Example: width 600 gives 100; the current page at −120 turns to the next page if one exists,
    // at +120 to the previous, otherwise it stays.
    const float threshold = m_size.width / 6.0f;
    const int count = static_cast<int>(m_pages->count());
    int index = m_curPageIdx;
    if (x <= -threshold) {
        if (index < count - 1)
            ++index;
    } else if (x >= threshold && index > 0) {
        --index;
    }
    // Always snaps, so a short drag slides the same page back to 0.
    scrollToPage(index);
}

void UIPageView::interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint)
{
    switch (handleState) {
    case 0:
        handlePress(touchPoint);
        break;
    case 1:
        // The drag takes over only once the child's touch has moved past m_childFocusCancelOffset
        // horizontally: the child loses focus and the pages move. The move start point is not
        // updated before that, so the first step covers all travel since the press.
        if (std::fabs(sender->getTouchStartPos().x - touchPoint.x) > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMove(touchPoint);
        }
        break;
    case 2:
        // Handled whether or not the drag took over, so the pages snap either way.
        handleRelease(touchPoint);
        break;
    default:
        break;
    }
}

void UIPageView::checkChildInfo(int state, UIWidget* sender, const CCPoint& point)
{
    interceptChildTouch(state, sender, point);
}

bool UIPageView::onTouchBegan(const CCPoint& point)
{
    const bool result = UILayout::onTouchBegan(point);
    handlePress(point);
    return result;
}

void UIPageView::onTouchMoved(const CCPoint& point)
{
    m_touchMovePos = point;
    handleMove(point);
    // Lets an enclosing widget see the move as state 1, the same way children report to this view.
    if (m_widgetParent)
        m_widgetParent->checkChildInfo(1, this, point);
    moveEvent();
    // A finger leaving the view ends the touch there, snapping to a page.
    if (!hitTest(point)) {
        setFocused(false);
        onTouchEnded(point);
    }
}

void UIPageView::onTouchEnded(const CCPoint& point)
{
    UILayout::onTouchEnded(point);
    handleRelease(point);
}

void UIPageView::onTouchCancelled(const CCPoint& point)
{
    // A cancel goes to the layout only: no page is chosen and no snap starts.
    UILayout::onTouchCancelled(point);
}

// ---------------------------------------------------------------- clone

void UIPageView::copyKindProperties(UIWidget* source)
{
    // Layout properties are copied only from another page view.
    if (dynamic_cast<UIPageView*>(source))
        UILayout::copyKindProperties(source);
}

void UIPageView::cloneChildrenFrom(UIWidget* source)
{
    auto* pager = dynamic_cast<UIPageView*>(source);
    if (!pager)
        return;
    for (unsigned i = 0; i < pager->m_pages->count(); ++i) {
        // Pages are cloned and added in order, so their positions follow this view's current
        // index; a clone that is not a layout becomes null and addPage refuses it.
        UIWidget* copy = static_cast<UIWidget*>(pager->m_pages->objectAtIndex(i))->clone();
        addPage(dynamic_cast<UILayout*>(copy));
    }
}

} // namespace extension
} // namespace engine
