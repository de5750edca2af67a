// CCActionEase and the rate-based eases.
#include "engine/actions/CCActionEase.h"

#include <cmath>

#include "engine/base/CCLog.h"

namespace engine {

// Releases the reference that initWithAction took on the inner action.
CCActionEase::~CCActionEase()
{
    if (m_pInner)
        m_pInner->release();
}

void CCActionEase::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pInner);
}

CCActionEase* CCActionEase::create(CCActionInterval* action)
{
    return ccCreateEase<CCActionEase>(action);
}

bool CCActionEase::initWithAction(CCActionInterval* action)
{
    if (!action) {
        CCLogError("Ease: no action to ease");
        return false;
    }
    if (!nestAround("Ease", action))
        return false;
    // The ease lasts exactly as long as the action it wraps; only the progress handed down is
    // reshaped.
    initDuration(action->getDuration());
    // Retaining before releasing keeps a re-init with the same action from freeing it.
    action->retain();
    if (m_pInner)
        m_pInner->release();
    m_pInner = action;
    return true;
}

CCObject* CCActionEase::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCActionEase* copy = ccCopyTarget<CCActionEase>(zone, local);
    CCActionInterval::copyInto(zone);
    // Autoreleased so that the retain initWithAction takes is the copy's lasting hold on the inner
    // copy.
    copy->initWithAction(static_cast<CCActionInterval*>(m_pInner->copy()->autorelease()));
    return copy;
}

void CCActionEase::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

void CCActionEase::onStop()
{
    m_pInner->onStop();
    CCActionInterval::onStop();
}

void CCActionEase::update(float t)
{
    // The plain ease passes progress through unchanged: 0.3 reaches the inner action as 0.3.
    m_pInner->update(t);
}

// A curve needs an end to shape towards: an endless inner action runs by plain time.
void CCActionEase::updateEndless(float elapsed)
{
    m_pInner->updateElapsed(elapsed);
}

CCActionInterval* CCActionEase::reverse()
{
    return create(m_pInner->reverse());
}

CCActionInterval* CCActionEase::wrappedAction()
{
    return m_pInner;
}

// ---- rate-based eases ----

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* action, float rate)
{
    return ccCreateEase<CCEaseRateAction>(action, rate);
}

bool CCEaseRateAction::initWithAction(CCActionInterval* action, float rate)
{
    if (!CCActionEase::initWithAction(action))
        return false;
    setRate(rate);
    return true;
}

void CCEaseRateAction::setRate(float rate)
{
    // rateGivesCurve is virtual, so each subclass checks the exponent its own curve uses;
    // CCEaseOut, for instance, checks 1/rate rather than the rate itself.
    m_fRate = ccSaneCurveParameter(rate, rateGivesCurve(rate), kDefaultRate, "Ease: rate");
}

bool CCEaseRateAction::rateGivesCurve(float) const
{
    return true;
}

CCObject* CCEaseRateAction::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseRateAction>(zone, m_pInner, m_fRate);
}

CCActionInterval* CCEaseRateAction::reverse()
{
    return create(m_pInner->reverse(), 1 / m_fRate);
}

CCEaseIn* CCEaseIn::create(CCActionInterval* action, float rate)
{
    return ccCreateEase<CCEaseIn>(action, rate);
}
CCObject* CCEaseIn::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseIn>(zone, m_pInner, m_fRate);
}
void CCEaseIn::update(float t)
{
    // Rate 2 at t = 0.5 hands the inner action 0.25: a slow start and a fast finish.
    m_pInner->update(powf(t, m_fRate));
}
CCActionInterval* CCEaseIn::reverse()
{
    // Both the action and the exponent are flipped, so rate 2 plays back as t to the power 0.5.
    return create(m_pInner->reverse(), 1 / m_fRate);
}
bool CCEaseIn::rateGivesCurve(float rate) const
{
    return ccPowerCurveEnds(rate);
}

CCEaseOut* CCEaseOut::create(CCActionInterval* action, float rate)
{
    return ccCreateEase<CCEaseOut>(action, rate);
}
CCObject* CCEaseOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseOut>(zone, m_pInner, m_fRate);
}
void CCEaseOut::update(float t)
{
    // The exponent is 1/rate: rate 2 at t = 0.25 gives 0.5, a fast start.
    m_pInner->update(powf(t, 1 / m_fRate));
}
CCActionInterval* CCEaseOut::reverse()
{
    return create(m_pInner->reverse(), 1 / m_fRate);
}
bool CCEaseOut::rateGivesCurve(float rate) const
{
    return ccPowerCurveEnds(1 / rate);
}

CCEaseInOut* CCEaseInOut::create(CCActionInterval* action, float rate)
{
    return ccCreateEase<CCEaseInOut>(action, rate);
}
CCObject* CCEaseInOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseInOut>(zone, m_pInner, m_fRate);
}

void CCEaseInOut::update(float t)
{
    const float u = t * 2;
    // With rate 2, t = 0.25 gives 0.125, t = 0.5 gives 0.5 from either half, and t = 0.75 gives
    // 0.875.
    m_pInner->update(u < 1 ? 0.5f * powf(u, m_fRate) : 1.0f - 0.5f * powf(2 - u, m_fRate));
}

CCActionInterval* CCEaseInOut::reverse()
{
    // The curve is point-symmetric about (0.5, 0.5), since f(1 - t) = 1 - f(t), so the reversed
    // inner action keeps the same rate.
    return create(m_pInner->reverse(), m_fRate);
}

bool CCEaseInOut::rateGivesCurve(float rate) const
{
    return ccPowerCurveEnds(rate);
}

} // namespace engine
