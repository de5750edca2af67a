// CCActionInterval: time keeping, the per-frame ratio and the interval level of the copy.
#include "engine/actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

CCActionInterval* CCActionInterval::create(float duration)
{
    CCActionInterval* action = new CCActionInterval();
    action->initDuration(duration);
    action->autorelease();
    return action;
}

bool CCActionInterval::initDuration(float duration)
{
    // A zero duration would make the ratio a division by zero; the smallest positive
    // float makes the action finish on its second frame instead.
    const float sane = ccSaneDuration(duration);
    m_fDuration = sane == 0.0f ? FLT_EPSILON : sane;
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCActionInterval* copy = ccCopyTarget<CCActionInterval>(zone, local);
    CCFiniteTimeAction::copyInto(zone);
    copy->initDuration(m_fDuration);
    return copy;
}

// Measured against the same floor as the ratio, so that a duration set to 0 afterwards
// still reaches update(1) before the action counts as done. An endless action is never
// done, even once an endless speed has made its elapsed time infinite.
bool CCActionInterval::isDone()
{
    return !isEndless() && m_elapsed >= std::max(m_fDuration, FLT_EPSILON);
}

void CCActionInterval::startWithTarget(CCNode* target)
{
    CCFiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void CCActionInterval::advance(float dt)
{
    if (m_bFirstTick) {
        // The frame that started the action does not count.
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        // A step that is not a number (a speed of NaN, or an endless speed on a frame without
        // time) leaves the clock where it was instead of stopping it at a time without order.
        const float elapsed = m_elapsed + dt;
        if (!std::isnan(elapsed))
            m_elapsed = elapsed;
    }
    updateElapsed(m_elapsed);
}

CCActionInterval* CCActionInterval::reverse()
{
    return nullptr;
}

void CCActionInterval::setAmplitudeRate(float) {}
float CCActionInterval::getAmplitudeRate()
{
    return 0.0f;
}

} // namespace engine
