// Interpolation curves and the start/end values of property modifiers.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/CDPropertyModifier.h"

using namespace audio;

namespace {

TEST(FloatInterpolator, CurvesFromStartToEnd)
{
    const struct
    {
        int type;
        // Two rows use t = 1.5 and 1.0 and expect exactly the end value, so t at or past 1 lands
        // on end.
        float start, end, t, expected;
    } cases[] = {
        {kCDInterpolationLinear, 0.0f, 1.0f, 0.25f, 0.25f},
        {kCDInterpolationSmooth, 0.0f, 1.0f, 0.25f, 0.15625f},
        {kCDInterpolationExponential, 0.0f, 1.0f, 0.25f, std::pow(2.0f, -7.5f) - 0.001f},
        {kCDInterpolationExponential, 0.0f, 1.0f, 0.0f, 0.0f}, // pinned to the start
        {kCDInterpolationExponential, 1.0f, 0.0f, 0.5f, std::pow(2.0f, -5.0f)},
        {kCDInterpolationLinear, 2.0f, 4.0f, 1.0f, 4.0f},
        {kCDInterpolationSmooth, 2.0f, 4.0f, 1.5f, 4.0f},
        {kCDInterpolationExponential, 0.3f, 0.9f, 1.0f, 0.9f},
        {7, 0.0f, 1.0f, 0.5f, 0.0f}, // unknown curve
    };
    for (const auto& c : cases) {
        // The interpolator is rebuilt for each row, so no state carries over between cases.
        const CDFloatInterpolator curve(c.type, c.start, c.end);
        EXPECT_FLOAT_EQ(curve.interpolate(c.t), c.expected) << c.type << " at " << c.t;
    }
}

// A modifier that records what it sets.
class Recorder : public CDPropertyModifier
{
  public:
    using CDPropertyModifier::CDPropertyModifier;
    // -1 is outside every value set here, so a modify that never reaches setTargetProperty stays
    // visible.
    float value = -1.0f;
    int stops = 0;

  protected:
    void setTargetProperty(float v) override { value = v; }
    void stopTarget() override { ++stops; }
};

TEST(PropertyModifier, EndValueIsExactAndStopsOnlyWhenAsked)
{
    Recorder modifier(kCDInterpolationExponential, 0.0f, 1.0f);
    modifier.modify(0.999f);
    EXPECT_NE(modifier.value, 1.0f);
    modifier.modify(1.0f);
    EXPECT_EQ(modifier.value, 1.0f);
    EXPECT_EQ(modifier.stops, 0);
    modifier.setStopTargetWhenComplete(true);
    modifier.setEndValue(0.2f);
    EXPECT_FLOAT_EQ(modifier.endValue(), 0.2f);
    // t = 1.5 is past the end, so the value is the new end, 0.2, and stops rises from 0 to 1.
    modifier.modify(1.5f);
    EXPECT_EQ(modifier.value, 0.2f);
    EXPECT_EQ(modifier.stops, 1);
    modifier.setInterpolationType(kCDInterpolationLinear);
    modifier.setStartValue(0.1f);
    modifier.modify(0.5f);
    EXPECT_FLOAT_EQ(modifier.value, 0.15f) << "the curve follows the new start and end";
}

} // namespace
