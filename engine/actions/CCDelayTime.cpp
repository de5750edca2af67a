// CCDelayTime: a pause.
#include "engine/actions/CCDelayTime.h"

namespace engine {

CCDelayTime* CCDelayTime::create(float duration)
{
    CCDelayTime* action = new CCDelayTime();
    action->initDuration(duration);
    action->autorelease();
    return action;
}

CCObject* CCDelayTime::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCDelayTime* copy = ccCopyTarget<CCDelayTime>(zone, local);
    CCActionInterval::copyInto(zone);
    return copy;
}

// Nothing to change per frame; only the elapsed time kept by the base class matters.
void CCDelayTime::update(float) {}

CCDelayTime* CCDelayTime::reverse()
{
    // A pause is its own reverse: a new one with the same duration.
    return create(m_fDuration);
}

} // namespace engine
