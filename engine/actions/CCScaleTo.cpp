// CCScaleTo and CCScaleBy.
#include "engine/actions/CCScaleTo.h"

#include "engine/runtime/CCNode.h"

namespace engine {

CCScaleTo* CCScaleTo::create(float duration, float scale)
{
    // A uniform scale passes the same factor for both axes.
    return create(duration, scale, scale);
}

CCScaleTo* CCScaleTo::create(float duration, float scaleX, float scaleY)
{
    CCScaleTo* action = new CCScaleTo();
    // Both CCScaleTo and CCScaleBy store their factors through CCScaleTo::initWithDuration into
    // m_fEndScaleX and m_fEndScaleY.
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool CCScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    initDuration(duration);
    m_fEndScaleX = scaleX;
    m_fEndScaleY = scaleY;
    return true;
}

CCObject* CCScaleTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCScaleTo* copy = ccCopyTarget<CCScaleTo>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void CCScaleTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    // The delta is fixed at start from the node's current scale: scale 2 going to 0.5 gives delta
    // -1.5, and update at t 0.5 sets 1.25.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float t)
{
    if (!m_pTarget)
        return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

// ---- CCScaleBy ----

CCScaleBy* CCScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

CCScaleBy* CCScaleBy::create(float duration, float factorX, float factorY)
{
    CCScaleBy* action = new CCScaleBy();
    action->initWithDuration(duration, factorX, factorY);
    action->autorelease();
    return action;
}

CCObject* CCScaleBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCScaleBy* copy = ccCopyTarget<CCScaleBy>(zone, local);
    CCScaleTo::copyInto(zone);
    return copy;
}

void CCScaleBy::startWithTarget(CCNode* target)
{
    CCScaleTo::startWithTarget(target);
    if (!target)
        return;
    // The base call has already stored the start scale, so the delta is rebuilt to end at start
    // times factor: start 2 and factor 1.5 give delta 1, ending at 3, and the inherited update
    // does the blending.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCScaleBy* CCScaleBy::reverse()
{
    // Reciprocal factors undo the multiplication: a factor of 2 reverses to 0.5 over the same
    // duration.
    return create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

} // namespace engine
