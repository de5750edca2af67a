// CCKeypadDispatcher: see the header.
#include "engine/runtime/CCKeypadDispatcher.h"

#include "engine/base/CCArray.h"
#include "engine/runtime/CCKeypadHandler.h"

namespace engine {

CCKeypadDispatcher::CCKeypadDispatcher() : m_pHandlers(new CCArray())
{
    m_pHandlers->initEmpty();
}

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    m_pHandlers->release();
}

void CCKeypadDispatcher::registerDelegate(CCKeypadDelegate* delegate)
{
    if (!delegate)
        return;
    // A delegate that is not a CCObject gets no handler, so nothing is added and registration
    // silently does nothing beyond the handler's error log.
    if (CCKeypadHandler* handler = CCKeypadHandler::handlerWithDelegate(delegate))
        m_pHandlers->addObject(handler);
}

void CCKeypadDispatcher::unregisterDelegate(CCKeypadDelegate* delegate)
{
    if (!delegate)
        return;
    CCObject* object = nullptr;
    // Stops at the first match, so the array is never walked after removeObject changes it, and a
    // delegate registered twice keeps its later handlers.
    CCARRAY_FOREACH(m_pHandlers, object)
    {
        if (static_cast<CCKeypadHandler*>(object)->getDelegate() == delegate) {
            m_pHandlers->removeObject(object);
            return;
        }
    }
}

} // namespace engine
