/*
 * Builds the base widget: a reference-counted object that owns one render node and mirrors its own
 * child list into that node's children, with both kept in z order. init fills the containers,
 * creates the node through the virtual initRenderer, retains it and the director's scheduler, and
 * then applies the normal bright state. onEnter and onExit walk snapshots of the children and flip
 * m_running. That flag decides whether frame updates are registered and whether percent sizes and
 * positions are worked out from the parent. Touch callbacks drive focus and the bright hooks,
 * report to ancestors through checkChildInfo, and forward events to a Lua handler.
 */
#include "extensions/gui/UIWidget.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/ccTreeLoop.h"
#include "engine/render/CCProtocols.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "extensions/gui/UILayout.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

namespace {
// Needs static storage because getColor and getDisplayedColor return it by reference when the
// render node has no colour support.
const ccColor3B kWhite{255, 255, 255};
}

// ---------------------------------------------------------------- GUIRenderer / handlers

GUIRenderer* GUIRenderer::create()
{
    auto* node = new GUIRenderer();
    node->init();
    // The node comes back autoreleased; adoptRenderer takes the reference that keeps a widget's
    // node alive.
    node->autorelease();
    return node;
}

void GUIRenderer::visit()
{
    // Skipping visit skips the whole subtree, so the render nodes of child widgets beneath this
    // one are not drawn either.
    if (m_enabled)
        CCNodeRGBA::visit();
}

void ScriptHandler::reset(int id)
{
    // An id of 0 means nothing is held. Setting the same id again keeps it registered rather than
    // releasing a handler that is still in use.
    if (m_id != 0 && m_id != id) {
        if (CCLuaEngine* lua = CCLuaEngine::currentLuaEngine())
            lua->releaseHandler(m_id);
    }
    m_id = id;
}

// ---------------------------------------------------------------- life cycle

UIWidget::UIWidget() = default;

UIWidget::~UIWidget()
{
    // The children go first so that each one gets onExit while running, a cleared parent pointer
    // and a detached render node before the list is released.
    if (m_children) {
        removeAllChildren();
        m_children->release();
    }
    if (m_renderer) {
        // Removes the node's own children, then detaches the node from its scene parent; the
        // release below balances the retain in adoptRenderer.
        m_renderer->removeAllChildrenWithCleanup(true);
        m_renderer->removeFromParentAndCleanup(true);
        m_renderer->release();
    }
    m_widgetParent = nullptr;
    if (m_layoutParameters) {
        m_layoutParameters->removeAllObjects();
        m_layoutParameters->release();
    }
    // This must come before the scheduler's release below, because it still calls the scheduler.
    if (m_updateRegistered)
        m_scheduler->unregisterFrameUpdate(this);
    if (m_scheduler)
        m_scheduler->release();
    if (m_userObject)
        m_userObject->release();
}

void UIWidget::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_children);
    visitor.visitHeld(m_renderer);
    visitor.visitHeld(m_layoutParameters);
    visitor.visitHeld(m_userObject);
}

UIWidget* UIWidget::create()
{
    return createWidget<UIWidget>();
}

bool UIWidget::initContainers()
{
    // Both containers are autoreleased and retained here; the destructor releases them.
    m_children = CCArray::create();
    m_children->retain();
    m_layoutParameters = CCDictionary::create();
    m_layoutParameters->retain();
    return true;
}

// Needs m_renderer already set by initRenderer. A kind that overrides init must run
// initContainers, initRenderer and adoptRenderer in that order.
void UIWidget::adoptRenderer()
{
    m_renderer->retain();
    // The node takes the widget's z order, so the node stays in step with where addChild places
    // the widget.
    m_renderer->setZOrder(m_widgetZOrder);
    m_scheduler = CCDirector::sharedDirector()->getScheduler();
    m_scheduler->retain();
}

bool UIWidget::init()
{
    initContainers();
    // initRenderer is virtual and is called from init, not from the constructor, so a kind's
    // override is the one that runs.
    initRenderer();
    adoptRenderer();
    // With cascading on, colour and opacity set on this node flow into the render nodes of the
    // child widgets.
    if (CCRGBAProtocol* rgba = rgbaRenderer()) {
        rgba->setCascadeColorEnabled(true);
        rgba->setCascadeOpacityEnabled(true);
    }
    m_bright = true;
    m_brightStyle = BRIGHT_NORMAL;
    // onNormalState is a virtual hook as well, so the kind's normal look is applied once
    // construction is finished.
    onNormalState();
    // In the base, getContentSize returns m_size, so this keeps the size as it is and runs
    // onSizeChanged once.
    ignoreContentAdaptWithSize(true);
    return true;
}

