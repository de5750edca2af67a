// Sine eases.
#include "engine/actions/CCEaseSine.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.1415927f;
// The float nearest π/2, used for the quarter-wave eases.
constexpr float kHalfPi = 1.5707964f;
} // namespace

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseSineIn>(action);
}
CCObject* CCEaseSineIn::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseSineIn>(zone, m_pInner);
}
void CCEaseSineIn::update(float t)
{
    // 1 − cos(tπ/2) starts flat: t = 0.5 gives about 0.293.
    m_pInner->update(-1 * cosf(t * kHalfPi) + 1);
}
CCActionInterval* CCEaseSineIn::reverse()
{
    return CCEaseSineOut::create(m_pInner->reverse());
}

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseSineOut>(action);
}
CCObject* CCEaseSineOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseSineOut>(zone, m_pInner);
}
void CCEaseSineOut::update(float t)
{
    // sin(tπ/2) starts steep: t = 0.5 gives about 0.707.
    m_pInner->update(sinf(t * kHalfPi));
}
CCActionInterval* CCEaseSineOut::reverse()
{
    return CCEaseSineIn::create(m_pInner->reverse());
}

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseSineInOut>(action);
}
CCObject* CCEaseSineInOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseSineInOut>(zone, m_pInner);
}
void CCEaseSineInOut::update(float t)
{
    // (1 − cos πt)/2 is flat at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives exactly
    // 0.5.
    m_pInner->update(-0.5f * (cosf(kPi * t) - 1));
}
CCActionInterval* CCEaseSineInOut::reverse()
{
    return create(m_pInner->reverse());
}

} // namespace engine
