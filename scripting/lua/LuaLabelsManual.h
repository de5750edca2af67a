// Operations that the label and camera bindings call as free functions on their receiver
// (declared `tolua_outside` in the declaration files): the camera's description reaches
// scripts as plain text rather than as a string object.
#pragma once

#include "engine/base/CCString.h"
#include "engine/runtime/CCCamera.h"

namespace engine {
namespace script {
namespace outside {

inline const char* description(CCCamera* self) {
    CCString* text = self->description();
    return text ? text->getCString() : nullptr;
}

}  // namespace outside
}  // namespace script
}  // namespace engine
