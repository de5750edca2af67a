// CCActionTween.
#include "engine/actions/CCActionTween.h"

#include "engine/runtime/CCNode.h"

namespace engine {

CCActionTween* CCActionTween::createWithKey(float duration, const char* key, float from, float to)
{
    CCActionTween* action = new CCActionTween();
    // A null key fails initialisation, and create then returns null.
    if (!action->initWithDuration(duration, key, from, to)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCActionTween::initWithDuration(float duration, const char* key, float from, float to)
{
    if (!key || !initDuration(duration))
        return false;
    m_strKey = key;
    m_fFrom = from;
    m_fTo = to;
    return true;
}

CCObject* CCActionTween::copyInto(CCCopyZone* zone)
{
    // A copy tweens the same key over the same values (the plain interval copy would send none).
    CCCopyZone local;
    CCActionTween* copy = ccCopyTarget<CCActionTween>(zone, local);
    CCActionInterval::copyInto(zone);
    // The copy is re-initialised with this action's duration, key and both end values.
    copy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
    return copy;
}

void CCActionTween::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // The delta is fixed at start from the two end values.
    m_fDelta = m_fTo - m_fFrom;
}

void CCActionTween::update(float dt)
{
    if (auto* delegate = dynamic_cast<CCActionTweenDelegate*>(m_pTarget.get()))
        delegate->receiveTweenValue(m_fTo - m_fDelta * (1 - dt), m_strKey.c_str());
}

CCActionInterval* CCActionTween::reverse()
{
    // Swaps from and to, keeping the same key and duration.
    return createWithKey(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom);
}

} // namespace engine
