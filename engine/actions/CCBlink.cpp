// CCBlink.
#include "engine/actions/CCBlink.h"

#include <cmath>

#include "engine/runtime/CCNode.h"

namespace engine {

// initWithDuration always returns true here, so its result is not checked; the action comes back
// autoreleased.
CCBlink* CCBlink::create(float duration, unsigned int blinks)
{
    CCBlink* action = new CCBlink();
    action->initWithDuration(duration, blinks);
    action->autorelease();
    return action;
}

bool CCBlink::initWithDuration(float duration, unsigned int blinks)
{
    initDuration(duration);
    m_nTimes = blinks;
    return true;
}

CCObject* CCBlink::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCBlink* copy = ccCopyTarget<CCBlink>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy;
}

void CCBlink::startWithTarget(CCNode* target)
{
    // The base start runs first, and the visibility read here is what onStop puts back, whatever
    // the blinks leave.
    CCActionInterval::startWithTarget(target);
    if (target)
        m_bOriginalState = target->isVisible();
}

void CCBlink::update(float t)
{
    // The final frame leaves visibility to onStop.
    if (!m_pTarget || isDone())
        return;
    // Each blink owns 1/m_nTimes of the progress: with 4 blinks the slice is 0.25, so t = 0.1
    // gives m = 0.1 (hidden, not above 0.125) and t = 0.2 gives m = 0.2 (shown). With 0 blinks the
    // float slice is infinite and the node stays hidden.
    const float slice = 1.0f / static_cast<float>(m_nTimes);
    const float m = fmodf(t, slice);
    m_pTarget->setVisible(m > slice / 2);
}

void CCBlink::onStop()
{
    if (m_pTarget)
        m_pTarget->setVisible(m_bOriginalState);
    CCActionInterval::onStop();
}

CCBlink* CCBlink::reverse()
{
    // Blinking reads the same backwards, so the reverse is a fresh blink with the same duration
    // and count.
    return create(m_fDuration, m_nTimes);
}

} // namespace engine
