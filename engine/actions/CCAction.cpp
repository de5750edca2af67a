// CCAction: the base action.
#include "engine/actions/CCAction.h"

namespace engine {

CCObject* CCAction::copyInto(CCCopyZone* zone) {
    if (zone && zone->m_pCopyObject) {
        CCAction* copy = static_cast<CCAction*>(zone->m_pCopyObject);
        copy->m_nTag = m_nTag;
        return copy;
    }
    CCAction* copy = new CCAction();
    copy->m_nTag = m_nTag;
    return copy;
}

void CCAction::update(float) {}
bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* target) {
    m_pOriginalTarget = target;
    m_pTarget = target;
}

void CCAction::onStop() { m_pTarget = nullptr; }
void CCAction::advance(float) {}

}  // namespace engine