void UIWidget::initRenderer()
{
    m_renderer = GUIRenderer::create();
}

std::vector<RetainedRef<UIWidget>> widgetsNow(CCArray* widgets)
{
    std::vector<RetainedRef<UIWidget>> now;
    now.reserve(widgets->count());
    CCObject* object;
    // Copies every entry before any hook runs, so later changes to the live array do not affect
    // the walk.
    CCARRAY_FOREACH(widgets, object)
    {
        now.emplace_back(static_cast<UIWidget*>(object));
    }
    return now;
}

void UIWidget::onEnter()
{
    // A snapshot: a child's enter hook may change the tree.
    for (const auto& child : widgetsNow(m_children))
        child->onEnter();
    // m_running is set after the children have entered and before syncFrameUpdate, which needs it
    // in order to register.
    m_running = true;
    syncFrameUpdate();
    // The children have already entered, so their own update used this widget's size as it stood
    // before this recompute.
    updateSizeAndPosition();
}

void UIWidget::onExit()
{
    // The flag is cleared first so that syncFrameUpdate unregisters. The children exit after their
    // parent, the reverse of onEnter.
    m_running = false;
    syncFrameUpdate();
    for (const auto& child : widgetsNow(m_children))
        child->onExit();
}

// ---------------------------------------------------------------- tree

