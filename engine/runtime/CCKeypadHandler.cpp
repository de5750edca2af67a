// CCKeypadHandler: see the header.
#include "engine/runtime/CCKeypadHandler.h"

#include "engine/base/CCLog.h"
#include "engine/runtime/CCKeypadDelegate.h"

namespace engine {

CCKeypadHandler::~CCKeypadHandler()
{
    if (m_pDelegateObject)
        m_pDelegateObject->release();
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* delegate)
{
    CCKeypadHandler* handler = new CCKeypadHandler();
    // Init fails for a null delegate or one that is not a CCObject; releasing then drops the only
    // reference, and the destructor releases nothing because no object was stored.
    if (!handler->initWithKeypadDelegate(delegate)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool CCKeypadHandler::initWithKeypadDelegate(CCKeypadDelegate* delegate)
{
    CCObject* object = dynamic_cast<CCObject*>(delegate);
    if (!object) {
        CCLogError("Keypad: a keypad delegate must be a non-null engine object");
        return false;
    }
    // Retained before the old object is released, so re-initialising with the same delegate never
    // drops its count to zero.
    object->retain();
    if (m_pDelegateObject)
        m_pDelegateObject->release();
    m_pDelegateObject = object;
    // Both pointers are kept because the delegate's interface pointer and its CCObject pointer can
    // differ in address.
    m_pDelegate = delegate;
    return true;
}

} // namespace engine
