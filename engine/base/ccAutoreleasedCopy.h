// The copy step of factories and copies that wrap another object's copy.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

// The autoreleased copy of `object` as its own type, or null when it is null or has no copy
// (a container that holds itself or nests too deep): the caller then fails too instead of
// using a null copy.
template <class T> T* ccAutoreleasedCopy(T* object)
{
    CCObject* copied = object ? object->copy() : nullptr;
    if (copied)
        copied->autorelease();
    return static_cast<T*>(copied);
}

} // namespace engine
