// CCActionManager: see the header.
#include "engine/actions/CCActionManager.h"

namespace engine {

void CCActionManager::update(float dt) {}

}  // namespace engine
