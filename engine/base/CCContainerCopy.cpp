// Cycle and depth checks of container deep copies (see CCContainerCopy.h).
#include "engine/base/CCContainerCopy.h"

#include <algorithm>
#include <vector>

#include "engine/base/CCLog.h"

namespace engine {

namespace {
enum class Failure { kNone, kCycle, kTooDeep };

// The containers being copied on this thread, outermost first.
thread_local std::vector<const CCObject*> t_copying;
thread_local Failure t_failure = Failure::kNone;
} // namespace

// Only the first failure is recorded; later scopes skip the checks. The depth test runs before the
// push, so with 1024 scopes already open the 1025th fails. A cycle is found by comparing pointers
// against every container still open, outermost first.
CCContainerCopy::CCContainerCopy(const CCObject* container)
{
    if (t_failure == Failure::kNone) {
        if (t_copying.size() >= kCCMaxCopyNesting)
            t_failure = Failure::kTooDeep;
        else if (std::find(t_copying.begin(), t_copying.end(), container) != t_copying.end())
            t_failure = Failure::kCycle;
    }
    // The container is pushed even when its scope fails, so each destructor's pop_back stays
    // matched to its constructor.
    t_copying.push_back(container);
}

CCContainerCopy::~CCContainerCopy()
{
    t_copying.pop_back();
    // Only the outermost scope logs and resets the failure, so one failed copy gives one log line
    // and the next copy starts clean.
    if (!t_copying.empty() || t_failure == Failure::kNone)
        return;
    if (t_failure == Failure::kCycle)
        CCLogError("copy: the container holds itself and has no deep copy");
    else
        CCLogError("copy: the containers nest more than %u deep and have no deep copy", kCCMaxCopyNesting);
    t_failure = Failure::kNone;
}

bool CCContainerCopy::failed() const
{
    return t_failure != Failure::kNone;
}

} // namespace engine
