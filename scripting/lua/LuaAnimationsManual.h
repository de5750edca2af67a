// Operations that the animation bindings call as free functions on their receiver (declared
// `tolua_outside` in the declaration files): an animation's copy reaches scripts typed as an
// animation.
#pragma once

#include "engine/render/CCAnimation.h"
#include "scripting/lua/LuaObjectOwnership.h"

namespace engine {
namespace script {
namespace outside {

// A new animation with a reference count of 1, not autoreleased: a reference the script
// holds and gives back with release.
inline CCAnimation* copyAnimation(CCAnimation* self, lua_State* L) {
    return luabind::typedCopy(self, L);
}

}  // namespace outside
}  // namespace script
}  // namespace engine
