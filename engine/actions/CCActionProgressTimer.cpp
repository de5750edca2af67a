// CCProgressTo and CCProgressFromTo. A target that is no progress timer is left alone.
#include "engine/actions/CCActionProgressTimer.h"

#include "engine/render/CCProgressTimer.h"

namespace engine {

namespace {

CCProgressTimer* timerOf(CCNode* target)
{
    // Null for any node that is not a CCProgressTimer, and for a null target; every caller below
    // then does nothing.
    return dynamic_cast<CCProgressTimer*>(target);
}

} // namespace

CCProgressTo* CCProgressTo::create(float duration, float percent)
{
    CCProgressTo* action = new CCProgressTo();
    action->initWithDuration(duration, percent);
    action->autorelease();
    return action;
}

bool CCProgressTo::initWithDuration(float duration, float percent)
{
    if (!initDuration(duration))
        return false;
    // The percent is stored as given; nothing here clamps it to 0..100.
    m_fTo = percent;
    return true;
}

CCObject* CCProgressTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCProgressTo* copy = ccCopyTarget<CCProgressTo>(zone, local);
    CCActionInterval::copyInto(zone);
    // m_fFrom is not copied, since startWithTarget reads it again from the timer.
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void CCProgressTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (CCProgressTimer* timer = timerOf(target)) {
        // Read when the action starts, not when it is made, so a reused action continues from
        // wherever the timer stands at that moment.
        m_fFrom = timer->getPercentage();
        // A full timer starts again from empty.
        if (m_fFrom == 100)
            m_fFrom = 0;
    }
}

void CCProgressTo::update(float time)
{
    if (CCProgressTimer* timer = timerOf(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

CCProgressFromTo* CCProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    CCProgressFromTo* action = new CCProgressFromTo();
    action->initWithDuration(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

bool CCProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage)
{
    if (!initDuration(duration))
        return false;
    m_fFrom = fromPercentage;
    m_fTo = toPercentage;
    return true;
}

CCObject* CCProgressFromTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCProgressFromTo* copy = ccCopyTarget<CCProgressFromTo>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy;
}

void CCProgressFromTo::update(float time)
{
    if (CCProgressTimer* timer = timerOf(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

CCActionInterval* CCProgressFromTo::reverse()
{
    // A new autoreleased action with the two percentages swapped and the same duration;
    // CCProgressTo has no override and gets the nullptr of CCActionInterval::reverse.
    return create(m_fDuration, m_fTo, m_fFrom);
}

} // namespace engine