namespace {
// Index after every child whose z order is lower or equal. Children stay sorted by z, so the
// place is found by halving: a script adding n children of one z pays O(n log n), not O(n^2).
unsigned insertionIndex(CCArray* children, int z)
{
    unsigned low = 0;
    unsigned high = children->count();
    while (low < high) {
        // Computing the midpoint this way cannot overflow as low + high could. Example: z orders
        // [0,1,1,3] and z=1 give low=3 after two rounds, so the index falls after both 1s.
        const unsigned middle = low + (high - low) / 2;
        if (static_cast<UIWidget*>(children->objectAtIndex(middle))->getZOrder() <= z)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
} // namespace

// A widget has one container at a time, and no widget may contain itself: a second container
// would keep a child whose parent pointer names the other one, and a cycle never ends a walk.
// The renderers nest as the widgets do, so the scene graph's own checks, its depth bound among
// them, decide the rest: a widget tree is never deeper than its renderers' tree.
bool UIWidget::canAdopt(const UIWidget* child) const
{
    // Refuses null and any widget that already has a container; removeChild clears the parent
    // pointer before the widget can be added elsewhere.
    if (!child || child->m_widgetParent)
        return false;
    // These lambdas hand the generic loop check the widget tree's own links, not the scene
    // graph's.
    const auto parentOf = [](const UIWidget* widget) { return widget->m_widgetParent; };
    const auto childrenOf = [](const UIWidget* widget) { return widget->m_children; };
    return !ccWouldCloseLoop(this, child, parentOf, childrenOf) && m_renderer->canAdoptChild(child->m_renderer);
}

bool UIWidget::addChild(UIWidget* child)
{
    if (!canAdopt(child))
        return false;
    // The parent pointer is set before the z lookup and the renderer hookup, so an enter hook
    // below already sees its container.
    child->setParent(this);
    // The new child goes after any siblings with an equal z, so children with the same z keep the
    // order in which they were added.
    m_children->insertObject(child, insertionIndex(m_children, child->getZOrder()));
    child->m_renderer->setZOrder(child->getZOrder());
    m_renderer->addChild(child->m_renderer);
    // A child added to a widget that is not running enters later, when the container's own onEnter
    // walks it.
    if (m_running)
        child->onEnter();
    return true;
}

// Looked for from the end, as the scene graph does, so clearing n children stays O(n).
bool UIWidget::removeChild(UIWidget* child)
{
    // UINT_MAX is the not-found answer; a widget that is not a child here is refused and left
    // untouched.
    if (!child || ccObjectListLastIndexOf(m_children->data, child) == UINT_MAX)
        return false;
    // onExit runs while the parent pointer and render node are still attached.
    if (m_running)
        child->onExit();
    // Clears the update flag, so a child that is added again does not resume frame updates until
    // they are turned back on.
    child->setUpdateEnabled(false);
    child->setParent(nullptr);
    m_renderer->removeChild(child->m_renderer, true);
    // The list entry is dropped last, because every step above still uses child.
    ccObjectListRemoveLastOf(m_children->data, child);
    return true;
}

void UIWidget::removeFromParent()
{
    if (m_widgetParent)
        m_widgetParent->removeChild(this);
}

void UIWidget::removeAllChildren()
{
    // The count is read once, and the last child is taken each round, so the search from the end
    // in removeChild finds it at once.
    for (unsigned n = m_children->count(); n > 0; --n)
        removeChild(static_cast<UIWidget*>(m_children->lastObject()));
}

void UIWidget::reorderChild(UIWidget* child)
{
    if (!child || !m_children->containsObject(child))
        return;
    // Held while it is out of the list, which may hold the only reference to it.
    child->retain();
    m_children->removeObject(child);
    // Reinsertion moves the child to the end of its group of equal z. The render node's z is set
    // by setZOrder, not here.
    m_children->insertObject(child, insertionIndex(m_children, child->getZOrder()));
    child->release();
}

UIWidget* UIWidget::getChildByName(const char* name)
{
    // The search checks the root first, so this widget itself is returned when its own name
    // matches.
    return UIWidgetSearch::findWidgetByName(this, name);
}
UIWidget* UIWidget::getChildByTag(int tag)
{
    return UIWidgetSearch::findWidgetByTag(this, tag);
}

void UIWidget::setZOrder(int z)
{
    m_widgetZOrder = z;
    // The parent is asked to re-sort only when one exists; a widget without a parent just records
    // the value.
    m_renderer->setZOrder(z);
    if (m_widgetParent)
        m_widgetParent->reorderChild(this);
}

void UIWidget::addRenderer(CCNode* node, int z)
{
    // Nodes added this way are visuals, not widgets: they are absent from m_children and are not
    // walked by onEnter, search or clone.
    m_renderer->addChild(node, z);
}
void UIWidget::removeRenderer(CCNode* node, bool cleanup)
{
    m_renderer->removeChild(node, cleanup);
}

// ---------------------------------------------------------------- size and position

CCPoint UIWidget::fractionOfParent(float width, float height) const
{
    // Without a parent both fractions are 0.
    if (!m_widgetParent)
        return CCPoint(0, 0);
    const CCSize parent = m_widgetParent->getSize();
    // Each axis is guarded separately. Example: parent 200x0 and size 50x30 give (0.25, 0).
    return CCPoint(parent.width > 0 ? width / parent.width : 0, parent.height > 0 ? height / parent.height : 0);
}

CCSize UIWidget::parentSizeTimes(const CCPoint& percent) const
{
    if (!m_widgetParent)
        return CCSize(0, 0);
    const CCSize parent = m_widgetParent->getSize();
    // Example: percent (0.5, 0.25) with a 200x100 parent gives 100x25. Without a parent the result
    // is 0x0.
    return CCSize(percent.x * parent.width, percent.y * parent.height);
}

void UIWidget::setSize(const CCSize& size)
{
    // The custom size is always stored; m_size follows it only while the content size is not
    // ignored.
    m_customSize = size;
    m_size = m_ignoreSize ? getContentSize() : size;
    // When not running, the percent is left as it was until updateSizeAndPosition recomputes it
    // for absolute sizing on enter.
    if (m_running && m_widgetParent)
        m_sizePercent = fractionOfParent(m_customSize.width, m_customSize.height);
    onSizeChanged();
}

void UIWidget::setSizePercent(const CCPoint& percent)
{
    m_sizePercent = percent;
    // While not running, the custom size stays as it is; the percent is kept for onEnter to apply
    // when the size type is percent.
    const CCSize custom = m_running ? parentSizeTimes(percent) : m_customSize;
    m_size = m_ignoreSize ? getContentSize() : custom;
    m_customSize = custom;
    onSizeChanged();
}

void UIWidget::ignoreContentAdaptWithSize(bool ignore)
{
    m_ignoreSize = ignore;
    // Switching ignore off restores the last custom size; switching it on takes the content size,
    // which a kind may override.
    m_size = ignore ? getContentSize() : m_customSize;
    onSizeChanged();
}

void UIWidget::setPosition(const CCPoint& position)
{
    // Unlike fractionOfParent, both parent dimensions must be positive or both fractions become 0.
    // Example: parent 200x100 and position (50,25) give (0.25, 0.25).
    if (m_running && m_widgetParent) {
        const CCSize parent = m_widgetParent->getSize();
        m_positionPercent = parent.width > 0 && parent.height > 0
                                ? CCPoint(position.x / parent.width, position.y / parent.height)
                                : CCPoint(0, 0);
    }
    m_renderer->setPosition(position);
}

void UIWidget::setPositionPercent(const CCPoint& percent)
{
    m_positionPercent = percent;
    // When not running, the value is only stored; the node moves on enter if the position type is
    // percent.
    if (m_running && m_widgetParent) {
        const CCSize p = parentSizeTimes(percent);
        m_renderer->setPosition(CCPoint(p.width, p.height));
    }
}

const CCPoint& UIWidget::getPosition()
{
    return m_renderer->positionRef();
}

void UIWidget::updateSizeAndPosition()
{
    // Percent sizing derives the custom size from the parent, so a parent resized before entering
    // is picked up here.
    if (m_sizeType == SIZE_PERCENT) {
        const CCSize custom = parentSizeTimes(m_sizePercent);
        m_size = m_ignoreSize ? getContentSize() : custom;
        m_customSize = custom;
    } else if (m_sizeType == SIZE_ABSOLUTE) {
        m_size = m_ignoreSize ? getContentSize() : m_customSize;
        if (m_widgetParent)
            m_sizePercent = fractionOfParent(m_customSize.width, m_customSize.height);
    }
    onSizeChanged();
    // Starts from the node's current position; absolute positioning keeps it and only recomputes
    // the percent.
    CCPoint p = m_renderer->positionRef();
    if (m_positionType == POSITION_PERCENT) {
        const CCSize s = parentSizeTimes(m_positionPercent);
        p = CCPoint(s.width, s.height);
    } else if (m_positionType == POSITION_ABSOLUTE) {
        // Without a parent, or with a parent that has a zero dimension, the percent becomes (0,0).
        const CCSize parent = m_widgetParent ? m_widgetParent->getSize() : CCSize(0, 0);
        m_positionPercent =
            parent.width > 0 && parent.height > 0 ? CCPoint(p.x / parent.width, p.y / parent.height) : CCPoint(0, 0);
    }
    m_renderer->setPosition(p);
}

void UIWidget::setAnchorPoint(const CCPoint& anchor)
{
    // A copy is kept because hitTest and the edge getters read m_anchorPoint, not the node.
    m_anchorPoint = anchor;
    m_renderer->setAnchorPoint(anchor);
}

float UIWidget::getLeftInParent()
{
    // Example: x 100, anchor x 0.5 and width 40 give 80, and getRightInParent gives 120.
    return m_renderer->positionRef().x - m_anchorPoint.x * m_size.width;
}
float UIWidget::getBottomInParent()
{
    return m_renderer->positionRef().y - m_anchorPoint.y * m_size.height;
}
CCPoint UIWidget::getWorldPosition()
{
    // This is the world position of the render node's local origin.
    return m_renderer->convertToWorldSpace(CCPoint(0, 0));
}
CCPoint UIWidget::convertToWorldSpace(const CCPoint& point)
{
    return m_renderer->convertToWorldSpace(point);
}

void UIWidget::setScale(float scale)
{
    // Scale and rotation live only on the render node; the widget keeps no copy, so each getter
    // reads the node.
    m_renderer->setScale(scale);
}
float UIWidget::getScale()
{
    return m_renderer->getScale();
}
void UIWidget::setScaleX(float scale)
{
    m_renderer->setScaleX(scale);
}
float UIWidget::getScaleX()
{
    return m_renderer->getScaleX();
}
void UIWidget::setScaleY(float scale)
{
    m_renderer->setScaleY(scale);
}
float UIWidget::getScaleY()
{
    return m_renderer->getScaleY();
}
void UIWidget::setRotation(float degrees)
{
    m_renderer->setRotation(degrees);
}
float UIWidget::getRotation()
{
    return m_renderer->getRotation();
}
void UIWidget::setRotationX(float degrees)
{
    m_renderer->setXAxisRotation(degrees);
}
float UIWidget::getRotationX()
{
    return m_renderer->getXAxisRotation();
}
void UIWidget::setRotationY(float degrees)
{
    m_renderer->setYAxisRotation(degrees);
}
float UIWidget::getRotationY()
{
    return m_renderer->getYAxisRotation();
}

// ---------------------------------------------------------------- states

void UIWidget::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Only these two node kinds can stop drawing. Any other render node keeps drawing while only
    // the flag changes.
    if (auto* renderer = dynamic_cast<GUIRenderer*>(m_renderer))
        renderer->setEnabled(enabled);
    else if (auto* clipper = dynamic_cast<UIRectClippingNode*>(m_renderer))
        clipper->setEnabled(enabled);
    // Every descendant gets the same value, so enabling a parent also re-enables children that
    // were disabled one by one.
    for (unsigned i = 0; i < m_children->count(); ++i)
        static_cast<UIWidget*>(m_children->objectAtIndex(i))->setEnabled(enabled);
}

void UIWidget::setVisible(bool visible)
{
    m_visible = visible;
    m_renderer->setVisible(visible);
}

void UIWidget::setBright(bool bright)
{
    // Turning bright off keeps the last style; setFocused then shows the disabled look until
    // bright returns.
    m_bright = bright;
    if (bright) {
        m_brightStyle = BRIGHT_NORMAL;
        onNormalState();
    } else {
        onDisabledState();
    }
}

void UIWidget::setFocused(bool focused)
{
    // Repeated calls with the same value run no hook.
    if (focused == m_focused)
        return;
    m_focused = focused;
    // A widget that is not bright shows the disabled look whatever the focus is.
    if (!m_bright) {
        onDisabledState();
    } else if (focused) {
        // The style checks keep a hook from running twice for a look that is already shown.
        if (m_brightStyle == BRIGHT_HIGHLIGHT)
            return;
        m_brightStyle = BRIGHT_HIGHLIGHT;
        onPressedState();
    } else {
        if (m_brightStyle == BRIGHT_NORMAL)
            return;
        m_brightStyle = BRIGHT_NORMAL;
        onNormalState();
    }
}

void UIWidget::setUpdateEnabled(bool enabled)
{
    m_updateEnabled = enabled;
    syncFrameUpdate();
}

void UIWidget::syncFrameUpdate()
{
    // Example: updates turned on before entering give wanted false, so nothing registers; onEnter
    // then registers with priority 0, unpaused.
    const bool wanted = m_updateEnabled && m_running;
    if (wanted == m_updateRegistered)
        return;
    m_updateRegistered = wanted;
    if (wanted)
        m_scheduler->registerFrameUpdate(this, 0, false);
    else
        m_scheduler->unregisterFrameUpdate(this);
}

void UIWidget::setUserObject(CCObject* object)
{
    // The new object is retained before the old one is released, so setting the same object again
    // does not free it.
    if (object)
        object->retain();
    if (m_userObject)
        m_userObject->release();
    m_userObject = object;
}

void UIWidget::setLayoutParameter(UILayoutParameter* parameter)
{
    // Parameters are keyed by their type, so a new one replaces any earlier one of the same type;
    // null is ignored.
    if (parameter)
        m_layoutParameters->setObject(parameter, parameter->getParameterType());
}

UILayoutParameter* UIWidget::getLayoutParameter(int type)
{
    return static_cast<UILayoutParameter*>(m_layoutParameters->objectForKey(type));
}

void UIWidget::fitNodeToSize(CCNode* node)
{
    // When ignoring, the node is shown at its natural size and the widget adopts that size.
    if (m_ignoreSize) {
        node->setScale(1.0f);
        m_size = node->getContentSize();
        return;
    }
    const CCSize& content = node->getContentSize();
    // An empty node would divide by zero below, so it is left at scale 1.
    if (content.width <= 0 || content.height <= 0) {
        node->setScale(1.0f);
        return;
    }
    // Example: widget 100x50 and content 50x50 give scale x 2 and scale y 1.
    node->setScaleX(m_size.width / content.width);
    node->setScaleY(m_size.height / content.height);
}

void UIWidget::ignoreSizeUnlessScale9(bool scale9, bool ignore, bool& prevIgnoreSize)
{
    // In nine-slice mode a request to ignore is dropped entirely, and the remembered value is not
    // changed.
    if (scale9 && ignore)
        return;
    // The qualified call runs the base version, so a kind's override that calls this helper is not
    // entered again.
    UIWidget::ignoreContentAdaptWithSize(ignore);
    prevIgnoreSize = ignore;
}

void UIWidget::applyScale9SizeMode(bool enabled, bool& prevIgnoreSize)
{
    // Example: ignoring, then entering the mode, remembers true and turns ignore off; leaving the
    // mode later turns ignore back on.
    const bool remembered = enabled ? m_ignoreSize : prevIgnoreSize;
    ignoreContentAdaptWithSize(!enabled && remembered);
    if (enabled)
        prevIgnoreSize = remembered;
}

// ---------------------------------------------------------------- colour

CCRGBAProtocol* UIWidget::rgbaRenderer() const
{
    // Null when the render node lacks colour support; the colour calls then do nothing or report
    // white, 255 or false.
    return dynamic_cast<CCRGBAProtocol*>(m_renderer);
}

void UIWidget::setColor(const ccColor3B& color)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->setColor(color);
    // The colour is pushed to every descendant directly, in addition to any cascading done by the
    // nodes.
    for (unsigned i = 0; i < m_children->count(); ++i)
        static_cast<UIWidget*>(m_children->objectAtIndex(i))->setColor(color);
}

