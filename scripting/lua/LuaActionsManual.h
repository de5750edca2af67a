// Operations that the action bindings call as free functions on their receiver (declared
// `tolua_outside` in the declaration files) because the plain member call would do
// something else: the amplitude rate of an interval action is always the base version,
// never an effect's own.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {
namespace script {
namespace outside {

inline void setAmplitudeRate(CCActionInterval* self, float rate) { self->CCActionInterval::setAmplitudeRate(rate); }

inline float getAmplitudeRate(CCActionInterval* self) { return self->CCActionInterval::getAmplitudeRate(); }

}  // namespace outside
}  // namespace script
}  // namespace engine
