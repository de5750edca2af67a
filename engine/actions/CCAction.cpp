// CCAction: the base action.
#include "engine/actions/CCAction.h"

#include "engine/runtime/CCNode.h"

namespace engine {

CCObject* CCAction::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    // Reuses the object a derived level already placed in the zone, or makes a new CCAction; this
    // level writes only the tag.
    CCAction* copy = ccCopyTarget<CCAction>(zone, local);
    copy->m_nTag = m_nTag;
    return copy;
}

void CCAction::update(float) {}
bool CCAction::isDone()
{
    // A base action has no steps, so it reports itself finished straight away.
    return true;
}

void CCAction::startWithTarget(CCNode* target)
{
    m_pOriginalTarget = target;
    m_pTarget = target;
}

void CCAction::onStop()
{
    m_pTarget = nullptr;
}
void CCAction::advance(float) {}

} // namespace engine
