// The control base (see the header).
#include "extensions/gui/CCControl.h"

#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDispatcher.h"

namespace engine {
namespace extension {

// Releases the table that init created with new. The pointer stays null when init never reached
// that step, so a control whose layer init failed releases nothing.
CCControl::~CCControl()
{
    if (m_dispatchTable)
        m_dispatchTable->release();
}

// Returns the control autoreleased, or deletes it and returns null when init fails.
CCControl* CCControl::create()
{
    auto* control = new CCControl();
    if (control->init()) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

bool CCControl::init()
{
    if (!CCLayer::init())
        return false;
    // The setters below call the virtual needsLayout, so a subclass's layout runs before the
    // subclass has set itself up. CCControlButton guards against this with m_parentInited.
    m_state = CCControlStateNormal;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(1);
    // init may run more than once: the earlier table is released before a fresh, empty one
    // replaces it, which drops every registered invocation.
    if (m_dispatchTable)
        m_dispatchTable->release();
    m_dispatchTable = new CCDictionary();
    m_luaHandlers.clear();
    return true;
}

void CCControl::registerWithTouchDispatcher()
{
    // Registers with the director's touch dispatcher as a targeted delegate, at the priority that
    // init set to 1.
    CCDirector::sharedDirector()->getTouchDispatcher()->registerTargetedDelegate(this, getTouchPriority(), true);
}

void CCControl::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Enabling always resets the state to normal, whatever it held before.
    m_state = enabled ? CCControlStateNormal : CCControlStateDisabled;
    needsLayout();
}

void CCControl::setSelected(bool selected)
{
    m_selected = selected;
    needsLayout();
}

void CCControl::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    needsLayout();
}

void CCControl::setOpacityModifyRGB(bool modify)
{
    m_opacityModifyRGB = modify;
    CCObject* child;
    // Only direct children that implement CCRGBAProtocol are updated; deeper descendants are left
    // as they are.
    CCARRAY_FOREACH(getChildren(), child)
    {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(child))
            rgba->setOpacityModifyRGB(modify);
    }
}

CCPoint CCControl::getTouchLocation(CCTouch* touch)
{
    return convertTouchToNodeSpace(touch);
}

bool CCControl::isTouchInside(CCTouch* touch)
{
    CCNode* parent = getParent();
    if (!parent || !touch)
        return false;
    // boundingBox is in the parent's coordinates, so the touch goes into the parent's node space,
    // not the control's. A null touch, or a control without a parent, gives false.
    return boundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

bool CCControl::hasVisibleParents()
{
    for (CCNode* node = getParent(); node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// ---------------------------------------------------------------- dispatch

void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents)
{
    // Only the low kControlEventTotalNumber bits are read. For example, a mask of 0x101 sends
    // TouchDown (bit 0) and then ValueChanged (bit 8); any higher bits are ignored.
    for (int i = 0; i < kControlEventTotalNumber; ++i) {
        const CCControlEvent bit = 1u << i;
        if (!(controlEvents & bit))
            continue;
        // A snapshot holding its own references: listeners may add or remove invocations.
        std::vector<RetainedRef<CCInvocation>> snapshot;
        CCObject* object;
        CCARRAY_FOREACH(invocationListForEvent(bit), object)
        {
            // Invocations a listener adds run from the next dispatch on. Ones removed mid-dispatch
            // still run this time, kept alive by the snapshot.
            snapshot.emplace_back(static_cast<CCInvocation*>(object));
        }
        for (const auto& invocation : snapshot)
            invocation->invoke(this);

        // Lua handlers are looked up only for controls with a script kind; handler values 0 and -1
        // count as none.
        if (getScriptKind() == kScriptTypeNone)
            continue;
        const int handler = getHandleOfControlEvent(bit);
        CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine();
        if (handler == 0 || handler == -1 || !engine)
            continue;
        // The handler receives an empty string, the control and the single event bit.
        CCArray* args = CCArray::createWithCapacity(3);
        args->addObject(CCString::create(""));
        args->addObject(this);
        args->addObject(CCInteger::create(static_cast<int>(bit)));
        engine->sendEventWithArgs(handler, args);
    }
}

CCArray* CCControl::invocationListForEvent(CCControlEvent controlEvent)
{
    // Looking an event up creates its empty list, so dispatching or removing also adds entries to
    // the table. Later calls return the same list.
    auto* list = static_cast<CCArray*>(m_dispatchTable->objectForKey(static_cast<int>(controlEvent)));
    if (!list) {
        list = CCArray::createWithCapacity(1);
        m_dispatchTable->setObject(list, static_cast<int>(controlEvent));
    }
    return list;
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents)
{
    // Adds one invocation per set bit. Adding the same target and action twice stores two
    // invocations, and both run on dispatch.
    for (int i = 0; i < kControlEventTotalNumber; ++i)
        if (controlEvents & (1u << i))
            addInvocationForEvent(target, action, 1u << i);
}

void CCControl::addInvocationForEvent(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
{
    invocationListForEvent(controlEvent)->addObject(CCInvocation::create(target, action, controlEvent));
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; ++i)
        if (controlEvents & (1u << i))
            removeInvocationsForEvent(target, action, 1u << i);
}

void CCControl::removeInvocationsForEvent(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
{
    CCArray* list = invocationListForEvent(controlEvent);
    if (!target && !action) {
        list->removeAllObjects();
        return;
    }
    // Walks from the end so that a removal does not shift the entries still to visit.
    for (unsigned int i = list->count(); i-- > 0;) {
        auto* invocation = static_cast<CCInvocation*>(list->objectAtIndex(i));
        const bool targetMatches = !target || invocation->getTarget() == target;
        const bool actionMatches = !action || invocation->getAction() == action;
        if (targetMatches && actionMatches)
            list->removeObjectAtIndex(i);
    }
}

// ---------------------------------------------------------------- Lua handlers

void CCControl::addHandleOfControlEvent(int handler, CCControlEvent controlEvent)
{
    // Keyed by the event value as given, so a handler stored under a combined mask is found only
    // by a lookup with that same mask. Dispatch looks up single bits.
    m_luaHandlers.set(static_cast<int>(controlEvent), handler);
}

void CCControl::removeHandleOfControlEvent(CCControlEvent controlEvent)
{
    m_luaHandlers.remove(static_cast<int>(controlEvent));
}

int CCControl::getHandleOfControlEvent(CCControlEvent controlEvent) const
{
    return m_luaHandlers.get(static_cast<int>(controlEvent));
}

} // namespace extension
} // namespace engine
