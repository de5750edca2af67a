// Exponential eases.
#include "engine/actions/CCEaseExponential.h"

#include <cmath>

namespace engine {

CCEaseExponentialIn* CCEaseExponentialIn::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseExponentialIn>(action);
}
CCObject* CCEaseExponentialIn::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseExponentialIn>(zone, m_pInner);
}
// Ends at 0.999, not 1: the curve is shifted down by a thousandth.
void CCEaseExponentialIn::update(float t)
{
    // The multiplication binds first, so 0.001 is subtracted. For t between 0 and about 0.0034,
    // 2^(10(t − 1)) is below 0.001 and the value is slightly negative.
    m_pInner->update(t == 0 ? 0 : powf(2, 10 * (t - 1)) - 1 * 0.001f);
}
CCActionInterval* CCEaseExponentialIn::reverse()
{
    // The reverse is the out ease on the reversed inner action.
    return CCEaseExponentialOut::create(m_pInner->reverse());
}

CCEaseExponentialOut* CCEaseExponentialOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseExponentialOut>(action);
}
CCObject* CCEaseExponentialOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseExponentialOut>(zone, m_pInner);
}
void CCEaseExponentialOut::update(float t)
{
    // t = 0 gives exactly 0. Without the special case, t = 1 would give 1 − 2^−10 ≈ 0.999.
    // Example: t = 0.5 gives 1 − 2^−5 = 0.96875.
    m_pInner->update(t == 1 ? 1 : -powf(2, -10 * t) + 1);
}
CCActionInterval* CCEaseExponentialOut::reverse()
{
    return CCEaseExponentialIn::create(m_pInner->reverse());
}

CCEaseExponentialInOut* CCEaseExponentialInOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseExponentialInOut>(action);
}
CCObject* CCEaseExponentialInOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseExponentialInOut>(zone, m_pInner);
}

// No special case at the ends: 2^-11 at 0 and 1 - 2^-11 at 1.
void CCEaseExponentialInOut::update(float t)
{
    const float u = t * 2;
    // Example: t = 0.25 gives u = 0.5 and 0.5 × 2^−5 = 0.015625. At t = 0.5, u = 1 takes the
    // second branch and gives exactly 0.5.
    m_pInner->update(u < 1 ? 0.5f * powf(2, 10 * (u - 1)) : 0.5f * (-powf(2, -10 * (u - 1)) + 2));
}

CCActionInterval* CCEaseExponentialInOut::reverse()
{
    return create(m_pInner->reverse());
}

} // namespace engine