void UIWidget::setOpacity(unsigned char opacity)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->setOpacity(opacity);
    // Like setColor, this sets each descendant's own opacity down the whole tree.
    for (unsigned i = 0; i < m_children->count(); ++i)
        static_cast<UIWidget*>(m_children->objectAtIndex(i))->setOpacity(opacity);
}

const ccColor3B& UIWidget::getColor()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba ? rgba->getColor() : kWhite;
}
unsigned char UIWidget::getOpacity()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba ? rgba->getOpacity() : 255;
}
const ccColor3B& UIWidget::getDisplayedColor()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba ? rgba->getDisplayedColor() : kWhite;
}
unsigned char UIWidget::getDisplayedOpacity()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba ? rgba->getDisplayedOpacity() : 255;
}
void UIWidget::setOpacityModifyRGB(bool modify)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->setOpacityModifyRGB(modify);
}
bool UIWidget::isOpacityModifyRGB()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba && rgba->isOpacityModifyRGB();
}
bool UIWidget::isCascadeColorEnabled()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba && rgba->isCascadeColorEnabled();
}
void UIWidget::setCascadeColorEnabled(bool enabled)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->setCascadeColorEnabled(enabled);
}
void UIWidget::updateDisplayedColor(const ccColor3B& parentColor)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->updateDisplayedColor(parentColor);
}
bool UIWidget::isCascadeOpacityEnabled()
{
    CCRGBAProtocol* rgba = rgbaRenderer();
    return rgba && rgba->isCascadeOpacityEnabled();
}
void UIWidget::setCascadeOpacityEnabled(bool enabled)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->setCascadeOpacityEnabled(enabled);
}
void UIWidget::updateDisplayedOpacity(unsigned char parentOpacity)
{
    if (CCRGBAProtocol* rgba = rgbaRenderer())
        rgba->updateDisplayedOpacity(parentOpacity);
}
void UIWidget::setBlendFunc(ccBlendFunc blend)
{
    if (auto* blender = dynamic_cast<CCBlendProtocol*>(m_renderer))
        blender->setBlendFunc(blend);
}

