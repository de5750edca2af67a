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

// A rate or period that gives an ease's curve no number somewhere in 0..1 (NaN, 0 to a
// negative power, the sine of an endless phase) would leave what the ease moves at NaN for
// good, so it is read as the ease's default (the value its create without one gives), with a
// log line naming `what`. Every other value stays as given, however odd its curve: an endless
// rate makes a step, a negative period a mirrored wave.
inline float ccSaneCurveParameter(float value, bool givesCurve, float fallback, const char* what)
{
    if (givesCurve)
        return value;
    CCLogError("%s %g gives the curve no number; %g is used", what, value, fallback);
    return fallback;
}

// Whether t to the power `exponent` has a number for every t in 0..1: not for NaN, and 0 to a
// negative power is infinite (+inf and -0 are fine: a step, a constant).
inline bool ccPowerCurveIsFinite(float exponent)
{
    return exponent >= 0.0f;
}

} // namespace engine
