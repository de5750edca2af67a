// CCFiniteTimeAction: duration, the step by elapsed time, the default (absent) reverse and
// the nesting bound of composites.
#include "engine/actions/CCFiniteTimeAction.h"

#include <algorithm>

#include "engine/base/CCLog.h"

namespace engine {

void CCFiniteTimeAction::updateElapsed(float elapsed)
{
    // A ratio stays 0 all along for an endless action (ccProgress), so it gets its own step by
    // seconds instead; a finite one maps seconds to progress, e.g. 3 s into a 2 s action gives
    // update(1).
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
    // Any moment after the start becomes +inf seconds, which is past every finite part, so those
    // parts end; t of 0 keeps the start.
    updateEndless(t > 0.0f ? INFINITY : 0.0f);
    return true;
}

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    return nullptr;
}

bool CCFiniteTimeAction::nestAround(const char* what, const CCFiniteTimeAction* inner, const CCFiniteTimeAction* other)
{
    // One more than the deeper of the two parts, a null part counting 0: parts 3 and 5 deep give
    // 6. When the bound is exceeded, m_uNesting is left unchanged.
    const unsigned int nesting = 1 + std::max(inner ? inner->m_uNesting : 0u, other ? other->m_uNesting : 0u);
    if (nesting > kCCMaxActionNesting) {
        CCLogError("%s: refused: the actions would nest more than %u deep", what, kCCMaxActionNesting);
        return false;
    }
    m_uNesting = nesting;
    return true;
}

} // namespace engine