// ---------------------------------------------------------------- actions

CCAction* UIWidget::runAction(CCAction* action)
{
    // Actions move the render node only. getPosition reads the node, but m_positionPercent is not
    // updated by them.
    return m_renderer->runAction(action);
}
void UIWidget::stopAllActions()
{
    m_renderer->stopAllActions();
}
void UIWidget::stopAction(CCAction* action)
{
    m_renderer->stopAction(action);
}
void UIWidget::stopActionByTag(int tag)
{
    m_renderer->stopActionByTag(tag);
}
CCAction* UIWidget::getActionByTag(int tag)
{
    return m_renderer->getActionByTag(tag);
}
void UIWidget::setActionManager(CCActionManager* manager)
{
    m_renderer->setActionManager(manager);
}
CCActionManager* UIWidget::getActionManager()
{
    return m_renderer->getActionManager();
}

// ---------------------------------------------------------------- touch

bool UIWidget::hitTest(const CCPoint& point)
{
    // The box is built from the widget size and anchor, not from the node's content size. Example:
    // 100x40 with anchor (0.5,0.5) accepts x from -50 to 50 and y from -20 to 20, edges included.
    const CCPoint local = m_renderer->convertToNodeSpace(point);
    const float left = -m_anchorPoint.x * m_size.width;
    const float bottom = -m_anchorPoint.y * m_size.height;
    return local.x >= left && local.x <= left + m_size.width && local.y >= bottom && local.y <= bottom + m_size.height;
}

