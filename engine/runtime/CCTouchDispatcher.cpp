// CCTouchDispatcher: see the header.
#include "engine/runtime/CCTouchDispatcher.h"

#include <algorithm>

#include "engine/base/CCArray.h"
#include "engine/base/CCSet.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchHandler.h"

namespace engine {

namespace {

bool isTargeted(CCObject* handler)
{
    // The pending-add list mixes both handler kinds, and this test sends each one back to its own
    // list.
    return dynamic_cast<CCTargetedTouchHandler*>(handler) != nullptr;
}

void sortByPriority(CCArray* array)
{
    ccObjectList* list = ccArrayStorage(array);
    // The array's slots are permuted in place, so no object is added or removed. std::sort is not
    // stable.
    std::sort(list->slots, list->slots + list->count, [](CCObject* a, CCObject* b) {
        return static_cast<CCTouchHandler*>(a)->getPriority() < static_cast<CCTouchHandler*>(b)->getPriority();
    });
}

} // namespace

CCTouchDispatcher::CCTouchDispatcher() = default;

CCTouchDispatcher::~CCTouchDispatcher()
{
    // Each list may still be null when init never ran.
    if (m_pTargetedHandlers)
        m_pTargetedHandlers->release();
    if (m_pStandardHandlers)
        m_pStandardHandlers->release();
    if (m_pHandlersToAdd)
        m_pHandlersToAdd->release();
}

bool CCTouchDispatcher::init()
{
    // A second init keeps the existing lists and handlers and only resets the flags below.
    if (!m_pTargetedHandlers) {
        m_pTargetedHandlers = new CCArray();
        m_pTargetedHandlers->initWithReservedCapacity(8);
        m_pStandardHandlers = new CCArray();
        m_pStandardHandlers->initWithReservedCapacity(4);
        m_pHandlersToAdd = new CCArray();
        m_pHandlersToAdd->initWithReservedCapacity(8);
        m_delegatesToRemove.reserve(8);
    }
    m_bDispatchEvents = true;
    m_bLocked = m_bToAdd = m_bToRemove = m_bToQuit = false;
    return true;
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* array, CCTouchDelegate* delegate) const
{
    CCObject* object = nullptr;
    // The first handler found for the delegate is returned.
    CCARRAY_FOREACH(array, object)
    {
        CCTouchHandler* handler = static_cast<CCTouchHandler*>(object);
        if (handler->getDelegate() == delegate)
            return handler;
    }
    return nullptr;
}

void CCTouchDispatcher::insertHandlerByPriority(CCTouchHandler* handler, CCArray* array)
{
    unsigned int index = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(array, object)
    {
        CCTouchHandler* existing = static_cast<CCTouchHandler*>(object);
        // The index counts the handlers with strictly lower priority, so the list must already be
        // in ascending order. For priorities [-128, 0, 0, 5], a new handler at 0 gets index 1 and
        // goes ahead of both zeros.
        if (existing->getPriority() < handler->getPriority())
            ++index;
        // The whole list is scanned for the same delegate, and a second registration is dropped.
        // The delegate keeps its old priority and swallow setting.
        if (existing->getDelegate() == handler->getDelegate())
            return;
    }
    array->insertObject(handler, index);
}

void CCTouchDispatcher::forceAddHandler(CCTouchHandler* handler, bool targeted)
{
    // Outside a dispatch the handler goes straight into its list.
    if (!m_bLocked) {
        insertHandlerByPriority(handler, targeted ? m_pTargetedHandlers : m_pStandardHandlers);
        return;
    }
    // A removal asked for earlier in this dispatch is cancelled instead: the old handler stays.
    auto pending = std::find(m_delegatesToRemove.begin(), m_delegatesToRemove.end(), handler->getDelegate());
    // When the delegate was unregistered earlier in this dispatch, both requests cancel out. The
    // new handler is dropped, so the new priority and swallow setting are lost.
    if (pending != m_delegatesToRemove.end()) {
        m_delegatesToRemove.erase(pending);
        return;
    }
    // The handler is queued while the lists are being walked and is inserted by
    // applyPendingChanges.
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void CCTouchDispatcher::registerStandardDelegate(CCTouchDelegate* delegate, int priority)
{
    // A delegate that is not a CCObject yields null, and its registration is skipped after the
    // handler's log line.
    if (CCTouchHandler* handler = CCStandardTouchHandler::handlerWithDelegate(delegate, priority))
        forceAddHandler(handler, false);
}

void CCTouchDispatcher::registerTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (CCTouchHandler* handler = CCTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches))
        forceAddHandler(handler, true);
}

