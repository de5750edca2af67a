// Assignment of a retained object field: the new value is retained before the old one is
// released, so assigning the value a field already holds is safe.
#pragma once

namespace engine {

template <class T> void ccAssignRetained(T*& slot, T* value)
{
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

template <class T> void ccReleaseSlot(T*& slot)
{
    if (slot)
        slot->release();
    slot = nullptr;
}

} // namespace engine
