// Elastic eases.
#include "engine/actions/CCEaseElastic.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kTwoPi = 3.1415927f * 2;
} // namespace

CCEaseElastic* CCEaseElastic::create(CCActionInterval* action, float period)
{
    return ccCreateEase<CCEaseElastic>(action, period);
}

bool CCEaseElastic::initWithAction(CCActionInterval* action, float period)
{
    if (!CCActionEase::initWithAction(action))
        return false;
    m_fPeriod = period;
    return true;
}

CCObject* CCEaseElastic::copyInto(CCCopyZone* zone)
{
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
    if (t == 0 || t == 1) {
        m_pInner->update(t);
        return;
    }
    const float s = m_fPeriod / 4;
    const float u = t - 1;
    m_pInner->update(-powf(2, 10 * u) * sinf((u - s) * kTwoPi / m_fPeriod));
}

CCActionInterval* CCEaseElasticIn::reverse()
{
    return CCEaseElasticOut::create(m_pInner->reverse(), m_fPeriod);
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
    m_pInner->update(powf(2, -10 * t) * sinf((t - s) * kTwoPi / m_fPeriod) + 1);
}

CCActionInterval* CCEaseElasticOut::reverse()
{
    return CCEaseElasticIn::create(m_pInner->reverse(), m_fPeriod);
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

} // namespace engine
