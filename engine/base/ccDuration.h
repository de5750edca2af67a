// The one reading of a duration (or interval) that scripts and files hand to anything that
// runs over time: actions, timers, the armature clock, particle systems.
#pragma once

#include <cfloat>

namespace engine {

// Zero for NaN, negatives (-inf too) and anything up to FLT_EPSILON: such a span is over as
// soon as it starts. +inf stays: an endless span never ends, at any speed.
inline float ccSaneDuration(float duration)
{
    return duration > FLT_EPSILON ? duration : 0.0f;
}

} // namespace engine
