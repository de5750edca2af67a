// CCReverseTime: a timed action played backwards.
#include "engine/actions/CCReverseTime.h"

#include "engine/actions/CCSequence.h"
#include "engine/actions/ExtraAction.h"
#include "engine/base/CCLog.h"

namespace engine {

CCReverseTime::~CCReverseTime()
{
    if (m_pOther)
        m_pOther->release();
}

void CCReverseTime::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pOther);
}

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* action)
{
    CCReverseTime* reverseTime = new CCReverseTime();
    if (!reverseTime->initWithAction(action)) {
        reverseTime->release();
        return nullptr;
    }
    reverseTime->autorelease();
    return reverseTime;
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* action)
{
    if (!action) {
        CCLogError("ReverseTime: no action to reverse");
        return false;
    }
    // Checked before the duration and the retain, so a refused action leaves this object as it
    // was.
    if (!nestAround("ReverseTime", action))
        return false;
    // The same duration as the action it plays backwards.
    initDuration(action->getDuration());
    // Retaining before releasing the previous action keeps it alive when the same action is given
    // again.
    action->retain();
    if (m_pOther)
        m_pOther->release();
    m_pOther = action;
    return true;
}

CCObject* CCReverseTime::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCReverseTime* copy = ccCopyTarget<CCReverseTime>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithAction(static_cast<CCFiniteTimeAction*>(m_pOther->copy()->autorelease()));
    return copy;
}

void CCReverseTime::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // The inner action is started on the same target so that it takes its start state before being
    // driven backwards.
    m_pOther->startWithTarget(target);
}

void CCReverseTime::onStop()
{
    m_pOther->onStop();
    // The inner action stops before this one does.
    CCActionInterval::onStop();
}

void CCReverseTime::update(float t)
{
    // Progress is mirrored: t 0.25 drives the inner action to 0.75, so it begins at its end and
    // finishes at its start.
    if (m_pOther)
        m_pOther->update(1.0f - t);
}

CCActionInterval* CCReverseTime::reverse()
{
    // Reversing a reversal plays the action forward again, as an autoreleased copy of the inner
    // action.
    CCFiniteTimeAction* forward = static_cast<CCFiniteTimeAction*>(m_pOther->copy()->autorelease());
    if (CCActionInterval* interval = dynamic_cast<CCActionInterval*>(forward))
        return interval;
    // An instant action is not an interval action: a sequence with the filler plays it once.
    return CCSequence::createWithTwoActions(forward, ExtraAction::create());
}

} // namespace engine
