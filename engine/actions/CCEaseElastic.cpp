// Elastic eases.
#include "engine/actions/CCEaseElastic.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kTwoPi = 3.1415927f * 2;

// Whether the curves' phase (u - p / 4) x 2 pi / p stays finite for every u in -1..1 (its sine
// has no number otherwise): not for a period of 0, NaN or an endless one, nor for one so small
// or so large that the phase overflows where it is largest, at u = -1 or 1.
bool phaseIsFinite(float period)
{
    // reach is the largest |u − p/4| × 2π over u in −1..1. Dividing by the period gives infinity
    // for 0 and NaN for NaN, and it overflows for tiny periods. Example: p = 0.3 gives reach ≈
    // 6.75 and a phase of about 22.5, which is finite.
    const float reach = (1 + std::fabs(period) / 4) * kTwoPi;
    return std::isfinite(reach) && std::isfinite(reach / period);
}
} // namespace

CCEaseElastic* CCEaseElastic::create(CCActionInterval* action, float period)
{
    return ccCreateEase<CCEaseElastic>(action, period);
}

bool CCEaseElastic::initWithAction(CCActionInterval* action, float period)
{
    // On failure the period is not stored and stays 0.
    if (!CCActionEase::initWithAction(action))
        return false;
    setPeriod(period);
    return true;
}

void CCEaseElastic::setPeriod(float period)
{
    // periodGivesCurve is virtual, so each subclass's own test decides which periods are kept.
    m_fPeriod = ccSaneCurveParameter(period, periodGivesCurve(period), kDefaultPeriod, "Ease: period");
}

bool CCEaseElastic::periodGivesCurve(float) const
{
    return true;
}

CCObject* CCEaseElastic::copyInto(CCCopyZone* zone)
{
    // The copy gets the stored period, which has already been checked.
    return ccCopyEase<CCEaseElastic>(zone, m_pInner, m_fPeriod);
}

CCActionInterval* CCEaseElastic::reverse()
{
    return nullptr;
}

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* action, float period)
{
    return ccCreateEase<CCEaseElasticIn>(action, period);
}
CCObject* CCEaseElasticIn::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseElasticIn>(zone, m_pInner, m_fPeriod);
}

void CCEaseElasticIn::update(float t)
{
    // Both ends are passed as they are, so the eased value lands exactly on 0 and 1 whatever the
    // period.
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    // The quarter-period shift puts the sine at sin(−π/2) when u = 0, so the curve reaches 1 at
    // the end.
    const float s = m_fPeriod / 4;
    const float u = t - 1;
    // Example with p = 0.3 and t = 0.9: u = −0.1, 2^−1 = 0.5, and the phase (−0.175) × 20.94 ≈
    // −3.67 has a sine of 0.5, giving −0.25.
    m_pInner->update(-powf(2, 10 * u) * sinf((u - s) * kTwoPi / m_fPeriod));
}

CCActionInterval* CCEaseElasticIn::reverse()
{
    // Reversing swaps in and out and keeps the period.
    return CCEaseElasticOut::create(m_pInner->reverse(), m_fPeriod);
}

bool CCEaseElasticIn::periodGivesCurve(float period) const
{
    return phaseIsFinite(period);
}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* action, float period)
{
    return ccCreateEase<CCEaseElasticOut>(action, period);
}
CCObject* CCEaseElasticOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseElasticOut>(zone, m_pInner, m_fPeriod);
}

void CCEaseElasticOut::update(float t)
{
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    const float s = m_fPeriod / 4;
    // Example with p = 0.3 and t = 0.1: 2^−1 = 0.5, and the phase 0.025 × 20.94 ≈ 0.524 has a sine
    // of 0.5, giving 1.25, past the end.
    m_pInner->update(powf(2, -10 * t) * sinf((t - s) * kTwoPi / m_fPeriod) + 1);
}

CCActionInterval* CCEaseElasticOut::reverse()
{
    return CCEaseElasticIn::create(m_pInner->reverse(), m_fPeriod);
}

bool CCEaseElasticOut::periodGivesCurve(float period) const
{
    return phaseIsFinite(period);
}

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* action, float period)
{
    return ccCreateEase<CCEaseElasticInOut>(action, period);
}
CCObject* CCEaseElasticInOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseElasticInOut>(zone, m_pInner, m_fPeriod);
}

void CCEaseElasticInOut::update(float t)
{
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    if (m_fPeriod == 0)
        m_fPeriod = 0.3f * 1.5f;
    const float s = m_fPeriod / 4;
    // u runs from −1 to 1. Below 0 this is the elastic-in curve halved; from 0 up it is the
    // elastic-out curve halved plus 0.5. At t = 0.5, u = 0 gives sin(−π/2) × 0.5 + 1 = 0.5.
    const float u = t * 2 - 1;
    if (u < 0) {
        m_pInner->update(-0.5f * powf(2, 10 * u) * sinf((u - s) * kTwoPi / m_fPeriod));
    } else {
        m_pInner->update(powf(2, -10 * u) * sinf((u - s) * kTwoPi / m_fPeriod) * 0.5f + 1);
    }
}

CCActionInterval* CCEaseElasticInOut::reverse()
{
    return create(m_pInner->reverse(), m_fPeriod);
}

bool CCEaseElasticInOut::periodGivesCurve(float period) const
{
    return period == 0 || phaseIsFinite(period);
}

} // namespace engine
