// The scroll view (see the header).
#include "extensions/gui/CCScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/platform/ios/CCCommon.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCGrid.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "engine/runtime/ccChildrenNow.h"
#include "host/MatrixKit.h"

namespace engine {
namespace extension {

namespace {

// How far the content may be pulled past either end, as a share of the view size.
constexpr float kInsetRatio = 0.2f;
// Seconds for animated changes: setContentOffset with animated true and setZoomScale with animated
// true both use this duration.
constexpr float kBounceDuration = 0.15f;
// Each deaccelerateScrolling tick multiplies the remaining step by this rate. A step of 20 becomes
// 19, then 18.05, and drops to 1 or below after 59 ticks.
constexpr float kDeaccelerateRate = 0.95f;
// The fling ends once both components of the step are at most this value, in the same units as
// m_scrollDistance.
constexpr float kDeaccelerateStop = 1.0f;
// The finger must travel this far (inches) before a drag scrolls.
constexpr float kMoveInch = 7.0f / 160.0f;
// The key under which the zoom tween reports its values; receiveTweenValue applies only values
// that arrive with this key.
constexpr const char* kZoomKey = "zoomScale";

// Scales the point distance by the average of the GL view's x and y scale factors, then divides by
// the screen DPI. For example, 7 points at scale 1 and 160 DPI gives 0.04375 inch, exactly
// kMoveInch.
float convertDistanceFromPointToInch(float pointDistance)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const float factor = (view->getScaleX() + view->getScaleY()) / 2;
    return pointDistance * factor / static_cast<float>(CCDeviceInfo::screenDPI());
}

} // namespace

CCScrollView::CCScrollView() = default;

// Releases the touch array that initWithViewSize allocated with new.
CCScrollView::~CCScrollView()
{
    if (m_touches)
        m_touches->release();
}

// A failed init deletes the object and returns null; otherwise the caller gets an autoreleased
// view.
CCScrollView* CCScrollView::create(CCSize size, CCNode* container)
{
    auto* view = new CCScrollView();
    if (!view->initWithViewSize(size, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

CCScrollView* CCScrollView::create()
{
    auto* view = new CCScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool CCScrollView::init()
{
    // Defaults to a 200 x 200 view with a freshly created container.
    return initWithViewSize(CCSize(200, 200), nullptr);
}

bool CCScrollView::initWithViewSize(CCSize size, CCNode* container)
{
    if (!CCLayer::init())
        return false;
    // A container that is this view, one of its ancestors, or a chain of scroll views leading back
    // here is refused, and the fresh layer below is used instead.
    m_container = container && !wouldLoop(container) ? container : nullptr;
    if (!m_container) {
        m_container = CCLayer::create();
        m_container->ignoreAnchorPointForPosition(false);
        m_container->setAnchorPoint(CCPoint(0, 0));
    }
    setViewSize(size);
    setTouchEnabled(true);
    // The array is created only when absent, so a repeated init reuses the existing one.
    if (!m_touches)
        m_touches = new CCArray();
    m_delegate = nullptr;
    m_bounceable = true;
    m_clippingToBounds = true;
    m_direction = kCCScrollViewDirectionBoth;
    m_container->setPosition(CCPoint(0, 0));
    m_touchLength = 0.0f;
    // Goes through this class's addChild. Because the child is m_container, it is attached to the
    // layer itself rather than inside the container.
    addChild(m_container.get());
    // With both bounds at 1, setZoomScale clamps every requested scale to 1 until the bounds are
    // changed.
    m_minScale = m_maxScale = 1.0f;
    m_scriptHandlers.clear();
    return true;
}

// Builds the visible area in container coordinates by dividing the offset and size by the zoom.
// Offset (-100, 0), view 200 x 200 and zoom 2 give rect (50, 0, 100, 100). boundingBox is in the
// node's parent space, so the test fits direct children of the container.
bool CCScrollView::isNodeVisible(CCNode* node)
{
    if (!node)
        return false;
    const CCPoint offset = getContentOffset();
    const CCSize size = getViewSize();
    const float scale = getZoomScale();
    const CCRect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

// Only the container and its direct children are paused; deeper descendants keep running.
void CCScrollView::pause(CCObject* sender)
{
    m_container->pauseTimersAndActions();
    CCObject* child;
    CCARRAY_FOREACH(m_container->getChildren(), child)
    {
        static_cast<CCNode*>(child)->pauseTimersAndActions();
    }
}

void CCScrollView::resume(CCObject* sender)
{
    CCObject* child;
    CCARRAY_FOREACH(m_container->getChildren(), child)
    {
        static_cast<CCNode*>(child)->resumeTimersAndActions();
    }
    m_container->resumeTimersAndActions();
}

void CCScrollView::setTouchEnabled(bool enabled)
{
    CCLayer::setTouchEnabled(enabled);
    // Disabling drops every held touch and the drag state, so a later enable starts with no
    // touches.
    if (!enabled) {
        m_dragging = false;
        m_touchMoved = false;
        if (m_touches)
            m_touches->removeAllObjects();
    }
}

void CCScrollView::registerWithTouchDispatcher()
{
    // The last argument is false, so touches this view claims are not swallowed and still reach
    // other handlers.
    CCDirector::sharedDirector()->getTouchDispatcher()->registerTargetedDelegate(this, getTouchPriority(), false);
}

// ---------------------------------------------------------------- offsets

void CCScrollView::setContentOffset(CCPoint offset, bool animated)
{
    if (animated) {
        // The animated path does no clamping; the delegate is informed by the per-frame timer and
        // the end callback instead.
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // Without bounce the offset is clamped on each axis to [min, max]. With a 200-wide view and
    // 500-wide content at scale 1, the range is [-300, 0], so -400 becomes -300.
    if (!m_bounceable) {
        const CCPoint minOffset = minContainerOffset();
        const CCPoint maxOffset = maxContainerOffset();
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_container->setPosition(offset);
    // The delegate hears about every immediate change, including clamped ones.
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void CCScrollView::setContentOffsetInDuration(CCPoint offset, float duration)
{
    CCFiniteTimeAction* scroll = CCMoveTo::create(duration, offset);
    // Runs after the move finishes; stoppedAnimatedScroll then stops the per-frame notifier
    // scheduled below.
    CCFiniteTimeAction* expire =
        CCCallFuncN::create(this, reinterpret_cast<SEL_CallFuncN>(&CCScrollView::stoppedAnimatedScroll));
    m_container->runAction(CCSequence::create(scroll, expire, nullptr));
    scheduleTimer(schedule_selector(CCScrollView::performedAnimatedScroll));
}

CCPoint CCScrollView::getContentOffset()
{
    // The content offset is simply the container's position in the view.
    return m_container->positionRef();
}

CCPoint CCScrollView::maxContainerOffset()
{
    // The container's bottom-left may not sit above or to the right of the view's bottom-left.
    return CCPoint(0, 0);
}

// View size minus scaled content size; this is negative when the content is larger. With content
// smaller than the view it exceeds maxContainerOffset, for example 200 - 100 = 100 against 0.
CCPoint CCScrollView::minContainerOffset()
{
    return CCPoint(m_viewSize.width - m_container->getContentSize().width * m_container->getScaleX(),
                   m_viewSize.height - m_container->getContentSize().height * m_container->getScaleY());
}

// Widens the scroll limits by kInsetRatio of the view on each side, giving the bounce room used
// while flinging. A 200 x 300 view with 500 x 300 content at scale 1 gets max (40, 60) and min
// (-340, -60).
void CCScrollView::updateInset()
{
    if (!m_container)
        return;
    m_maxInset = maxContainerOffset();
    m_maxInset = CCPoint(m_maxInset.x + m_viewSize.width * kInsetRatio, m_maxInset.y + m_viewSize.height * kInsetRatio);
    m_minInset = minContainerOffset();
    m_minInset = CCPoint(m_minInset.x - m_viewSize.width * kInsetRatio, m_minInset.y - m_viewSize.height * kInsetRatio);
}

// Pulls the container back within the exact limits, only on the axes the direction allows, and
// sets the offset only if it changed.
void CCScrollView::relocateContainer(bool animated)
{
    const CCPoint oldPoint = m_container->positionRef();
    const CCPoint minOffset = minContainerOffset();
    const CCPoint maxOffset = maxContainerOffset();
    CCPoint newPoint = oldPoint;
    if (m_direction == kCCScrollViewDirectionBoth || m_direction == kCCScrollViewDirectionHorizontal)
        newPoint.x = std::min(std::max(newPoint.x, minOffset.x), maxOffset.x);
    if (m_direction == kCCScrollViewDirectionBoth || m_direction == kCCScrollViewDirectionVertical)
        newPoint.y = std::min(std::max(newPoint.y, minOffset.y), maxOffset.y);
    if (newPoint.y != oldPoint.y || newPoint.x != oldPoint.x)
        setContentOffset(newPoint, animated);
}

void CCScrollView::deaccelerateScrolling(float dt)
{
    // A new drag cancels the fling.
    if (m_dragging) {
        unscheduleTimer(schedule_selector(CCScrollView::deaccelerateScrolling));
        return;
    }
    // Adds the last step, then decays it. setContentOffset is called with the current position so
    // the non-bounce clamp and the delegate notification still apply.
    const CCPoint position = ccpAdd(m_container->positionRef(), m_scrollDistance);
    m_container->setPosition(position);
    // With bounce the fling may run into the widened insets; without it, the exact limits apply.
    const CCPoint maxInset = m_bounceable ? m_maxInset : maxContainerOffset();
    const CCPoint minInset = m_bounceable ? m_minInset : minContainerOffset();
    m_scrollDistance = ccpMult(m_scrollDistance, kDeaccelerateRate);
    setContentOffset(m_container->positionRef());
    const bool slow =
        std::fabs(m_scrollDistance.x) <= kDeaccelerateStop && std::fabs(m_scrollDistance.y) <= kDeaccelerateStop;
    // Tested on the position before any clamping. Reaching a limit on any axis ends the fling, and
    // an animated relocate then brings the content back in range.
    const bool atLimit =
        position.y >= maxInset.y || position.y <= minInset.y || position.x >= maxInset.x || position.x <= minInset.x;
    if (slow || atLimit) {
        unscheduleTimer(schedule_selector(CCScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

// Called by the CCCallFuncN at the end of the move sequence; it sends the final scroll
// notification.
void CCScrollView::stoppedAnimatedScroll(CCNode* node)
{
    unscheduleTimer(schedule_selector(CCScrollView::performedAnimatedScroll));
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void CCScrollView::performedAnimatedScroll(float dt)
{
    // A drag that starts mid-animation stops only these notifications; the move action itself
    // keeps running.
    if (m_dragging) {
        unscheduleTimer(schedule_selector(CCScrollView::performedAnimatedScroll));
        return;
    }
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

// ---------------------------------------------------------------- zoom

float CCScrollView::getZoomScale()
{
    // The zoom is the container's uniform scale.
    return m_container->getScale();
}

void CCScrollView::setZoomScale(float scale)
{
    // Compared before clamping, so a request equal to the current scale does nothing, not even a
    // notification.
    if (m_container->getScale() == scale)
        return;
    // Zooms about the view's centre in world space, or about the pinch midpoint stored in
    // m_touchPoint while a pinch is active.
    const CCPoint centre = m_touchLength == 0.0f
                               ? convertToWorldSpace(CCPoint(m_viewSize.width * 0.5f, m_viewSize.height * 0.5f))
                               : m_touchPoint;
    const CCPoint oldCentre = m_container->convertToNodeSpace(centre);
    m_container->setScale(std::max(m_minScale, std::min(m_maxScale, scale)));
    // Keeps the content point under the centre fixed. With the centre at world (100, 100), the
    // container at the origin and the scale going from 1 to 2, that point moves to (200, 200), so
    // the container is shifted by (-100, -100).
    const CCPoint newCentre = m_container->convertToWorldSpace(oldCentre);
    const CCPoint offset = ccpSub(centre, newCentre);
    if (m_delegate)
        m_delegate->scrollViewDidZoom(this);
    setContentOffset(ccpAdd(m_container->positionRef(), offset));
}

void CCScrollView::setZoomScale(float scale, bool animated)
{
    if (animated)
        setZoomScaleInDuration(scale, kBounceDuration);
    else
        setZoomScale(scale);
}

void CCScrollView::setZoomScaleInDuration(float scale, float duration)
{
    if (duration > 0) {
        // The tween runs on the view from the current scale to the target and feeds each step into
        // receiveTweenValue under kZoomKey. A duration of zero or less applies the scale at once.
        if (m_container->getScale() != scale)
            runAction(CCActionTween::createWithKey(duration, kZoomKey, m_container->getScale(), scale));
    } else {
        setZoomScale(scale);
    }
}

void CCScrollView::receiveTweenValue(float value, const char* key)
{
    // Compares string contents, so any pointer holding the same text matches.
    if (std::string(key) == kZoomKey)
        setZoomScale(value);
}

// ---------------------------------------------------------------- size and children

void CCScrollView::setViewSize(CCSize size)
{
    m_viewSize = size;
    // Calls the base setter directly, since this class's setContentSize resizes the container
    // rather than the view.
    CCLayer::setContentSize(size);
}

void CCScrollView::setContainer(CCNode* container)
{
    if (!container || wouldLoop(container))
        return;
    const RetainedRef<CCNode> keep(container); // it may be a child about to be removed
    m_container = keep;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(CCPoint(0, 0));
    // Removes every current child of the view with cleanup, including the old container and the
    // new one if it was already a child. The RetainedRef above keeps the new one alive through
    // this.
    for (CCNode* child : ccChildrenNow(this))
        removeChild(child, true);
    // The handlers of the removals may have set a container and placed it: the one set last
    // stays.
    if (m_container != container || container->getParent() == this)
        return;
    // Because container is now m_container, addChild attaches it to the layer itself.
    addChild(container);
    setViewSize(m_viewSize);
}

// Walks up from this view through its parents looking for the candidate, then down through chained
// scroll views' containers looking for this view. If A's container is scroll view B and B's
// container is A, the second walk finds A.
bool CCScrollView::wouldLoop(CCNode* container)
{
    bool loop = false;
    for (CCNode* node = this; node && !loop; node = node->getParent())
        loop = node == container;
    for (auto* view = dynamic_cast<CCScrollView*>(container); view && !loop;
         view = dynamic_cast<CCScrollView*>(view->m_container.get()))
        loop = view == this;
    if (loop)
        CCLogError("ScrollView: a container cannot be the view, hold it or lead back to it");
    return loop;
}

void CCScrollView::setContentSize(const CCSize& size)
{
    // Resizes the container, not the view, and then recomputes the bounce insets; it does nothing
    // while there is no container.
    if (!m_container)
        return;
    m_container->setContentSize(size);
    updateInset();
}

const CCSize& CCScrollView::getContentSize()
{
    if (!m_container)
        return CCLayer::getContentSize();
    // Copied into a member because the getter returns a reference.
    m_containerSize = m_container->getContentSize();
    return m_containerSize;
}

void CCScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    if (!child)
        return;
    // Every child gets a bottom-left anchor. All children other than the container go inside the
    // container, so they scroll with it.
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(CCPoint(0, 0));
    if (m_container.get() != child)
        m_container->addChild(child, zOrder, tag);
    else
        CCLayer::addChild(child, zOrder, tag);
}

void CCScrollView::addChild(CCNode* child, int zOrder)
{
    if (child)
        addChild(child, zOrder, child->getTag());
}

void CCScrollView::addChild(CCNode* child)
{
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

// ---------------------------------------------------------------- drawing

CCRect CCScrollView::getViewRect()
{
    // The view's rectangle on screen: its world origin with the product of the x and y scales of
    // this node and every ancestor. Rotation is not taken into account.
    CCPoint screenPos = convertToWorldSpace(CCPoint(0, 0));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (CCNode* node = getParent(); node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    // A mirrored axis moves the origin to the other edge. A 200-wide view at world x 300 with
    // total scaleX -1 gives x 100, width 200.
    if (scaleX < 0.f) {
        screenPos.x += m_viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.f) {
        screenPos.y += m_viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return CCRect(screenPos.x, screenPos.y, m_viewSize.width * scaleX, m_viewSize.height * scaleY);
}

void CCScrollView::beforeDraw()
{
    if (!m_clippingToBounds)
        return;
    m_scissorRestored = false;
    const CCRect frame = getViewRect();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    // Inside an outer scissor, the clip is the intersection of the two rects, and the outer rect
    // is saved so afterDraw can restore it. With no overlap, the outer scissor is left unchanged.
    if (view->isScissorOn()) {
        m_scissorRestored = true;
        m_parentScissorRect = view->getScissorRectInPoints();
        if (frame.intersectsRect(m_parentScissorRect)) {
            const float x = std::max(frame.getMinX(), m_parentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), m_parentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), m_parentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), m_parentScissorRect.getMaxY());
            view->setScissorInPoints(x, y, xx - x, yy - y);
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void CCScrollView::afterDraw()
{
    if (!m_clippingToBounds)
        return;
    if (m_scissorRestored) {
        // Puts back the enclosing scroll view's scissor instead of turning scissoring off, which
        // keeps the outer clip active.
        CCEGLView::sharedOpenGLView()->setScissorInPoints(m_parentScissorRect.origin.x, m_parentScissorRect.origin.y,
                                                          m_parentScissorRect.size.width,
                                                          m_parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void CCScrollView::visit()
{
    if (!isVisible())
        return;
    // Like a normal node visit, with the scissor set up around the whole draw: children with
    // negative z first, then this node, then the rest.
    kmGLPushMatrix();
    CCGridBase* grid = m_pGrid && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid) {
        grid->startCapture();
        transformAncestors();
    }
    transform();
    beforeDraw();
    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // Holds a reference to the child array so it stays alive while the children are visited.
        const RetainedRef<CCArray> children(m_pChildren);
        unsigned int i = 0;
        for (; i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (child->getZOrder() >= 0)
                break;
            child->visit();
        }
        draw();
        for (; i < children->count(); ++i)
            static_cast<CCNode*>(children->objectAtIndex(i))->visit();
    } else {
        draw();
    }
    afterDraw();
    if (grid)
        grid->finishCapture(this);
    kmGLPopMatrix();
}

// ---------------------------------------------------------------- touches

unsigned int CCScrollView::touchCount() const
{
    return m_touches ? m_touches->count() : 0;
}

bool CCScrollView::holdsTouch(CCTouch* touch) const
{
    // Assumes the touch array exists, which initWithViewSize ensures.
    return m_touches->containsObject(touch);
}

bool CCScrollView::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!touch || !isVisible())
        return false;
    const CCRect frame = getViewRect();
    // Rejects new touches once three are held or a drag has already moved. A third touch can still
    // join, but it then neither pans nor pinches. The container round trip turns the touch into
    // its world location for the frame test.
    if (m_touches->count() > 2 || m_touchMoved ||
        !frame.containsPoint(m_container->convertToWorldSpace(m_container->convertTouchToNodeSpace(touch))))
        return false;
    if (!holdsTouch(touch))
        m_touches->addObject(touch);

    // One touch starts a drag from its point in view space. A second touch turns the gesture into
    // a pinch: the midpoint is stored in view space, and the finger distance in container space.
    if (m_touches->count() == 1) {
        m_touchPoint = convertTouchToNodeSpace(touch);
        m_touchMoved = false;
        m_dragging = true;
        m_scrollDistance = CCPoint(0, 0);
        m_touchLength = 0.0f;
    } else if (m_touches->count() == 2) {
        auto* first = static_cast<CCTouch*>(m_touches->objectAtIndex(0));
        auto* second = static_cast<CCTouch*>(m_touches->objectAtIndex(1));
        m_touchPoint = ccpMidpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
        m_touchLength =
            ccpDistance(m_container->convertTouchToNodeSpace(first), m_container->convertTouchToNodeSpace(second));
        m_dragging = false;
    }
    return true;
}

void CCScrollView::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (!isVisible() || !holdsTouch(touch))
        return;
    // A single touch pans only while m_dragging, that is, it is not left over from a pinch.
    if (m_touches->count() == 1 && m_dragging) {
        const CCRect frame = getViewRect();
        const CCPoint newPoint = convertTouchToNodeSpace(touch);
        CCPoint moveDistance = ccpSub(newPoint, m_touchPoint);
        float distance;
        if (m_direction == kCCScrollViewDirectionVertical)
            distance = moveDistance.y;
        else if (m_direction == kCCScrollViewDirectionHorizontal)
            distance = moveDistance.x;
        else
            distance = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);
        // Nothing scrolls until the finger has moved kMoveInch along the scroll direction. At
        // scale 1 and 160 DPI, that is 7 points.
        if (!m_touchMoved) {
            if (std::fabs(convertDistanceFromPointToInch(distance)) < kMoveInch)
                return;
            moveDistance = CCPoint(0, 0); // the step that passes the threshold moves nothing
        }
        m_touchPoint = newPoint;
        m_touchMoved = true;
        // The reference point is updated even outside the frame, so a finger that comes back in
        // does not cause a jump.
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (m_direction == kCCScrollViewDirectionVertical)
                moveDistance = CCPoint(0, moveDistance.y);
            else if (m_direction == kCCScrollViewDirectionHorizontal)
                moveDistance = CCPoint(moveDistance.x, 0);
            // The last step becomes the fling velocity used by deaccelerateScrolling.
            m_scrollDistance = moveDistance;
            setContentOffset(ccpAdd(m_container->positionRef(), moveDistance));
        }
    } else if (m_touches->count() == 2 && !m_dragging) {
        // Both lengths are in container space, so zooming shrinks the current length in step. A
        // start length of 100 at scale 1 and fingers moved to 120 gives scale 1.2. Holding the
        // fingers there next reads 100 again, and the scale stays at 1.2.
        const float length =
            ccpDistance(m_container->convertTouchToNodeSpace(static_cast<CCTouch*>(m_touches->objectAtIndex(0))),
                        m_container->convertTouchToNodeSpace(static_cast<CCTouch*>(m_touches->objectAtIndex(1))));
        if (m_touchLength > 0.0f)
            setZoomScale(getZoomScale() * length / m_touchLength); // no pinch of length 0
    }
}

void CCScrollView::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (!isVisible() || !holdsTouch(touch))
        return;
    // A fling starts only when the last held touch ends after having moved.
    if (m_touches->count() == 1 && m_touchMoved)
        scheduleTimer(schedule_selector(CCScrollView::deaccelerateScrolling));
    m_touches->removeObject(touch);
    if (m_touches->count() == 0) {
        m_dragging = false;
        m_touchMoved = false;
    }
}

void CCScrollView::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // A cancel removes the touch and resets the drag state without starting a fling.
    if (!isVisible())
        return;
    m_touches->removeObject(touch);
    if (m_touches->count() == 0) {
        m_dragging = false;
        m_touchMoved = false;
    }
}

// ---------------------------------------------------------------- script handlers

void CCScrollView::registerScriptHandler(int handler, int eventType)
{
    // Handlers are kept by event type; getScriptHandler reads them back by the same key.
    m_scriptHandlers.set(eventType, handler);
}

void CCScrollView::unregisterScriptHandler(int eventType)
{
    m_scriptHandlers.remove(eventType);
}

int CCScrollView::getScriptHandler(int eventType)
{
    return m_scriptHandlers.get(eventType);
}

} // namespace extension
} // namespace engine
