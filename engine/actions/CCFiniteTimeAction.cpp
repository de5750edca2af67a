// CCFiniteTimeAction: duration, the step by elapsed time and the default (absent) reverse.
#include "engine/actions/CCFiniteTimeAction.h"

namespace engine {

void CCFiniteTimeAction::updateElapsed(float elapsed)
{
    if (isEndless())
        updateEndless(elapsed);
    else
        update(ccProgress(elapsed, m_fDuration));
}

void CCFiniteTimeAction::updateEndless(float)
{
    update(0.0f);
}

bool CCFiniteTimeAction::updateEndlessAt(float t)
{
    if (!isEndless())
        return false;
    updateEndless(t > 0.0f ? INFINITY : 0.0f);
    return true;
}

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    return nullptr;
}

} // namespace engine