bool UIWidget::clippingParentAreaContainPoint(const CCPoint& point)
{
    // Every ancestor is checked, so a point outside any clipping layout above the widget fails
    // even if it is inside nearer ones.
    for (UIWidget* ancestor = m_widgetParent; ancestor; ancestor = ancestor->getParent()) {
        auto* layout = dynamic_cast<UILayout*>(ancestor);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(point))
            return false;
    }
    return true;
}

void UIWidget::checkChildInfo(int state, UIWidget* sender, const CCPoint& point)
{
    // The base only passes the report upward; states 0, 1 and 2 come from the began, moved and
    // ended handlers.
    if (m_widgetParent)
        m_widgetParent->checkChildInfo(state, sender, point);
}

bool UIWidget::onTouchBegan(const CCPoint& point)
{
    // Gaining focus while bright switches to the highlight look through onPressedState.
    setFocused(true);
    m_touchStartPos = point;
    if (m_widgetParent)
        m_widgetParent->checkChildInfo(0, this, point);
    pushDownEvent();
    return false;
}

void UIWidget::onTouchMoved(const CCPoint& point)
{
    m_touchMovePos = point;
    // Focus follows the point: sliding out drops the highlight, and sliding back restores it.
    setFocused(hitTest(point));
    if (m_widgetParent)
        m_widgetParent->checkChildInfo(1, this, point);
    moveEvent();
}

