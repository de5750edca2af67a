// Back eases.
#include "engine/actions/CCEaseBack.h"

namespace engine {

namespace {
// With this overshoot the back-in curve t²((s + 1)t − s) dips to about −0.1 near t = 0.42 before
// rising to 1.
constexpr float kOvershoot = 1.70158f;
// The in-out ease uses the larger value 1.70158 × 1.525, about 2.595, for both of its halves.
constexpr float kInOutOvershoot = 1.70158f * 1.525f;
} // namespace

CCEaseBackIn* CCEaseBackIn::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBackIn>(action);
}
CCObject* CCEaseBackIn::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBackIn>(zone, m_pInner);
}
void CCEaseBackIn::update(float t)
{
    // Example: t = 0.5 gives 0.25 × (1.351 − 1.702) ≈ −0.088, behind the start.
    m_pInner->update(t * t * ((kOvershoot + 1) * t - kOvershoot));
}
CCActionInterval* CCEaseBackIn::reverse()
{
    return CCEaseBackOut::create(m_pInner->reverse());
}

CCEaseBackOut* CCEaseBackOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBackOut>(action);
}
CCObject* CCEaseBackOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBackOut>(zone, m_pInner);
}

void CCEaseBackOut::update(float t)
{
    const float u = t - 1;
    // With u = t − 1 this is the back-in curve turned about its centre: t = 0 gives 0, t = 1 gives
    // 1, and t = 0.5 gives about 1.088, past the end.
    m_pInner->update(u * u * ((kOvershoot + 1) * u + kOvershoot) + 1);
}

CCActionInterval* CCEaseBackOut::reverse()
{
    return CCEaseBackIn::create(m_pInner->reverse());
}

CCEaseBackInOut* CCEaseBackInOut::create(CCActionInterval* action)
{
    return ccCreateEase<CCEaseBackInOut>(action);
}
CCObject* CCEaseBackInOut::copyInto(CCCopyZone* zone)
{
    return ccCopyEase<CCEaseBackInOut>(zone, m_pInner);
}

void CCEaseBackInOut::update(float t)
{
    // The first half runs the back-in curve on u = 2t, halved. The second runs the mirrored curve
    // with u = 2t − 2, halved plus 0.5. At t = 0.5, u = 1 takes the second branch and gives
    // exactly 0.5.
    float u = t * 2;
    if (u < 1) {
        m_pInner->update((u * u * ((kInOutOvershoot + 1) * u - kInOutOvershoot)) / 2);
    } else {
        u = u - 2;
        m_pInner->update((u * u * ((kInOutOvershoot + 1) * u + kInOutOvershoot)) / 2 + 1);
    }
}

CCActionInterval* CCEaseBackInOut::reverse()
{
    return create(m_pInner->reverse());
}

} // namespace engine
