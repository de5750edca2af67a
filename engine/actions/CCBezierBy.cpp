// CCBezierBy and CCBezierTo.
#include "engine/actions/CCBezierBy.h"

#include "engine/actions/ccActionMath.h"
#include "engine/runtime/CCNode.h"

namespace engine {

CCBezierBy* CCBezierBy::create(float duration, const ccBezierConfig& config)
{
    CCBezierBy* action = new CCBezierBy();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool CCBezierBy::initWithDuration(float duration, const ccBezierConfig& config)
{
    initDuration(duration);
    m_sConfig = config;
    return true;
}

CCObject* CCBezierBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCBezierBy* copy = ccCopyTarget<CCBezierBy>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_sConfig);
    return copy;
}

void CCBezierBy::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Start and previous both begin at the node's position, so the first update sees no outside
    // movement.
    m_previousPosition = m_startPosition = target->positionRef();
}

void CCBezierBy::update(float t)
{
    if (!m_pTarget)
        return;
    // The curve's first point is 0, so x and y are offsets to be added to the start position.
    const float x = ccBezierAt(0, m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, t);
    const float y = ccBezierAt(0, m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, t);
    const CCPoint& current = m_pTarget->positionRef();
    // Movement made by anything else since the last update shifts the start, so the path follows
    // it. A node pushed 5 units right has its whole remaining path moved 5 units right.
    m_startPosition = m_startPosition + (current - m_previousPosition);
    const CCPoint next = m_startPosition + CCPoint(x, y);
    m_pTarget->setPosition(next);
    m_previousPosition = next;
}

// Runs the same path backwards from its end: the end becomes -end, and the control points swap,
// each taken relative to the old end. End (100, 0) with controls (20, 50) and (80, 50) gives end
// (-100, 0) with controls (-20, 50) and (-80, 50).
CCBezierBy* CCBezierBy::reverse()
{
    ccBezierConfig r;
    r.endPosition = -m_sConfig.endPosition;
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return create(m_fDuration, r);
}

// ---- CCBezierTo ----

CCBezierTo* CCBezierTo::create(float duration, const ccBezierConfig& config)
{
    CCBezierTo* action = new CCBezierTo();
    action->initWithDuration(duration, config);
    action->autorelease();
    return action;
}

bool CCBezierTo::initWithDuration(float duration, const ccBezierConfig& config)
{
    initDuration(duration);
    m_sToConfig = config;
    return true;
}

CCObject* CCBezierTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCBezierTo* copy = ccCopyTarget<CCBezierTo>(zone, local);
    CCBezierBy::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_sToConfig);
    return copy;
}

void CCBezierTo::startWithTarget(CCNode* target)
{
    CCBezierBy::startWithTarget(target);
    if (!target)
        return;
    // The absolute points become offsets from where the node starts, so the By update, which adds
    // offsets to the start, lands on them.
    m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

} // namespace engine
