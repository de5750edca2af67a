// Small arithmetic shared by the transform actions: angle normalisation with the short way
// round, and the cubic Bezier polynomial.
#pragma once

#include <cmath>

namespace engine {

// The start angle brought into (-m, m) keeping its sign.
inline float ccNormalizedAngle(float start, float m)
{
    return start > 0 ? fmodf(start, m) : fmodf(start, -m);
}

// destination - start, corrected once each way so that the turn is the short one.
inline float ccShortestAngleDelta(float start, float destination)
{
    float diff = destination - start;
    if (diff > 180)
        diff -= 360;
    if (diff < -180)
        diff += 360;
    return diff;
}

// One coordinate of a cubic Bezier curve with the control values a, b, c, d.
inline float ccBezierAt(float a, float b, float c, float d, float t)
{
    return powf(1 - t, 3) * a + 3 * t * powf(1 - t, 2) * b + 3 * powf(t, 2) * (1 - t) * c + powf(t, 3) * d;
}

} // namespace engine
