// Operations that the animation bindings call as free functions on their receiver (declared
// `tolua_outside` in the declaration files): an animation's copy reaches scripts typed as an
// animation.
#pragma once

#include "engine/render/CCAnimation.h"

namespace engine {
namespace script {
namespace outside {

// A new animation with a reference count of 1, not autoreleased: the script releases it.
inline CCAnimation* copyAnimation(CCAnimation* self) {
    return static_cast<CCAnimation*>(self->copy());
}

}  // namespace outside
}  // namespace script
}  // namespace engine
