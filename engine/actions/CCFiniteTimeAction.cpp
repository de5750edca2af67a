// CCFiniteTimeAction: duration and the default (absent) reverse.
#include "engine/actions/CCFiniteTimeAction.h"

namespace engine {

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    return nullptr;
}

} // namespace engine
