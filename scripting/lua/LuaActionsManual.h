// Operations that the action bindings call as free functions on their receiver (declared
// `tolua_outside` in the declaration files) because the plain member call would do
// something else: the amplitude rate of an interval action is always the base version,
// never an effect's own; the tiled effects' array and tile arguments become script values.
#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace script {
namespace outside {

inline void setAmplitudeRate(CCActionInterval* self, float rate) { self->CCActionInterval::setAmplitudeRate(rate); }

inline float getAmplitudeRate(CCActionInterval* self) { return self->CCActionInterval::getAmplitudeRate(); }

// A tiled effect's shuffle over a one-element array: the value comes back after the engine
// draws its random numbers. A count past that one element would run off it, so it is refused.
template <class Effect>
unsigned int shuffle(Effect* self, unsigned int value, unsigned int count) {
    if (count > 1) raiseText("shuffle: a count of %u runs past the one value given", count);
    self->shuffle(&value, count);
    return value;
}

// No script value makes a tile, so nil is what scripts can pass: refused as an error
// instead of the engine's silent return.
inline void placeTile(CCShuffleTiles* self, const CCPoint& position, Tile* tile) {
    if (!tile) raiseText("placeTile: the tile is nil");
    self->placeTile(position, tile);
}

}  // namespace outside
}  // namespace script
}  // namespace engine
