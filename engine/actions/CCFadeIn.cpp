// CCFadeIn, CCFadeOut and CCFadeTo. Opacities are computed in float and truncated through
// a signed integer into the byte.
#include "engine/actions/CCFadeIn.h"

#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

namespace {

CCRGBAProtocol* rgba(CCNode* node)
{
    // Null for nodes without colour and opacity, which the helpers below then skip.
    return dynamic_cast<CCRGBAProtocol*>(node);
}

void setOpacity(CCNode* node, float value)
{
    if (CCRGBAProtocol* target = rgba(node))
        target->setOpacity(static_cast<unsigned char>(static_cast<int>(value)));
}

} // namespace

CCFadeIn* CCFadeIn::create(float duration)
{
    CCFadeIn* action = new CCFadeIn();
    action->initDuration(duration);
    action->autorelease();
    return action;
}

CCObject* CCFadeIn::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCFadeIn* copy = ccCopyTarget<CCFadeIn>(zone, local);
    CCActionInterval::copyInto(zone);
    return copy;
}

void CCFadeIn::update(float t)
{
    // Example: t = 0.5 gives 127.5, stored as 127.
    setOpacity(m_pTarget, t * 255);
}

CCActionInterval* CCFadeIn::reverse()
{
    // The reverse fades out over the same duration.
    return CCFadeOut::create(m_fDuration);
}

CCFadeOut* CCFadeOut::create(float duration)
{
    CCFadeOut* action = new CCFadeOut();
    action->initDuration(duration);
    action->autorelease();
    return action;
}

CCObject* CCFadeOut::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCFadeOut* copy = ccCopyTarget<CCFadeOut>(zone, local);
    CCActionInterval::copyInto(zone);
    return copy;
}

void CCFadeOut::update(float t)
{
    // Example: t = 0.25 gives 191.25, stored as 191.
    setOpacity(m_pTarget, (1 - t) * 255);
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::create(m_fDuration);
}

// ---- CCFadeTo ----

CCFadeTo* CCFadeTo::create(float duration, unsigned char opacity)
{
    CCFadeTo* action = new CCFadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool CCFadeTo::initWithDuration(float duration, unsigned char opacity)
{
    initDuration(duration);
    // The starting opacity is not known until startWithTarget reads it from the node.
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCFadeTo* copy = ccCopyTarget<CCFadeTo>(zone, local);
    CCActionInterval::copyInto(zone);
    // Only the target opacity is copied; the start value is read again when the copy starts.
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void CCFadeTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // A node without opacity leaves m_fromOpacity as it was: 0 on a fresh action, or the value
    // from an earlier start.
    if (CCRGBAProtocol* node = rgba(target))
        m_fromOpacity = node->getOpacity();
}

void CCFadeTo::update(float t)
{
    // The bytes are promoted to int, so fading down works: from 200 to 50 at t = 0.5 gives 200 −
    // 75 = 125.
    setOpacity(m_pTarget, m_fromOpacity + (m_toOpacity - m_fromOpacity) * t);
}

} // namespace engine
