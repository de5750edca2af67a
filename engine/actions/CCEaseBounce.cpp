// Bounce eases.
#include "engine/actions/CCEaseBounce.h"

namespace engine {

CCEaseBounce* CCEaseBounce::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBounce>(action);
}
CCObject* CCEaseBounce::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBounce>(zone, m_pInner);
}
CCActionInterval* CCEaseBounce::reverse()
{
    return create(m_pInner->reverse());
}

float CCEaseBounce::bounceTime(float t)
{
    // The bounds are compared in double precision, the parabolas computed in single.
    if (t < 1 / 2.75)
        return 7.5625f * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

CCEaseBounceIn* CCEaseBounceIn::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBounceIn>(action);
}
CCObject* CCEaseBounceIn::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBounceIn>(zone, m_pInner);
}
void CCEaseBounceIn::update(float t)
{
    // Mirrors the curve in time and value: t = 0.5 gives 1 − 0.766 ≈ 0.234.
    m_pInner->update(1 - bounceTime(1 - t));
}
CCActionInterval* CCEaseBounceIn::reverse()
{
    return CCEaseBounceOut::create(m_pInner->reverse());
}

CCEaseBounceOut* CCEaseBounceOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBounceOut>(action);
}
CCObject* CCEaseBounceOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBounceOut>(zone, m_pInner);
}
void CCEaseBounceOut::update(float t)
{
    m_pInner->update(bounceTime(t));
}
CCActionInterval* CCEaseBounceOut::reverse()
{
    return CCEaseBounceIn::create(m_pInner->reverse());
}

CCEaseBounceInOut* CCEaseBounceInOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBounceInOut>(action);
}
CCObject* CCEaseBounceInOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBounceInOut>(zone, m_pInner);
}

void CCEaseBounceInOut::update(float t)
{
    // The first half is the bounce-in curve on 2t, scaled by half; the second is the bounce-out
    // curve on 2t − 1, scaled by half and raised by 0.5. Example: t = 0.25 gives (1 − 0.766) × 0.5
    // ≈ 0.117, and t = 0.5 gives exactly 0.5.
    const float eased = t < 0.5f ? (1 - bounceTime(1 - t * 2)) * 0.5f : bounceTime(t * 2 - 1) * 0.5f + 0.5f;
    m_pInner->update(eased);
}

CCActionInterval* CCEaseBounceInOut::reverse()
{
    // The in-out curve is symmetric, so the reverse keeps this type and reverses only the inner
    // action.
    return create(m_pInner->reverse());
}

} // namespace engine
