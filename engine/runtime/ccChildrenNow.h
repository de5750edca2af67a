// The children a node has at one moment, held. A setter that takes out what a node holds and
// removes these one by one leaves the children that handlers of the removals add meanwhile:
// they come from a later call, which is the one that stays. Removing all children would
// remove those too.
#pragma once

#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCNode.h"

namespace engine {

inline std::vector<RetainedRef<CCNode>> ccChildrenNow(CCNode* node)
{
    std::vector<RetainedRef<CCNode>> children;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(node->getChildren(), child)
    {
        children.emplace_back(static_cast<CCNode*>(child));
    }
    return children;
}

} // namespace engine
