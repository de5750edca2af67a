// CCTouchDispatcher: see the header.
#include "engine/runtime/CCTouchDispatcher.h"

namespace engine {

bool CCTouchDispatcher::init() {
    m_bDispatchEvents = true;
    return true;
}

void CCTouchDispatcher::removeAllDelegates() {}

}  // namespace engine
