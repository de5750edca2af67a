// CCSpeed: an inner interval action stepped at a speed factor.
#include "engine/actions/CCSpeed.h"

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCLog.h"

namespace engine {

CCSpeed::~CCSpeed()
{
    if (m_pInnerAction)
        m_pInnerAction->release();
}

void CCSpeed::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pInnerAction);
}

CCSpeed* CCSpeed::create(CCActionInterval* action, float speed)
{
    CCSpeed* result = new CCSpeed();
    if (!result->initWithAction(action, speed)) {
        result->release();
        return nullptr;
    }
    result->autorelease();
    return result;
}

bool CCSpeed::initWithAction(CCActionInterval* action, float speed)
{
    if (!action) {
        CCLogError("Speed: no action to run");
        return false;
    }
    // Retaining before releasing keeps things working when the same inner action is passed again.
    action->retain();
    if (m_pInnerAction)
        m_pInnerAction->release();
    m_pInnerAction = action;
    m_fSpeed = speed;
    return true;
}

CCObject* CCSpeed::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCSpeed* copy = ccCopyTarget<CCSpeed>(zone, local);
    // The base used here is CCAction, because CCSpeed has no duration of its own.
    CCAction::copyInto(zone);
    // copy() hands over a reference that initWithAction retains again, so the release balances it
    // and the copy ends up the only owner.
    CCActionInterval* inner = static_cast<CCActionInterval*>(m_pInnerAction->copy());
    copy->initWithAction(inner, m_fSpeed);
    inner->release();
    return copy;
}

bool CCSpeed::isDone()
{
    // Done-ness comes entirely from the inner action; the speed factor does not change it.
    return m_pInnerAction->isDone();
}

void CCSpeed::startWithTarget(CCNode* target)
{
    CCAction::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void CCSpeed::onStop()
{
    m_pInnerAction->onStop();
    CCAction::onStop();
}

void CCSpeed::advance(float dt)
{
    // Frame time is scaled before it reaches the inner action: dt 0.016 at speed 2 advances it by
    // 0.032; at speed 0 it never advances.
    m_pInnerAction->advance(dt * m_fSpeed);
}

CCSpeed* CCSpeed::reverse()
{
    // The same speed carries over; create returns null when the inner reverse is null.
    return create(m_pInnerAction->reverse(), m_fSpeed);
}

} // namespace engine
