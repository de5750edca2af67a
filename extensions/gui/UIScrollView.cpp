/*
 * Scrolls a layout's content by moving one inner container that holds every child given to the
 * view. Touches, whether direct or intercepted from children, drag the container through
 * scrollInnerBy, which clamps it to the view's edges, or with bounce on to lines a third of the
 * way in. On release, an overscroll starts a bounce back; otherwise a long enough drag becomes a
 * decelerating fling. update advances the running auto scroll and bounce each frame. The scrollTo
 * and jumpTo families compute a container position from edges, corners or percentages, then
 * animate there through an auto scroll or set it at once.
 */
#include "extensions/gui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCArray.h"
#include "engine/base/CCPointExtension.h"

namespace engine {
namespace extension {

namespace {
// Unit directions for a one-axis fling, chosen in finishSlide by the sign of the drag.
const CCPoint kScrollUp(0, 1);
const CCPoint kScrollDown(0, -1);
const CCPoint kScrollLeft(-1, 0);
const CCPoint kScrollRight(1, 0);

// Shortest press that counts as a fling, in seconds.
constexpr float kMinFlingTime = 0.016f;
// Cap on a fling's starting speed in points per second. With kFlingAcceleration, a capped fling
// slows to a stop in 1 s after covering 500 points.
constexpr float kMaxFlingSpeed = 1000.0f;
constexpr float kFlingAcceleration = -1000.0f;
// Seconds a bounce back takes: checkNeedBounce sets the speed to the overshoot divided by this, so
// 50 points gives 250 points per second.
constexpr float kBounceBackTime = 0.2f;

// A zero-length vector yields (0, 0) instead of dividing by zero, so a zero distance gives a
// direction that moves nothing.
CCPoint normalised(const CCPoint& vector)
{
    const float length = ccpLength(vector);
    return length > 0 ? CCPoint(vector.x / length, vector.y / length) : CCPoint(0, 0);
}
} // namespace

UIScrollView* UIScrollView::create()
{
    return createWidget<UIScrollView>();
}

bool UIScrollView::init()
{
    return initScrollView();
}

bool UIScrollView::initScrollView()
{
    if (!initLayout())
        return false;
    setUpdateEnabled(true);
    setTouchEnabled(true);
    setClippingEnabled(true);
    m_innerContainer->setTouchEnabled(false);
    return true;
}

void UIScrollView::initRenderer()
{
    UILayout::initRenderer();
    m_innerContainer = UILayout::create();
    // The container is attached with UILayout::addChild explicitly, because this class's own
    // addChild forwards to m_innerContainer and would try to add the container to itself.
    UILayout::addChild(m_innerContainer);
}

// ---------------------------------------------------------------- children go to the inner container

bool UIScrollView::addChild(UIWidget* child)
{
    // Every child is parented to the inner container, so scrolling moves all of them by moving
    // that one widget. getChildren and the layout calls below likewise report and arrange the
    // container's children.
    return m_innerContainer->addChild(child);
}
bool UIScrollView::removeChild(UIWidget* child)
{
    return m_innerContainer->removeChild(child);
}
void UIScrollView::removeAllChildren()
{
    m_innerContainer->removeAllChildren();
}
CCArray* UIScrollView::getChildren()
{
    return m_innerContainer->getChildren();
}
void UIScrollView::setLayoutType(int type)
{
    m_innerContainer->setLayoutType(type);
}
int UIScrollView::getLayoutType() const
{
    return m_innerContainer->getLayoutType();
}
void UIScrollView::doLayout()
{
    m_innerContainer->doLayout();
}

// ---------------------------------------------------------------- size

void UIScrollView::onSizeChanged()
{
    UILayout::onSizeChanged();
    // Non-bounce limits: the content's top may come no lower than the view's top, and its right
    // edge no further left than the view's right.
    m_topBoundary = m_size.height;
    m_rightBoundary = m_size.width;
    // Bounce limits sit a third of the view inside each edge. For a 300-high view, bounceTop is
    // 200 and bounceBottom is 100, so a drag can pull the content up to 100 points past its edge.
    const float bounceY = m_size.height / 3.0f;
    const float bounceX = m_size.width / 3.0f;
    m_bounceTopBoundary = m_size.height - bounceY;
    m_bounceBottomBoundary = bounceY;
    m_bounceLeftBoundary = bounceX;
    m_bounceRightBoundary = m_size.width - bounceX;
    const CCSize inner = m_innerContainer->getSize();
    // The container is never smaller than the view on either axis, so the spans from
    // innerHeightSpan and innerWidthSpan are never positive.
    m_innerContainer->setSize(CCSize(std::max(inner.width, m_size.width), std::max(inner.height, m_size.height)));
    // When no start position is set, the container's top is aligned with the view's top: a
    // 900-high container in a 300-high view sits at y = -600.
    if (m_startPositionSet)
        m_innerContainer->setPosition(CCPoint(static_cast<float>(m_startX), static_cast<float>(m_startY)));
    else
        m_innerContainer->setPosition(CCPoint(0, m_size.height - m_innerContainer->getSize().height));
}

void UIScrollView::setStartVerticalPosition(int x, int y)
{
    // Only stored here; the position takes effect at the next onSizeChanged.
    m_startPositionSet = true;
    m_startX = x;
    m_startY = y;
}

void UIScrollView::setInnerContainerSize(const CCSize& size)
{
    const CCSize old = m_innerContainer->getSize();
    // As in onSizeChanged, a size below the view's is raised to the view's.
    m_innerContainer->setSize(CCSize(std::max(size.width, m_size.width), std::max(size.height, m_size.height)));
    const CCSize now = m_innerContainer->getSize();
    // This is tested with the new size already applied.
    const bool rightEdgeShown = m_innerContainer->getRightInParent() <= m_size.width;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        // Scrolling by the old minus the new height keeps the top edge in place: growing from 900
        // to 1200 moves the container down 300 as it grows 300. The move passes through
        // scrollInnerBy, so its limits can cut it short.
        scrollInnerBy(0, old.height - now.height);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        // Horizontally the right edge is held only when it shows inside the view; otherwise the
        // position is left unchanged.
        if (rightEdgeShown)
            scrollInnerBy(old.width - now.width, 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        scrollInnerBy(rightEdgeShown ? old.width - now.width : 0, old.height - now.height);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- moving the inner container

void UIScrollView::moveInnerBy(float offsetX, float offsetY)
{
    const CCPoint& position = m_innerContainer->getPosition();
    // No limits are applied here, so callers clamp first. The new position is kept in
    // m_moveChildPoint.
    m_moveChildPoint = CCPoint(position.x + offsetX, position.y + offsetY);
    m_innerContainer->setPosition(m_moveChildPoint);
}

bool UIScrollView::scrollInnerBy(float offsetX, float offsetY)
{
    // With bounce on, the limits are the inner bounce lines, so the content can be dragged a third
    // of the view past its edge; otherwise the limits are the view's edges.
    const float top = m_bounceEnabled ? m_bounceTopBoundary : m_topBoundary;
    const float bottom = m_bounceEnabled ? m_bounceBottomBoundary : m_bottomBoundary;
    const float left = m_bounceEnabled ? m_bounceLeftBoundary : m_leftBoundary;
    const float right = m_bounceEnabled ? m_bounceRightBoundary : m_rightBoundary;
    const float innerBottom = m_innerContainer->getBottomInParent();
    const float innerTop = m_innerContainer->getTopInParent();
    const float innerLeft = m_innerContainer->getLeftInParent();
    const float innerRight = m_innerContainer->getRightInParent();
    bool moved = true;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        offsetX = 0;
        // A limit that would be crossed cuts the offset so that the edge lands exactly on it, and
        // the move is marked as stopped. For example, with a bounce bottom of 100, an inner bottom
        // of -30 and an offset of 150, the offset becomes 130 and false is returned.
        if (innerBottom + offsetY >= bottom) {
            offsetY = bottom - innerBottom;
            moved = false;
        }
        if (innerTop + offsetY <= top) {
            offsetY = top - innerTop;
            moved = false;
        }
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        offsetY = 0;
        // The right limit is checked before the left, so when both apply the left one wins.
        if (innerRight + offsetX <= right) {
            offsetX = right - innerRight;
            moved = false;
        }
        if (innerLeft + offsetX >= left) {
            offsetX = left - innerLeft;
            moved = false;
        }
        break;
    case SCROLLVIEW_DIR_BOTH:
        // Here each axis checks only the edge it is moving toward, and a zero offset on an axis is
        // never clamped.
        if (offsetX > 0 && innerLeft + offsetX >= left) {
            offsetX = left - innerLeft;
            moved = false;
        } else if (offsetX < 0 && innerRight + offsetX <= right) {
            offsetX = right - innerRight;
            moved = false;
        }
        if (offsetY > 0 && innerBottom + offsetY >= bottom) {
            offsetY = bottom - innerBottom;
            moved = false;
        } else if (offsetY < 0 && innerTop + offsetY <= top) {
            offsetY = top - innerTop;
            moved = false;
        }
        break;
    default:
        // An unknown direction moves nothing but still reports success.
        return true;
    }
    moveInnerBy(offsetX, offsetY);
    // A false result tells autoScrollStep that a limit was hit, which ends the auto scroll.
    return moved;
}

// ---------------------------------------------------------------- automatic scrolls

void UIScrollView::startAutoScroll(const CCPoint& direction, float speed, bool attenuated, float acceleration)
{
    // stopAutoScroll clears the elapsed time and speed before they are replaced, so a running auto
    // scroll is simply superseded.
    stopAutoScroll();
    m_autoScrollDir = direction;
    m_isAutoScrollSpeedAttenuated = attenuated;
    m_autoScrollOriginalSpeed = speed;
    m_autoScrollAcceleration = acceleration;
    m_autoScroll = true;
}

void UIScrollView::stopAutoScroll()
{
    m_autoScroll = false;
    m_autoScrollAddUpTime = 0;
    m_autoScrollOriginalSpeed = 0;
}

void UIScrollView::startAutoScrollTo(const CCPoint& destination, float time, bool attenuated)
{
    // The negated test also treats a NaN time as no time.
    if (!(time > 0)) {
        // No time to take: the scroll is a jump.
        jumpTo(destination);
        return;
    }
    m_needCheckAutoScrollDestination = false;
    m_autoScrollDestination = destination;
    const CCPoint distance = ccpSub(destination, m_innerContainer->getPosition());
    const float length = ccpLength(distance);
    const CCPoint direction = normalised(distance);
    if (attenuated) {
        // Attenuated: start at 2L/T and decelerate at 2L/T², so the speed reaches zero at T after
        // covering exactly L. For L = 300 and T = 1 that is 600 points per second, slowing by 600
        // per second.
        startAutoScroll(direction, 2 * length / time, true, -(2 * length) / (time * time));
    } else {
        // Unattenuated: the speed stays at L/T, since autoScrollStep ignores the acceleration on
        // this path, and the destination check stops the scroll on arrival.
        m_needCheckAutoScrollDestination = true;
        startAutoScroll(direction, length / time, false, kFlingAcceleration);
    }
}

void UIScrollView::autoScrollStep(float dt)
{
    // The time since start before this step, needed by the distance formula below.
    const float elapsed = m_autoScrollAddUpTime;
    m_autoScrollAddUpTime += dt;
    bool keepGoing = true;
    if (m_isAutoScrollSpeedAttenuated) {
        // Stops once the speed at the end of this step would be zero or less.
        if (m_autoScrollOriginalSpeed + m_autoScrollAcceleration * (elapsed + dt) <= 0) {
            keepGoing = false;
        } else {
            // Distance covered from elapsed to elapsed + dt under constant acceleration, v0·dt +
            // a·((e+dt)² − e²)/2 in factored form. With v0 600, a −600, e 0 and dt 0.1, the step
            // is 57 points.
            const float step = (m_autoScrollOriginalSpeed + m_autoScrollAcceleration * (2 * elapsed + dt) * 0.5f) * dt;
            keepGoing = scrollInnerBy(step * m_autoScrollDir.x, step * m_autoScrollDir.y);
        }
    } else {
        float offsetX = m_autoScrollDir.x * dt * m_autoScrollOriginalSpeed;
        float offsetY = m_autoScrollDir.y * dt * m_autoScrollOriginalSpeed;
        // The step is trimmed to the destination first and then to the scroll limits; arriving
        // ends the scroll even if no limit was hit.
        const bool reached = m_needCheckAutoScrollDestination && cutAtDestination(offsetX, offsetY);
        keepGoing = scrollInnerBy(offsetX, offsetY) && !reached;
    }
    if (keepGoing)
        return;
    // However it ended, a stopped auto scroll checks for overscroll. Because update tests
    // m_bouncing after this call, a bounce started here advances in the same frame.
    stopAutoScroll();
    checkNeedBounce();
}

bool UIScrollView::cutAtDestination(float& offsetX, float& offsetY) const
{
    const float left = m_innerContainer->getLeftInParent();
    const float bottom = m_innerContainer->getBottomInParent();
    const CCPoint& target = m_autoScrollDestination;
    bool reached = false;
    // Trims the offset so the edge lands exactly on the destination once this step would reach or
    // pass it in the direction of travel; a zero sense never trims.
    auto cutAxis = [&reached](float& offset, float sense, float edge, float destination) {
        if ((sense > 0 && edge + offset >= destination) || (sense < 0 && edge + offset <= destination)) {
            offset = destination - edge;
            reached = true;
        }
    };
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        cutAxis(offsetY, m_autoScrollDir.y, bottom, target.y);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        cutAxis(offsetX, m_autoScrollDir.x, left, target.x);
        break;
    case SCROLLVIEW_DIR_BOTH:
        // When both axes scroll, each offset's own sign gives the direction of travel.
        cutAxis(offsetX, offsetX, left, target.x);
        cutAxis(offsetY, offsetY, bottom, target.y);
        break;
    default:
        break;
    }
    return reached;
}

// ---------------------------------------------------------------- bounce

bool UIScrollView::checkNeedBounce()
{
    // With bounce off, no bounce ever starts.
    if (!m_bounceEnabled)
        return false;
    const float innerBottom = m_innerContainer->getBottomInParent();
    const float innerTop = m_innerContainer->getTopInParent();
    const float innerLeft = m_innerContainer->getLeftInParent();
    const float innerRight = m_innerContainer->getRightInParent();
    // An edge needs bouncing when it sits inside the view's bounds and leaves a gap, such as an
    // inner top below the view's top or an inner bottom above its bottom.
    m_bottomBounceNeeded = innerBottom > m_bottomBoundary;
    m_topBounceNeeded = innerTop < m_topBoundary;
    m_rightBounceNeeded = innerRight < m_rightBoundary;
    m_leftBounceNeeded = innerLeft > m_leftBoundary;
    const float w = m_size.width, h = m_size.height;
    CCPoint target;
    // Corner cases are tested before single edges. The target is the offset that puts the gapped
    // edges back on the view's sides (x 0 or w, y 0 or h), so an inner top at 250 in a 300-high
    // view gives (0, 50).
    if (m_topBounceNeeded && m_leftBounceNeeded)
        target = CCPoint(0 - innerLeft, h - innerTop);
    else if (m_topBounceNeeded && m_rightBounceNeeded)
        target = CCPoint(w - innerRight, h - innerTop);
    else if (m_bottomBounceNeeded && m_leftBounceNeeded)
        target = CCPoint(0 - innerLeft, 0 - innerBottom);
    else if (m_bottomBounceNeeded && m_rightBounceNeeded)
        target = CCPoint(w - innerRight, 0 - innerBottom);
    else if (m_topBounceNeeded)
        target = CCPoint(0, h - innerTop);
    else if (m_bottomBounceNeeded)
        target = CCPoint(0, -innerBottom);
    else if (m_leftBounceNeeded)
        target = CCPoint(-innerLeft, 0);
    else if (m_rightBounceNeeded)
        target = CCPoint(w - innerRight, 0);
    else
        return false;
    // Only a direction and a speed are stored; bounceStep moves at that constant speed until an
    // edge reaches its boundary.
    m_bounceDir = normalised(target);
    m_bounceOriginalSpeed = ccpLength(target) / kBounceBackTime;
    m_bouncing = true;
    return true;
}

void UIScrollView::stopBounce()
{
    m_bouncing = false;
    m_bounceOriginalSpeed = 0;
    m_leftBounceNeeded = m_topBounceNeeded = m_rightBounceNeeded = m_bottomBounceNeeded = false;
}

void UIScrollView::bounceStep(float dt)
{
    // A zero speed, as when no bounce was started, only clears the flags.
    if (m_bounceOriginalSpeed <= 0) {
        stopBounce();
        return;
    }
    float offsetX = m_bounceOriginalSpeed * dt * m_bounceDir.x;
    float offsetY = m_bounceOriginalSpeed * dt * m_bounceDir.y;
    bool clamped = false;
    auto clamp = [&clamped](float& offset, float edge, float boundary) {
        offset = boundary - edge;
        clamped = true;
    };
    const float innerLeft = m_innerContainer->getLeftInParent();
    const float innerRight = m_innerContainer->getRightInParent();
    const float innerBottom = m_innerContainer->getBottomInParent();
    const float innerTop = m_innerContainer->getTopInParent();
    // An axis is clamped when this step would bring its leading edge to or past the boundary, and
    // the edge then lands on it exactly. Clamping either axis ends the whole bounce, even if the
    // other axis has not arrived.
    if (offsetX > 0 && innerRight + offsetX >= m_rightBoundary)
        clamp(offsetX, innerRight, m_rightBoundary);
    else if (offsetX < 0 && innerLeft + offsetX <= m_leftBoundary)
        clamp(offsetX, innerLeft, m_leftBoundary);
    if (offsetY > 0 && innerTop + offsetY >= m_topBoundary)
        clamp(offsetY, innerTop, m_topBoundary);
    else if (offsetY < 0 && innerBottom + offsetY <= m_bottomBoundary)
        clamp(offsetY, innerBottom, m_bottomBoundary);
    moveInnerBy(offsetX, offsetY);
    if (clamped)
        stopBounce();
}

// ---------------------------------------------------------------- frame

void UIScrollView::update(float dt)
{
    // A step that is not a number (a script's) leaves the scroll where it is; it would otherwise
    // never end.
    if (std::isnan(dt))
        return;
    if (m_autoScroll)
        autoScrollStep(dt);
    if (m_bouncing)
        bounceStep(dt);
    // m_slidTime counts only while a finger is down; finishSlide divides the drag distance by it
    // to get the fling speed.
    if (m_bePressed)
        m_slidTime += dt;
}

// ---------------------------------------------------------------- drag

void UIScrollView::handlePress(const CCPoint& touchPoint)
{
    // Touch points are converted into the renderer's node space, and every later move delta is
    // taken in that space.
    m_touchBeganPoint = m_renderer->convertToNodeSpace(touchPoint);
    m_touchMovingPoint = m_touchBeganPoint;
    // A new press takes over from any running auto scroll or bounce and leaves the content where
    // it stopped.
    stopAutoScroll();
    stopBounce();
    m_slidTime = 0;
    m_bePressed = true;
}

void UIScrollView::handleMove(const CCPoint& touchPoint)
{
    m_touchMovedPoint = m_renderer->convertToNodeSpace(touchPoint);
    // The delta is measured from the last recorded point rather than the press point, so each move
    // scrolls by only the new motion.
    const CCPoint delta = ccpSub(m_touchMovedPoint, m_touchMovingPoint);
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        scrollInnerBy(0, delta.y);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        scrollInnerBy(delta.x, 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        scrollInnerBy(delta.x, delta.y);
        break;
    default:
        break;
    }
}

void UIScrollView::handleRelease(const CCPoint& touchPoint)
{
    m_touchEndedPoint = m_renderer->convertToNodeSpace(touchPoint);
    finishSlide();
    m_bePressed = false;
}

void UIScrollView::finishSlide()
{
    // Overscroll takes precedence: if the content is past an edge it bounces back and no fling
    // starts.
    if (checkNeedBounce())
        return;
    // Inertia needs a press longer than 16 ms; the negated test also rejects a NaN time.
    if (!m_inertiaScrollEnabled || !(m_slidTime > kMinFlingTime))
        return;
    // The fling uses the whole drag, from the press point to the release point, not just the last
    // move.
    const CCPoint fling = ccpSub(m_touchEndedPoint, m_touchBeganPoint);
    float distance = 0;
    CCPoint direction;
    switch (m_direction) {
    case SCROLLVIEW_DIR_VERTICAL:
        distance = fling.y;
        direction = distance >= 0 ? kScrollUp : kScrollDown;
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        distance = fling.x;
        direction = distance >= 0 ? kScrollRight : kScrollLeft;
        break;
    case SCROLLVIEW_DIR_BOTH:
        distance = ccpLength(fling);
        direction = normalised(fling);
        break;
    default:
        break;
    }
    // A release where it was pressed leaves nothing to carry on.
    if (distance == 0)
        return;
    // The speed is the average over the press, so 200 points in 0.5 s gives 400 points per second.
    // Capped at kMaxFlingSpeed and slowing by 1000 per second, that fling stops after 0.4 s,
    // having travelled 80 points.
    const double speed = std::fabs(static_cast<double>(distance)) / m_slidTime;
    startAutoScroll(direction, static_cast<float>(std::min(speed, static_cast<double>(kMaxFlingSpeed))), true,
                    kFlingAcceleration);
    m_slidTime = 0;
}

void UIScrollView::interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint)
{
    switch (handleState) {
    // Touch states: 0 is press, 1 is move, and 2 and 3 are release.
    case 0:
        handlePress(touchPoint);
        break;
    case 1:
        // Motions smaller than m_childFocusCancelOffset leave the touch with the child. Past that
        // distance the child loses focus and the view scrolls; because handleMove has recorded
        // nothing since the press, the first scroll covers the whole distance from the press
        // point.
        if (ccpDistance(sender->getTouchStartPos(), touchPoint) > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMove(touchPoint);
        }
        break;
    case 2:
    case 3:
        handleRelease(touchPoint);
        break;
    default:
        break;
    }
}

void UIScrollView::checkChildInfo(int state, UIWidget* sender, const CCPoint& point)
{
    interceptChildTouch(state, sender, point);
}

bool UIScrollView::onTouchBegan(const CCPoint& point)
{
    // The base layout handles the touch first; the view then records the press whatever the base
    // returns.
    const bool result = UILayout::onTouchBegan(point);
    handlePress(point);
    return result;
}

void UIScrollView::onTouchMoved(const CCPoint& point)
{
    UILayout::onTouchMoved(point);
    handleMove(point);
}

void UIScrollView::onTouchEnded(const CCPoint& point)
{
    UILayout::onTouchEnded(point);
    handleRelease(point);
}

void UIScrollView::onTouchCancelled(const CCPoint& point)
{
    UILayout::onTouchCancelled(point);
    handleRelease(point);
}

// ---------------------------------------------------------------- destinations

float UIScrollView::innerHeightSpan() const
{
    // View height minus container height, never positive: this is the container y that puts its
    // top at the view's top, for example 300 − 900 = −600.
    return m_size.height - m_innerContainer->getSize().height;
}
float UIScrollView::innerWidthSpan() const
{
    return m_size.width - m_innerContainer->getSize().width;
}

bool UIScrollView::edgeDestination(Corner corner, CCPoint& destination) const
{
    // Corners exist only when both axes scroll; otherwise the corner scroll and jump calls do
    // nothing.
    if (m_direction != SCROLLVIEW_DIR_BOTH)
        return false;
    const float H = innerHeightSpan(), W = innerWidthSpan();
    switch (corner) {
    case Corner::TopLeft:
        destination = CCPoint(0, H);
        break;
    case Corner::TopRight:
        destination = CCPoint(W, H);
        break;
    case Corner::BottomLeft:
        destination = CCPoint(0, 0);
        break;
    case Corner::BottomRight:
        destination = CCPoint(W, 0);
        break;
    case Corner::None:
        return false;
    }
    return true;
}

CCPoint UIScrollView::percentDestination(float percentX, float percentY) const
{
    const float H = innerHeightSpan();
    const float innerWidth = m_innerContainer->getSize().width;
    // Percent 0 is top and left and 100 is bottom and right. With H = −600, 25% vertical gives y =
    // −450; with a 900-wide container in a 300-wide view, 50% horizontal gives x = −300.
    return CCPoint(-(percentX * (innerWidth - m_size.width) / 100.0f), H - H * percentY / 100.0f);
}

void UIScrollView::setScrollPosition(const CCPoint& destination, float time, bool attenuated)
{
    startAutoScrollTo(destination, time, attenuated);
}

void UIScrollView::scrollToBottom(float time, bool attenuated)
{
    startAutoScrollTo(CCPoint(m_innerContainer->getPosition().x, 0), time, attenuated);
}
void UIScrollView::scrollToTop(float time, bool attenuated)
{
    startAutoScrollTo(CCPoint(m_innerContainer->getPosition().x, innerHeightSpan()), time, attenuated);
}
void UIScrollView::scrollToLeft(float time, bool attenuated)
{
    startAutoScrollTo(CCPoint(0, m_innerContainer->getPosition().y), time, attenuated);
}
void UIScrollView::scrollToRight(float time, bool attenuated)
{
    startAutoScrollTo(CCPoint(innerWidthSpan(), m_innerContainer->getPosition().y), time, attenuated);
}

// Defines scrollTo<Name> and jumpTo<Name> for one corner; both do nothing when edgeDestination
// rejects the corner.
#define SCROLL_VIEW_CORNER(Name, corner)                                                                               \
    void UIScrollView::scrollTo##Name(float time, bool attenuated)                                                     \
    {                                                                                                                  \
        CCPoint destination;                                                                                           \
        if (edgeDestination(corner, destination))                                                                      \
            startAutoScrollTo(destination, time, attenuated);                                                          \
    }                                                                                                                  \
    void UIScrollView::jumpTo##Name()                                                                                  \
    {                                                                                                                  \
        CCPoint destination;                                                                                           \
        if (edgeDestination(corner, destination))                                                                      \
            jumpTo(destination);                                                                                       \
    }
SCROLL_VIEW_CORNER(TopLeft, Corner::TopLeft)
SCROLL_VIEW_CORNER(TopRight, Corner::TopRight)
SCROLL_VIEW_CORNER(BottomLeft, Corner::BottomLeft)
SCROLL_VIEW_CORNER(BottomRight, Corner::BottomRight)
#undef SCROLL_VIEW_CORNER

void UIScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    startAutoScrollTo(CCPoint(m_innerContainer->getPosition().x, percentDestination(0, percent).y), time, attenuated);
}
void UIScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    startAutoScrollTo(CCPoint(percentDestination(percent, 0).x, m_innerContainer->getPosition().y), time, attenuated);
}
void UIScrollView::scrollToPercentBothDirection(const CCPoint& percent, float time, bool attenuated)
{
    // Percent scrolls on both axes apply only to views that scroll both ways.
    if (m_direction != SCROLLVIEW_DIR_BOTH)
        return;
    startAutoScrollTo(percentDestination(percent.x, percent.y), time, attenuated);
}

