// CCTargetedAction: an action played on another node.
#include "engine/actions/CCTargetedAction.h"

#include "engine/base/CCLog.h"
#include "engine/runtime/CCNode.h"

namespace engine {

CCTargetedAction::~CCTargetedAction()
{
    if (m_pForcedTarget)
        m_pForcedTarget->release();
    if (m_pAction)
        m_pAction->release();
}

void CCTargetedAction::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pForcedTarget);
    visitor.visitHeld(m_pAction);
}

CCTargetedAction* CCTargetedAction::create(CCNode* target, CCFiniteTimeAction* action)
{
    CCTargetedAction* targeted = new CCTargetedAction();
    if (!targeted->initWithTarget(target, action)) {
        targeted->release();
        return nullptr;
    }
    targeted->autorelease();
    return targeted;
}

bool CCTargetedAction::initWithTarget(CCNode* target, CCFiniteTimeAction* action)
{
    if (!action) {
        CCLogError("TargetedAction: no action to run");
        return false;
    }
    // The nesting check runs before the duration, target or action is touched, so a refusal leaves
    // any previous state as it was.
    if (!nestAround("TargetedAction", action))
        return false;
    // The duration is taken unsanitized from the inner action, so update can pass progress
    // straight through.
    initDuration(action->getDuration());
    // The forced target is set before the action is swapped, and on its own path: a null target is
    // accepted.
    setForcedTarget(target);
    action->retain();
    if (m_pAction)
        m_pAction->release();
    m_pAction = action;
    return true;
}

CCObject* CCTargetedAction::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCTargetedAction* copy = ccCopyTarget<CCTargetedAction>(zone, local);
    CCActionInterval::copyInto(zone);
    // The forced target is shared, the action copied.
    copy->initWithTarget(m_pForcedTarget, static_cast<CCFiniteTimeAction*>(m_pAction->copy()->autorelease()));
    return copy;
}

void CCTargetedAction::startWithTarget(CCNode* target)
{
    // The base records the node this action runs on, while the inner action is started on the
    // forced target, which may be null.
    CCActionInterval::startWithTarget(target);
    m_pAction->startWithTarget(m_pForcedTarget);
}

void CCTargetedAction::onStop()
{
    // The base onStop is not called here.
    m_pAction->onStop();
}

void CCTargetedAction::update(float t)
{
    // Progress passes unchanged because both actions have the same duration.
    m_pAction->update(t);
}

void CCTargetedAction::updateEndless(float elapsed)
{
    // Elapsed time passes unchanged to the inner action.
    m_pAction->updateElapsed(elapsed);
}

CCNode* CCTargetedAction::getForcedTarget()
{
    return m_pForcedTarget;
}

void CCTargetedAction::setForcedTarget(CCNode* target)
{
    // Setting the same node again returns early; otherwise the new node is retained before the old
    // one is released.
    if (target == m_pForcedTarget)
        return;
    if (target)
        target->retain();
    if (m_pForcedTarget)
        m_pForcedTarget->release();
    m_pForcedTarget = target;
}

} // namespace engine