void UIWidget::onTouchEnded(const CCPoint& point)
{
    m_touchEndPos = point;
    // The flag is read before setFocused(false) clears it: a touch ending inside sends ENDED, and
    // one ending outside sends CANCELED.
    const bool wasFocused = m_focused;
    setFocused(false);
    if (m_widgetParent)
        m_widgetParent->checkChildInfo(2, this, point);
    if (wasFocused)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void UIWidget::onTouchCancelled(const CCPoint&)
{
    setFocused(false);
    cancelUpEvent();
}

void UIWidget::addTouchEventListener(int handler, int filter, int value)
{
    // Only one listener exists at a time; dropping the old one lets its ScriptHandler release the
    // old Lua id.
    removeAllTouchEventListener();
    m_touchListener.reset(new TouchListener());
    m_touchListener->handler.reset(handler);
    m_touchListener->filter = filter;
    m_touchListener->value = value;
}

void UIWidget::removeAllTouchEventListener()
{
    m_touchListener.reset();
}

void UIWidget::sendTouchEventToScript(int event)
{
    if (!m_touchListener)
        return;
    // Example: a filter of TOUCH_EVENT_ENDED lets only event 2 through.
    if (m_touchListener->filter != TOUCH_EVENT_ALL && m_touchListener->filter != event)
        return;
    CCLuaEngine* lua = CCLuaEngine::currentLuaEngine();
    if (!lua)
        return;
    // The handler may drop this widget or replace its listener: keep both alive for the call.
    retain();
    // The id and value are copied before the call, because the handler may replace the listener
    // they live in.
    const int handler = m_touchListener->handler.id();
    const int value = m_touchListener->value;
    CCLuaStack* stack = lua->luaStack();
    stack->pushObjectArg(this, "UIWidget");
    stack->pushIntArg(event);
    stack->pushIntArg(value);
    // The three arguments pushed above match the count passed here; the stack is cleared after the
    // call.
    stack->callHandler(handler, 3);
    stack->clearStack();
    release();
}

// ---------------------------------------------------------------- clone

UIWidget* UIWidget::clone()
{
    // The virtual newCloneInstance makes a widget of the same kind before any properties are
    // copied.
    UIWidget* copy = newCloneInstance();
    copyWidgetProperties(copy, this);
    // Children are copied after the properties, so setColor and setOpacity above have no children
    // to recurse into yet.
    copy->cloneChildrenFrom(this);
    return copy;
}

void UIWidget::cloneChildrenFrom(UIWidget* source)
{
    CCArray* children = source->getChildren();
    // Copies are added in the source's order through addChild on a copy that is not running, so
    // the z order and sibling order come out the same and no onEnter runs.
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<UIWidget*>(children->objectAtIndex(i));
        UIWidget* copy = child->newCloneInstance();
        copyWidgetProperties(copy, child);
        copy->cloneChildrenFrom(child);
        addChild(copy);
    }
}