void CCTouchDispatcher::removeDelegateNow(CCTouchDelegate* delegate)
{
    // Both lists are searched, so a delegate registered as both kinds loses both registrations.
    if (CCTouchHandler* handler = findHandler(m_pStandardHandlers, delegate))
        m_pStandardHandlers->removeObject(handler);
    if (CCTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate))
        m_pTargetedHandlers->removeObject(handler);
}

void CCTouchDispatcher::unregisterDelegate(CCTouchDelegate* delegate)
{
    if (!delegate)
        return;
    if (!m_bLocked) {
        removeDelegateNow(delegate);
        return;
    }
    // Registered earlier in this dispatch: dropping the pending registration is enough.
    if (CCTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate)) {
        m_pHandlersToAdd->removeObject(pending);
        return;
    }
    // A delegate may be queued twice. The second removal finds nothing and does nothing.
    m_delegatesToRemove.push_back(delegate);
    m_bToRemove = true;
}

void CCTouchDispatcher::unregisterAllDelegates()
{
    // Before init there are no lists to clear.
    if (!m_pTargetedHandlers)
        return;
    if (m_bLocked) {
        // The clear is applied after the queued removals and additions. This means handlers
        // registered during the same dispatch are cleared too.
        m_bToQuit = true;
        return;
    }
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void CCTouchDispatcher::changeDelegatePriority(int priority, CCTouchDelegate* delegate)
{
    // The targeted list is searched first. A delegate registered as both kinds only has its
    // targeted priority changed.
    CCTouchHandler* handler = findHandler(m_pTargetedHandlers, delegate);
    if (!handler)
        handler = findHandler(m_pStandardHandlers, delegate);
    if (!handler || handler->getPriority() == priority)
        return;
    handler->setPriority(priority);
    // Both lists are re-sorted, because the changed handler may be in either one.
    sortByPriority(m_pTargetedHandlers);
    sortByPriority(m_pStandardHandlers);
}

void CCTouchDispatcher::touchSetBegan(CCSet* touches, CCEvent* event)
{
    if (m_bDispatchEvents)
        dispatchTouches(touches, event, kCCTouchBegan);
}

void CCTouchDispatcher::touchSetMoved(CCSet* touches, CCEvent* event)
{
    if (m_bDispatchEvents)
        dispatchTouches(touches, event, kCCTouchMoved);
}

void CCTouchDispatcher::touchSetEnded(CCSet* touches, CCEvent* event)
{
    if (m_bDispatchEvents)
        dispatchTouches(touches, event, kCCTouchEnded);
}

void CCTouchDispatcher::touchSetCancelled(CCSet* touches, CCEvent* event)
{
    if (m_bDispatchEvents)
        dispatchTouches(touches, event, kCCTouchCancelled);
}

void CCTouchDispatcher::dispatchTargeted(CCSet* touches, CCSet* working, CCEvent* event, int phase)
{
    // Each touch walks the targeted list on its own. One delegate may swallow touch A and still
    // let touch B through.
    for (CCObject* object : *touches) {
        CCTouch* touch = static_cast<CCTouch*>(object);
        CCObject* item = nullptr;
        CCARRAY_FOREACH(m_pTargetedHandlers, item)
        {
            CCTargetedTouchHandler* handler = static_cast<CCTargetedTouchHandler*>(item);
            CCTouchDelegate* delegate = handler->getDelegate();
            CCSet* claimedSet = handler->getClaimedTouches();
            bool claimed = false;
            if (phase == kCCTouchBegan) {
                // In the began phase, every targeted handler up to the first one that swallows a
                // claimed touch is asked. A true answer records the claim.
                claimed = delegate->ccTouchBegan(touch, event);
                if (claimed)
                    claimedSet->addObject(touch);
            } else if (claimedSet->containsObject(touch)) {
                claimed = true;
                if (phase == kCCTouchMoved) {
                    delegate->ccTouchMoved(touch, event);
                } else if (phase == kCCTouchEnded) {
                    delegate->ccTouchEnded(touch, event);
                    // Ending or cancelling removes the claim, so a finished touch is never matched
                    // again.
                    claimedSet->removeObject(touch);
                } else {
                    delegate->ccTouchCancelled(touch, event);
                    claimedSet->removeObject(touch);
                }
            }
            if (claimed && handler->isSwallowsTouches()) {
                // With no standard handlers, working is the set being iterated. It is left alone,
                // since nothing reads it afterwards and removing from it would disturb the loop.
                if (working != touches)
                    working->removeObject(touch);
                // The break stops lower-priority targeted handlers from seeing the touch in any
                // phase.
                break;
            }
        }
    }
}

void CCTouchDispatcher::dispatchTouches(CCSet* touches, CCEvent* event, int phase)
{
    // Before init, touch sets are ignored.
    if (!touches || !m_pTargetedHandlers)
        return;
    // While locked, register and unregister calls made from inside a handler are queued. This
    // keeps the lists stable during the loops below.
    m_bLocked = true;

    const bool anyTargeted = m_pTargetedHandlers->count() > 0;
    const bool anyStandard = m_pStandardHandlers->count() > 0;
    // Only a mix of both kinds needs a copy that swallowed touches can leave.
    CCSet* working = anyTargeted && anyStandard ? touches->mutableCopy() : touches;

    if (anyTargeted)
        dispatchTargeted(touches, working, event, phase);

    // When every touch was swallowed, no standard delegate is called. For two touches that were
    // both swallowed, working is empty and no multi-touch call is made.
    if (anyStandard && working->count() > 0) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(m_pStandardHandlers, item)
        {
            CCTouchDelegate* delegate = static_cast<CCTouchHandler*>(item)->getDelegate();
            switch (phase) {
            case kCCTouchBegan:
                delegate->ccMultiTouchBegan(working, event);
                break;
            case kCCTouchMoved:
                delegate->ccMultiTouchMoved(working, event);
                break;
            case kCCTouchEnded:
                delegate->ccMultiTouchEnded(working, event);
                break;
            // Any phase other than began, moved and ended is treated as cancelled.
            default:
                delegate->ccMultiTouchCancelled(working, event);
                break;
            }
        }
    }

    if (working != touches)
        working->release();
    // The lock is cleared before the queued changes are applied. Calls made after this dispatch
    // then take effect at once.
    m_bLocked = false;
    applyPendingChanges();
}

void CCTouchDispatcher::applyPendingChanges()
{
    // Removals run before additions. A delegate unregistered and re-registered in one dispatch
    // never reaches here, because forceAddHandler cancels the pair. A delegate registered and then
    // unregistered has its pending add dropped by unregisterDelegate.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (CCTouchDelegate* delegate : m_delegatesToRemove)
            removeDelegateNow(delegate);
        m_delegatesToRemove.clear();
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        CCObject* item = nullptr;
        CCARRAY_FOREACH(m_pHandlersToAdd, item)
        {
            insertHandlerByPriority(static_cast<CCTouchHandler*>(item),
                                    isTargeted(item) ? m_pTargetedHandlers : m_pStandardHandlers);
        }
        // The queue is emptied so the same handlers are not inserted again after the next
        // dispatch.
        m_pHandlersToAdd->removeAllObjects();
    }
    if (m_bToQuit) {
        m_bToQuit = false;
        // The clear runs last, so it also removes handlers added during the same dispatch.
        m_pStandardHandlers->removeAllObjects();
        m_pTargetedHandlers->removeAllObjects();
    }
}

} // namespace engine
