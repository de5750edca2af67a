// CCComponent: default hooks of a component.
#include "engine/runtime/CCComponent.h"

namespace engine {

bool CCComponent::init()
{
    return true;
}
void CCComponent::onAttached() {}
void CCComponent::onDetached() {}

} // namespace engine
