// CCSkewTo and CCSkewBy.
#include "engine/actions/CCSkewTo.h"

#include "engine/actions/ccActionMath.h"
#include "engine/runtime/CCNode.h"

namespace engine {

CCSkewTo* CCSkewTo::create(float duration, float skewX, float skewY)
{
    CCSkewTo* action = new CCSkewTo();
    // Both end skews are set in initWithDuration; start and delta values wait for startWithTarget.
    action->initWithDuration(duration, skewX, skewY);
    action->autorelease();
    return action;
}

bool CCSkewTo::initWithDuration(float duration, float skewX, float skewY)
{
    initDuration(duration);
    m_fEndSkewX = skewX;
    m_fEndSkewY = skewY;
    return true;
}

CCObject* CCSkewTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCSkewTo* copy = ccCopyTarget<CCSkewTo>(zone, local);
    CCActionInterval::copyInto(zone);
    // The copy receives only the duration and the end skews, so it measures its deltas afresh from
    // its own target.
    copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return copy;
}

void CCSkewTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Skew X is brought into (-180, 180), skew Y into (-360, 360).
    m_fStartSkewX = ccNormalizedAngle(target->getSkewX(), 180);
    // The delta is measured from the normalized start by ccShortestAngleDelta, so the skew moves
    // toward the end the short way round, as the rotation does.
    m_fDeltaX = ccShortestAngleDelta(m_fStartSkewX, m_fEndSkewX);
    m_fStartSkewY = ccNormalizedAngle(target->getSkewY(), 360);
    m_fDeltaY = ccShortestAngleDelta(m_fStartSkewY, m_fEndSkewY);
}

void CCSkewTo::update(float t)
{
    if (!m_pTarget)
        return;
    // A linear blend per axis: start 10, delta 30, t 0.5 gives 25.
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

// ---- CCSkewBy ----

CCSkewBy* CCSkewBy::create(float duration, float deltaSkewX, float deltaSkewY)
{
    CCSkewBy* action = new CCSkewBy();
    action->initWithDuration(duration, deltaSkewX, deltaSkewY);
    action->autorelease();
    return action;
}

bool CCSkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY)
{
    // The base stores the deltas as end skews, which startWithTarget later replaces; m_fSkewX and
    // m_fSkewY keep the deltas themselves, because the end and delta fields are overwritten on
    // each start.
    CCSkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
    m_fSkewX = deltaSkewX;
    m_fSkewY = deltaSkewY;
    return true;
}

CCObject* CCSkewBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCSkewBy* copy = ccCopyTarget<CCSkewBy>(zone, local);
    CCActionInterval::copyInto(zone);
    // The copy is built from the stored deltas, not from the end skews, so copying after a start
    // still yields the original deltas.
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy;
}

void CCSkewBy::startWithTarget(CCNode* target)
{
    CCSkewTo::startWithTarget(target);
    if (!target)
        return;
    // The base call has computed a short-way delta that is discarded here; only its normalized
    // start is kept. A start of 30 with a delta of 20 gives an end of 50.
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

CCSkewBy* CCSkewBy::reverse()
{
    // The deltas are negated over the same duration; the reverse starts from the node's skew at
    // that time.
    return create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

} // namespace engine
