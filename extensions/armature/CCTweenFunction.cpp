// The easing curves (Penner's equations), evaluated for a begin and a change.
#include "extensions/armature/CCTweenFunction.h"

#include <cmath>

namespace engine {
namespace extension {

namespace {

constexpr double kPi = 3.141592653589793;

float bounceOut(float x)
{
    // Four parabolic arcs over 0..1: x 0 gives 0 and x 1 gives 1.0, the last arc's 0.984375 plus
    // the remainder.
    if (x < 1.f / 2.75f)
        return 7.5625f * x * x;
    if (x < 2.f / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

// The elastic curves' shift for a period, and the amplitude actually used.
double elasticShift(double change, double& amplitude, double period)
{
    // An amplitude of 0 or below the change is replaced by the change and the shift becomes a
    // quarter period; amplitude 0 with change 1 gives amplitude 1, shift p / 4.
    if (amplitude == 0.0 || amplitude < std::fabs(change)) {
        amplitude = change;
        return period / 4;
    }
    return period / (2 * kPi) * std::asin(change / amplitude);
}

// The fraction (0..1 for begin 0, change 1) of the curve; t = time / duration.
float curve(unsigned kind, float time, float duration, double amplitude, double period)
{
    // x is normalized time; y = 2x splits the in-out curves, y < 1 being the first half.
    const float x = time / duration;
    const float y = 2.f * x;
    switch (kind) {
    // Kinds pair up as in, out, in-out: 1 and 2 sine (3 in default), 4-6 quadratic, 7-9 cubic,
    // 10-12 quartic, 13-15 quintic, 16-18 exponential, 19-21 circular, 22-24 elastic, 25-27 back,
    // 28-30 bounce.
    case 0:
        return x;
    case 1:
        return static_cast<float>(1.0 - std::cos(x * kPi / 2));
    case 2:
        return static_cast<float>(std::sin(x * kPi / 2));
    case 4:
        return x * x;
    case 5:
        return -x * (x - 2.f);
    case 6:
        // x 0.75 gives y 1.5 and 0.875, mirroring the first half about the midpoint.
        return y < 1.f ? 0.5f * y * y : -0.5f * ((y - 1.f) * (y - 3.f) - 1.f);
    case 7:
        return x * x * x;
    case 8: {
        const float m = x - 1.f;
        return m * m * m + 1.f;
    }
    case 9: {
        if (y < 1.f)
            return 0.5f * y * y * y;
        const float m = y - 2.f;
        return 0.5f * (m * m * m + 2.f);
    }
    case 10:
        return x * x * x * x;
    case 11: {
        const float m = x - 1.f;
        return 1.f - m * m * m * m;
    }
    case 12: {
        if (y < 1.f)
            return 0.5f * y * y * y * y;
        const float m = y - 2.f;
        return -0.5f * (m * m * m * m - 2.f);
    }
    case 13:
        return x * x * x * x * x;
    case 14: {
        const float m = x - 1.f;
        return m * m * m * m * m + 1.f;
    }
    case 15: {
        if (y < 1.f)
            return 0.5f * y * y * y * y * y;
        const float m = y - 2.f;
        return 0.5f * (m * m * m * m * m + 2.f);
    }
    case 16:
        // The ends are forced because 2^(10(x-1)) is not exactly 0 at x = 0, nor is its out form
        // exactly 1 at the end.
        return time == 0.f ? 0.f : static_cast<float>(std::pow(2.0, 10.0 * (x - 1.0)));
    case 17:
        return time == duration ? 1.f : static_cast<float>(1.0 - std::pow(2.0, -10.0 * x));
    case 18:
        if (time == 0.f)
            return 0.f;
        if (time == duration)
            return 1.f;
        if (y < 1.f)
            return static_cast<float>(0.5 * std::pow(2.0, 10.0 * (y - 1.0)));
        return static_cast<float>(0.5 * (2.0 - std::pow(2.0, -10.0 * (y - 1.0))));
    case 19:
        return static_cast<float>(-(std::sqrt(1.0 - double(x) * x) - 1.0));
    case 20:
        return static_cast<float>(std::sqrt(1.0 - double(x - 1.f) * (x - 1.f)));
    case 21:
        if (y < 1.f)
            return static_cast<float>(-0.5 * (std::sqrt(1.0 - double(y) * y) - 1.0));
        return static_cast<float>(0.5 * (std::sqrt(1.0 - double(y - 2.f) * (y - 2.f)) + 1.0));
    case 22:
    case 23: {
        if (time == 0.f)
            return 0.f;
        if (x == 1.f)
            return 1.f;
        // The default period is 0.3 times the duration; elasticShift may overwrite the local
        // amplitude copy.
        const double p = period != 0.0 ? period : 0.3 * duration;
        const double s = elasticShift(1.0, amplitude, p);
        if (kind == 22) {
            // The exponent uses x - 1, so it stays at or below 0 and the wave grows toward the
            // end.
            const double m = x - 1.0;
            return static_cast<float>(-amplitude * std::pow(2.0, 10.0 * m) *
                                      std::sin((m * duration - s) * 2 * kPi / p));
        }
        return static_cast<float>(amplitude * std::pow(2.0, -10.0 * x) *
                                      std::sin((x * duration - s) * 2 * kPi / p) +
                                  1.0);
    }
    case 24: {
        if (time == 0.f)
            return 0.f;
        if (y == 2.f)
            return 1.f;
        // The in-out elastic curve's default period is 0.45 times the duration.
        const double p = period != 0.0 ? period : 0.3 * 1.5 * duration;
        const double s = elasticShift(1.0, amplitude, p);
        const double m = y - 1.0;
        if (y < 1.f)
            return static_cast<float>(-0.5 * amplitude * std::pow(2.0, 10.0 * m) *
                                      std::sin((m * duration - s) * 2 * kPi / p));
        return static_cast<float>(0.5 * amplitude * std::pow(2.0, -10.0 * m) *
                                      std::sin((m * duration - s) * 2 * kPi / p) +
                                  1.0);
    }
    case 25:
        // Back curves leave 0..1: x 0.5 here gives 0.25 * (1.35079 - 1.70158), about -0.088.
        return x * x * (2.70158f * x - 1.70158f);
    case 26: {
        const float m = x - 1.f;
        return m * m * (2.70158f * m + 1.70158f) + 1.f;
    }
    case 27: {
        const float s = 1.70158f * 1.525f;
        if (y < 1.f)
            return 0.5f * y * y * ((s + 1.f) * y - s);
        const float m = y - 2.f;
        return 0.5f * (m * m * ((s + 1.f) * m + s) + 2.f);
    }
    case 28:
        // Bounce in is bounce out run backward in time and flipped.
        return 1.f - bounceOut((duration - time) / duration);
    case 29:
        return bounceOut(x);
    case 30:
        if (time < duration / 2.f)
            return 0.5f * (1.f - bounceOut((duration - 2.f * time) / duration));
        return 0.5f * bounceOut((2.f * time - duration) / duration) + 0.5f;
    default: // 3 and every unknown kind: sine in-out
        return static_cast<float>(-0.5 * (std::cos(kPi * x) - 1.0));
    }
}

} // namespace

float CCTweenFunction::tweenValue(float begin, float change, float time, float duration, int kind, float amplitude,
                                  float period)
{
    // The cast makes a negative kind a large unsigned value, so it falls into the default sine
    // in-out; with begin 0, change 1 and duration 1, as CCTween calls it, the result is the curve
    // itself.
    return begin + change * curve(static_cast<unsigned>(kind), time, duration, amplitude, period);
}

} // namespace extension
} // namespace engine
