// CCFlipX and CCFlipY.
#include "engine/actions/CCFlipX.h"

#include "engine/render/CCSprite.h"

namespace engine {

CCFlipX* CCFlipX::create(bool flip)
{
    CCFlipX* action = new CCFlipX();
    // initWithFlipX always returns true, so its result needs no check here.
    action->initWithFlipX(flip);
    action->autorelease();
    return action;
}

bool CCFlipX::initWithFlipX(bool flip)
{
    m_bFlipX = flip;
    return true;
}

CCObject* CCFlipX::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCFlipX* copy = ccCopyTarget<CCFlipX>(zone, local);
    // The base state is copied first; the flag is set afterwards so the copy applies the same
    // flip.
    CCActionInstant::copyInto(zone);
    copy->initWithFlipX(m_bFlipX);
    return copy;
}

void CCFlipX::update(float)
{
    // dynamic_cast yields null for a non-sprite or a null target, so the step then does nothing.
    // The progress is ignored because the flip is set in one step.
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get()))
        sprite->setFlipX(m_bFlipX);
}

CCActionInstant* CCFlipX::reverse()
{
    // The reverse sets the opposite flag, not whatever flag the sprite had before: CCFlipX(true)
    // reverses to CCFlipX(false).
    return create(!m_bFlipX);
}

CCFlipY* CCFlipY::create(bool flip)
{
    CCFlipY* action = new CCFlipY();
    action->initWithFlipY(flip);
    action->autorelease();
    return action;
}

bool CCFlipY::initWithFlipY(bool flip)
{
    m_bFlipY = flip;
    return true;
}

CCObject* CCFlipY::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCFlipY* copy = ccCopyTarget<CCFlipY>(zone, local);
    CCActionInstant::copyInto(zone);
    copy->initWithFlipY(m_bFlipY);
    return copy;
}

void CCFlipY::update(float)
{
    // Same as CCFlipX::update, on the vertical flip.
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get()))
        sprite->setFlipY(m_bFlipY);
}

CCActionInstant* CCFlipY::reverse()
{
    return create(!m_bFlipY);
}

} // namespace engine
