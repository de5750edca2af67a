// CCJumpBy and CCJumpTo.
#include "engine/actions/CCJumpBy.h"

#include <cmath>

#include "engine/runtime/CCNode.h"

namespace engine {

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& delta, float height, unsigned int jumps)
{
    CCJumpBy* action = new CCJumpBy();
    action->initWithDuration(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& delta, float height, unsigned int jumps)
{
    initDuration(duration);
    m_delta = delta;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCJumpBy* copy = ccCopyTarget<CCJumpBy>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy;
}

void CCJumpBy::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Both points start at the node's position; m_previousPos then tracks where this action last
    // put the node.
    m_previousPos = m_startPosition = target->positionRef();
}

void CCJumpBy::update(float t)
{
    if (!m_pTarget)
        return;
    // Progress within the current hop: with 3 jumps at t 0.5, t*3 is 1.5, so frac is 0.5, the top
    // of the second hop.
    const float frac = fmodf(t * static_cast<float>(m_nJumps), 1.0f);
    // (1-frac)*frac*4*height is 0 at each hop's start and end and equals height at its middle
    // (0.5*0.5*4h = h); the vertical delta rises linearly underneath.
    const float y = m_delta.y * t + (1 - frac) * (frac * (m_height * 4));
    const float x = m_delta.x * t;
    const CCPoint& current = m_pTarget->positionRef();
    // A move made by other actions since the last step shifts the start, so jumps stack with other
    // moves instead of overwriting them.
    m_startPosition = m_startPosition + (current - m_previousPos);
    const CCPoint next = m_startPosition + CCPoint(x, y);
    m_pTarget->setPosition(next);
    m_previousPos = next;
}

CCJumpBy* CCJumpBy::reverse()
{
    // Same duration, height and jump count, with the delta negated.
    return create(m_fDuration, -m_delta, m_height, m_nJumps);
}

// ---- CCJumpTo ----

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    CCJumpTo* action = new CCJumpTo();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

bool CCJumpTo::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    // The delta set by the base initialiser is overwritten in startWithTarget with the offset from
    // the node's position.
    CCJumpBy::initWithDuration(duration, position, height, jumps);
    m_endPosition = position;
    return true;
}

CCObject* CCJumpTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCJumpTo* copy = ccCopyTarget<CCJumpTo>(zone, local);
    CCJumpBy::copyInto(zone);
    // Running the CCJumpTo initialiser after the base copy gives the copy the same end position.
    copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    return copy;
}

void CCJumpTo::startWithTarget(CCNode* target)
{
    CCJumpBy::startWithTarget(target);
    if (!target)
        return;
    // Measured from the node's position at every start, so each run lands on the same point: a
    // start at (100,0) with the end at (300,50) gives the delta (200,50).
    m_delta = m_endPosition - m_startPosition;
}

} // namespace engine