void UIWidget::copyWidgetProperties(UIWidget* target, UIWidget* source)
{
    target->setEnabled(source->m_enabled);
    target->m_visible = source->m_visible;
    target->m_renderer->setVisible(source->m_visible);
    target->setBright(source->m_bright);
    target->setTouchEnabled(source->m_touchEnabled);
    // On a fresh copy without a parent, this only sets its own z order and node z.
    target->setZOrder(source->m_widgetZOrder);
    target->setUpdateEnabled(source->m_updateEnabled);
    target->m_widgetTag = source->m_widgetTag;
    target->m_name = source->m_name;
    target->m_actionTag = source->m_actionTag;
    // These raw field copies run no size hook until the onSizeChanged call at the end.
    target->m_ignoreSize = source->m_ignoreSize;
    target->m_size = source->m_size;
    target->m_customSize = source->m_customSize;
    // The kind's own fields are copied after the sizes, so the kind already sees the copied sizes.
    target->copyKindProperties(source);
    target->m_sizeType = source->m_sizeType;
    target->m_sizePercent = source->m_sizePercent;
    target->m_positionType = source->m_positionType;
    target->m_positionPercent = source->m_positionPercent;
    // The target is not running, so setPosition moves the node but keeps the percent copied from
    // the source.
    target->setPosition(source->getPosition());
    target->setAnchorPoint(source->m_anchorPoint);
    target->setScaleX(source->getScaleX());
    target->setScaleY(source->getScaleY());
    target->setRotation(source->getRotation());
    target->setRotationX(source->getRotationX());
    target->setRotationY(source->getRotationY());
    target->setFlipX(source->isFlipX());
    target->setFlipY(source->isFlipY());
    target->setColor(source->getColor());
    target->setOpacity(source->getOpacity());
    target->setCascadeOpacityEnabled(source->isCascadeOpacityEnabled());
    target->setCascadeColorEnabled(source->isCascadeColorEnabled());
    // One final size hook lets the kind lay itself out from all the copied values.
    target->onSizeChanged();
}

// ---------------------------------------------------------------- search

namespace UIWidgetSearch {

UIWidget* findWidgetByTag(UIWidget* root, int tag)
{
    if (!root)
        return nullptr;
    // A pre-order walk: the root is checked first, then each child's subtree in list order, and
    // the first match wins.
    if (root->getTag() == tag)
        return root;
    CCArray* children = root->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        if (UIWidget* found = findWidgetByTag(static_cast<UIWidget*>(children->objectAtIndex(i)), tag))
            return found;
    return nullptr;
}

UIWidget* findWidgetByName(UIWidget* root, const char* name)
{
    if (!root || !name)
        return nullptr;
    // getName never returns null, because setName stores an empty string in place of null.
    if (std::string(root->getName()) == name)
        return root;
    CCArray* children = root->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        if (UIWidget* found = findWidgetByName(static_cast<UIWidget*>(children->objectAtIndex(i)), name))
            return found;
    return nullptr;
}

UIWidget* findChildByRelativeName(UIWidget* layout, const char* name)
{
    if (!layout || !name)
        return nullptr;
    CCArray* children = layout->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* child = static_cast<UIWidget*>(children->objectAtIndex(i));
        // Only the relative parameter type is read; a child without one is skipped.
        auto* parameter = static_cast<UIRelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        if (parameter && std::string(parameter->getRelativeName()) == name)
            return child;
    }
    return nullptr;
}

} // namespace UIWidgetSearch

} // namespace extension
} // namespace engine
