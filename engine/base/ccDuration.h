// The one reading of a duration (or interval) that scripts and files hand to anything that
// runs over time: actions, timers, the armature clock, particle systems; and of the rates and
// periods that shape an ease's curve over such a span.
#pragma once

#include <cfloat>

#include "engine/base/CCLog.h"

namespace engine {

// Zero for NaN, negatives (-inf too) and anything up to FLT_EPSILON: such a span is over as
// soon as it starts. +inf stays: an endless span never ends, at any speed.
inline float ccSaneDuration(float duration)
{
    return duration > FLT_EPSILON ? duration : 0.0f;
}

// A rate or period with which an ease's curve has no number somewhere in 0..1 (NaN, 0 to a
// negative power, the sine of an endless phase) would leave what the ease moves at NaN for
// good; one with which the curve does not start at 0 or end at 1 (t to the power 0 is 1
// everywhere: an in-out curve of rate 0 stays at 0.5 and its move stops halfway) would leave
// it short of its target. Either is read as the ease's default (the value its create without
// one gives), with a log line naming `what`. Every other value stays as given, however odd its
// curve: an endless rate makes a step, a negative period a mirrored wave.
inline float ccSaneCurveParameter(float value, bool givesCurve, float fallback, const char* what)
{
    if (givesCurve)
        return value;
    CCLogError("%s %g gives no curve from start to end; %g is used", what, value, fallback);
    return fallback;
}

// Whether t to the power `exponent` runs from 0 at t = 0 to 1 at t = 1 with a number all the
// way: only for an exponent above 0 (+inf makes a step at the end). NaN has no number, 0 to a
// negative power is infinite, and to the power 0 (or -0) everything is 1.
inline bool ccPowerCurveEnds(float exponent)
{
    return exponent > 0.0f;
}

} // namespace engine