void UIScrollView::jumpTo(CCPoint destination)
{
    // Only zero or negative coordinates are clamped, and only on scrolling axes. A y of −1000 with
    // a span of −600 becomes −600, while a positive y is kept as given.
    if ((m_direction == SCROLLVIEW_DIR_VERTICAL || m_direction == SCROLLVIEW_DIR_BOTH) && destination.y <= 0)
        destination.y = std::max(destination.y, innerHeightSpan());
    if ((m_direction == SCROLLVIEW_DIR_HORIZONTAL || m_direction == SCROLLVIEW_DIR_BOTH) && destination.x <= 0)
        destination.x = std::max(destination.x, innerWidthSpan());
    m_innerContainer->setPosition(destination);
}

void UIScrollView::jumpToBottom()
{
    jumpTo(CCPoint(m_innerContainer->getPosition().x, 0));
}
void UIScrollView::jumpToTop()
{
    jumpTo(CCPoint(m_innerContainer->getPosition().x, innerHeightSpan()));
}
void UIScrollView::jumpToLeft()
{
    jumpTo(CCPoint(0, m_innerContainer->getPosition().y));
}
void UIScrollView::jumpToRight()
{
    jumpTo(CCPoint(innerWidthSpan(), m_innerContainer->getPosition().y));
}
void UIScrollView::jumpToPercentVertical(float percent)
{
    jumpTo(CCPoint(m_innerContainer->getPosition().x, percentDestination(0, percent).y));
}
void UIScrollView::jumpToPercentHorizontal(float percent)
{
    jumpTo(CCPoint(percentDestination(percent, 0).x, m_innerContainer->getPosition().y));
}
void UIScrollView::jumpToPercentBothDirection(const CCPoint& percent)
{
    if (m_direction != SCROLLVIEW_DIR_BOTH)
        return;
    jumpTo(percentDestination(percent.x, percent.y));
}

void UIScrollView::setListDirection(int direction)
{
    // Any other value changes nothing, neither the layout nor the direction.
    if (direction == SCROLLVIEW_DIR_VERTICAL)
        m_innerContainer->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    else if (direction == SCROLLVIEW_DIR_HORIZONTAL)
        m_innerContainer->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    else
        return;
    // The qualified call makes this class's setDirection run even in a subclass that overrides it.
    UIScrollView::setDirection(direction);
}

// ---------------------------------------------------------------- clone

void UIScrollView::copyKindProperties(UIWidget* source)
{
    auto* scrollView = dynamic_cast<UIScrollView*>(source);
    // A source of another kind copies nothing, not even the base layout properties.
    if (!scrollView)
        return;
    UILayout::copyKindProperties(source);
    // The size is copied before the direction, so its edge-keeping scroll follows this view's
    // current direction, not the source's.
    setInnerContainerSize(scrollView->getInnerContainerSize());
    setDirection(scrollView->m_direction);
    setBounceEnabled(scrollView->m_bounceEnabled);
    setInertiaScrollEnabled(scrollView->m_inertiaScrollEnabled);
}

} // namespace extension
} // namespace engine
