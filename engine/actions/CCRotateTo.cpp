// CCRotateTo and CCRotateBy.
#include "engine/actions/CCRotateTo.h"

#include "engine/actions/ccActionMath.h"
#include "engine/runtime/CCNode.h"

namespace engine {

// The single angle becomes both the X and the Y destination; a separate X and Y destination can
// only be set through initWithDuration.
CCRotateTo* CCRotateTo::create(float duration, float angle)
{
    CCRotateTo* action = new CCRotateTo();
    action->initWithDuration(duration, angle, angle);
    action->autorelease();
    return action;
}

bool CCRotateTo::initWithDuration(float duration, float angleX, float angleY)
{
    initDuration(duration);
    m_fDstAngleX = angleX;
    m_fDstAngleY = angleY;
    return true;
}

// The copy gets only the duration and the two destination angles; start and difference values are
// recomputed when the copy is started.
CCObject* CCRotateTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCRotateTo* copy = ccCopyTarget<CCRotateTo>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return copy;
}

void CCRotateTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // With a null target only the base records it, the angle fields keep their old values, and
    // update returns early because m_pTarget is null.
    if (!target)
        return;
    // Each start angle is normalized before ccShortestAngleDelta measures the turn to the
    // destination, so the difference is taken from a bounded start rather than from a raw angle
    // such as 720.
    m_fStartAngleX = ccNormalizedAngle(target->getXAxisRotation(), 360);
    m_fDiffAngleX = ccShortestAngleDelta(m_fStartAngleX, m_fDstAngleX);
    m_fStartAngleY = ccNormalizedAngle(target->getYAxisRotation(), 360);
    m_fDiffAngleY = ccShortestAngleDelta(m_fStartAngleY, m_fDstAngleY);
}

void CCRotateTo::update(float t)
{
    if (!m_pTarget)
        return;
    // This is a linear blend per axis: start 30, difference 60, t 0.5 gives 60; t 1 gives 90.
    m_pTarget->setXAxisRotation(m_fStartAngleX + m_fDiffAngleX * t);
    m_pTarget->setYAxisRotation(m_fStartAngleY + m_fDiffAngleY * t);
}

// ---- CCRotateBy ----

CCRotateBy* CCRotateBy::create(float duration, float angle)
{
    return create(duration, angle, angle);
}

CCRotateBy* CCRotateBy::create(float duration, float angleX, float angleY)
{
    CCRotateBy* action = new CCRotateBy();
    action->initWithDuration(duration, angleX, angleY);
    action->autorelease();
    return action;
}

bool CCRotateBy::initWithDuration(float duration, float angleX, float angleY)
{
    initDuration(duration);
    m_fAngleX = angleX;
    m_fAngleY = angleY;
    return true;
}

CCObject* CCRotateBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCRotateBy* copy = ccCopyTarget<CCRotateBy>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

void CCRotateBy::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Unlike CCRotateTo, the start angle is not normalized, so a node at 370 turned by 90 ends at
    // 460.
    m_fStartAngleX = target->getXAxisRotation();
    m_fStartAngleY = target->getYAxisRotation();
}

void CCRotateBy::update(float t)
{
    if (!m_pTarget)
        return;
    m_pTarget->setXAxisRotation(m_fStartAngleX + m_fAngleX * t);
    m_pTarget->setYAxisRotation(m_fStartAngleY + m_fAngleY * t);
}

CCRotateBy* CCRotateBy::reverse()
{
    // Same duration with both angles negated; the reversed action starts from wherever the node is
    // when it runs, not from this action's end.
    return create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

} // namespace engine
