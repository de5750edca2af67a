// CCTouchHandler and its standard and targeted kinds: see the header.
#include "engine/runtime/CCTouchHandler.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/runtime/CCTouchDelegateProtocol.h"

namespace engine {

CCTouchHandler::~CCTouchHandler()
{
    // The handler may hold the delegate's last reference while the delegate is unregistering
    // itself (a layer's onExit or touch-mode change): it goes when the pool drains, not
    // in the middle of its own call.
    if (m_pDelegateObject)
        m_pDelegateObject->autorelease();
}

bool CCTouchHandler::initHandler(CCTouchDelegate* delegate, int priority)
{
    CCObject* object = dynamic_cast<CCObject*>(delegate);
    if (!object) {
        CCLogError("Touch: a touch delegate must be a non-null engine object");
        return false;
    }
    object->retain();
    if (m_pDelegateObject)
        m_pDelegateObject->release();
    m_pDelegateObject = object;
    m_pDelegate = delegate;
    m_nPriority = priority;
    return true;
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* delegate, int priority)
{
    CCStandardTouchHandler* handler = new CCStandardTouchHandler();
    if (!handler->initHandler(delegate, priority)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

CCTargetedTouchHandler::~CCTargetedTouchHandler()
{
    if (m_pClaimedTouches)
        m_pClaimedTouches->release();
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* delegate, int priority,
                                                                    bool swallow)
{
    CCTargetedTouchHandler* handler = new CCTargetedTouchHandler();
    if (!handler->initWithDelegate(delegate, priority, swallow)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority, bool swallow)
{
    if (!initHandler(delegate, priority))
        return false;
    if (!m_pClaimedTouches)
        m_pClaimedTouches = new CCSet();
    m_bSwallowsTouches = swallow;
    return true;
}

} // namespace engine
