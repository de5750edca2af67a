// What the game-node bindings call as free functions on their receiver (declared
// `tolua_outside` in game/lua/point_list.pkg).
#pragma once

#include "game/CCPointList.h"

namespace gamelua {

// The list's first point, handed to scripts as a view tied to the list.
inline engine::CCPoint& pointListArray(CCPointList* self)
{
    return *self->getArray();
}

} // namespace gamelua
