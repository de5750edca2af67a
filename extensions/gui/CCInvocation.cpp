// A control event's native listener (see the header).
#include "extensions/gui/CCInvocation.h"

namespace engine {
namespace extension {

// The invocation is autoreleased at once, so a caller that keeps it must retain it.
CCInvocation* CCInvocation::create(CCObject* target, SEL_CCControlHandler action, unsigned int controlEvent)
{
    auto* invocation = new CCInvocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

CCInvocation::CCInvocation(CCObject* target, SEL_CCControlHandler action, unsigned int controlEvent)
    : m_action(action), m_target(target), m_controlEvent(controlEvent)
{
}

void CCInvocation::invoke(CCObject* sender)
{
    // The event passed on is the one stored at creation, so one action can be told apart per
    // registered event.
    if (m_target && m_action)
        (m_target->*m_action)(sender, m_controlEvent);
}

} // namespace extension
} // namespace engine
