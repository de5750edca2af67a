// CCTintTo and CCTintBy. Components are computed in float and truncated through a signed
// integer into the byte.
#include "engine/actions/CCTintTo.h"

#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

namespace {

CCRGBAProtocol* rgba(CCNode* node)
{
    // This is null both for a null node and for a node that does not implement CCRGBAProtocol, so
    // the tint actions do nothing on such nodes.
    return dynamic_cast<CCRGBAProtocol*>(node);
}

unsigned char toByte(float value)
{
    // The value is truncated toward zero, and the conversion to unsigned char keeps it modulo 256:
    // 255.9 gives 255, 300 gives 44, and -1 gives 255.
    return static_cast<unsigned char>(static_cast<int>(value));
}

} // namespace

CCTintTo* CCTintTo::create(float duration, unsigned char red, unsigned char green, unsigned char blue)
{
    CCTintTo* action = new CCTintTo();
    action->initWithDuration(duration, red, green, blue);
    action->autorelease();
    return action;
}

bool CCTintTo::initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue)
{
    initDuration(duration);
    m_to = ccc3(red, green, blue);
    return true;
}

CCObject* CCTintTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCTintTo* copy = ccCopyTarget<CCTintTo>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy;
}

void CCTintTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // On a node without color, m_from keeps its previous value; update then returns anyway.
    if (CCRGBAProtocol* node = rgba(target))
        m_from = node->getColor();
}

void CCTintTo::update(float t)
{
    CCRGBAProtocol* node = rgba(m_pTarget);
    if (!node)
        return;
    // The byte components are promoted to int, so the difference can be negative: from 200 to 100
    // at t 0.5 gives 200 + (-100) * 0.5 = 150.
    node->setColor(ccc3(toByte(m_from.r + (m_to.r - m_from.r) * t), toByte(m_from.g + (m_to.g - m_from.g) * t),
                        toByte(m_from.b + (m_to.b - m_from.b) * t)));
}

// ---- CCTintBy ----

CCTintBy* CCTintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    CCTintBy* action = new CCTintBy();
    action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
    action->autorelease();
    return action;
}

// The deltas are signed 16-bit, so they can exceed the byte range in either direction.
bool CCTintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    initDuration(duration);
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* CCTintBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCTintBy* copy = ccCopyTarget<CCTintBy>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy;
}

void CCTintBy::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    CCRGBAProtocol* node = rgba(target);
    if (!node)
        return;
    // The start color is captured per component once, at start; later color changes made by others
    // are not seen.
    const ccColor3B& color = node->getColor();
    m_fromR = color.r;
    m_fromG = color.g;
    m_fromB = color.b;
}

void CCTintBy::update(float t)
{
    CCRGBAProtocol* node = rgba(m_pTarget);
    if (!node)
        return;
    // The sum is not clamped before toByte: start 250 with delta 10 reaches 260 at t 1 and is
    // stored as 4.
    node->setColor(
        ccc3(toByte(m_fromR + m_deltaR * t), toByte(m_fromG + m_deltaG * t), toByte(m_fromB + m_deltaB * t)));
}

CCTintBy* CCTintBy::reverse()
{
    // Each delta is negated over the same duration; the reverse applies from whatever color the
    // node has when it starts, not from this action's end.
    return create(m_fDuration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

} // namespace engine
