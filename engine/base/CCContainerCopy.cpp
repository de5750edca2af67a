// Cycle detection of container deep copies (see CCContainerCopy.h).
#include "engine/base/CCContainerCopy.h"

#include <algorithm>
#include <vector>

#include "engine/base/CCLog.h"

namespace engine {

namespace {
// The containers being copied on this thread, outermost first.
thread_local std::vector<const CCObject*> t_copying;
thread_local bool t_cyclic = false;
}  // namespace

CCContainerCopy::CCContainerCopy(const CCObject* container)
{
    if (std::find(t_copying.begin(), t_copying.end(), container) != t_copying.end())
        t_cyclic = true;
    t_copying.push_back(container);
}

CCContainerCopy::~CCContainerCopy()
{
    t_copying.pop_back();
    if (t_copying.empty() && t_cyclic) {
        t_cyclic = false;
        CCLogError("copy: the container holds itself and has no deep copy");
    }
}

bool CCContainerCopy::cyclic() const
{
    return t_cyclic;
}

}  // namespace engine
