// CCMoveBy and CCMoveTo.
#include "engine/actions/CCMoveBy.h"

#include "engine/runtime/CCNode.h"

namespace engine {

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& delta)
{
    CCMoveBy* action = new CCMoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& delta)
{
    initDuration(duration);
    m_positionDelta = delta;
    return true;
}

CCObject* CCMoveBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCMoveBy* copy = ccCopyTarget<CCMoveBy>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

void CCMoveBy::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // m_previousPosition records where this action last placed the node, so outside moves can be
    // detected in update.
    m_previousPosition = m_startPosition = target->positionRef();
}

void CCMoveBy::update(float t)
{
    if (!m_pTarget)
        return;
    const CCPoint& current = m_pTarget->positionRef();
    // The start is at (0,0) and this action last placed the node at (50,0). If another action then
    // moved it to (50,20), the start becomes (0,20) and this move carries that offset.
    m_startPosition = m_startPosition + (current - m_previousPosition);
    // Progress scales the whole delta: halfway through a (200,0) move, (100,0) is added to the
    // start.
    const CCPoint next = m_startPosition + m_positionDelta * t;
    m_pTarget->setPosition(next);
    m_previousPosition = next;
}

CCMoveBy* CCMoveBy::reverse()
{
    // Same duration with the delta negated; for a CCMoveTo this is the delta computed at its last
    // start.
    return create(m_fDuration, -m_positionDelta);
}

// ---- CCMoveTo ----

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    CCMoveTo* action = new CCMoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    // The delta is not set here; startWithTarget derives it from the node's position.
    initDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCMoveTo* copy = ccCopyTarget<CCMoveTo>(zone, local);
    CCMoveBy::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_endPosition);
    return copy;
}

void CCMoveTo::startWithTarget(CCNode* target)
{
    CCMoveBy::startWithTarget(target);
    if (!target)
        return;
    // Recomputed at every start: a node at (10,10) moving to (110,60) gets the delta (100,50).
    m_positionDelta = m_endPosition - target->positionRef();
}

} // namespace engine
