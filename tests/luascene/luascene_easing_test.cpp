// Eases made and set from Lua with a rate or period that gives their curve no number, or a
// curve that does not start at 0 and end at 1: each such value is read as the ease's default
// with one log line, so the eased node stays at numbers all the way, starts where its move
// starts and ends where it ends, and an amplitude wrapper hands its grid effect a finite
// amplitude from its start value to its end value. Odd values whose curve still has numbers
// and ends are kept, silently.
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"
#include "engine/runtime/CCNode.h"
#include "tests/luascene/luascene_support.h"

namespace {

using engine::CCAction;
using engine::CCActionInterval;
using engine::CCNode;

struct Ease
{
    const char* make;                // the eased action, from `move` (or `effect`) and `value`
    std::vector<const char*> values; // Lua expressions
    // The eased progress at the start and the end: of the move, or the amplitude an amplitude
    // wrapper hands its effect.
    float from = 0;
    float to = 1;
};

const char* const kRefusal = "gives no curve from start to end";

class EaseParameters : public luascene::SceneTest
{
  protected:
    // Makes the ease with each value, expecting `logLines` refusals in the log, then runs it on
    // a node to its end through an action manager stepped an eighth of a second at a time.
    void runEach(const Ease& ease, size_t logLines)
    {
        for (const char* value : ease.values) {
            SCOPED_TRACE(std::string(ease.make) + " with " + value);
            const std::string log = logOf(std::string("value = ") + value +
                                          " move = CCMoveBy:create(1, ccp(100, 50))"
                                          " effect = CCWaves3D:create(1, CCSizeMake(4, 4), 2, 20)"
                                          " eased = " +
                                          ease.make);
            size_t lines = 0;
            for (size_t at = log.find(kRefusal); at != std::string::npos; at = log.find(kRefusal, at + 1))
                ++lines;
            EXPECT_EQ(lines, logLines) << log;

            CCNode* node = CCNode::create();
            engine::CCActionManager* manager = new engine::CCActionManager();
            manager->addAction(global<CCAction>("eased"), node, false);
            auto* effect = global<CCActionInterval>("effect");
            effect->retain();
            const bool amplitude = std::string(ease.make).find("Amplitude") != std::string::npos;
            const auto progress = [&] { return amplitude ? effect->getAmplitudeRate() : node->getPositionX() / 100; };
            for (int step = 0; step <= 9; ++step) {
                manager->update(0.125f);
                ASSERT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY()))
                    << "step " << step;
                ASSERT_TRUE(std::isfinite(effect->getAmplitudeRate())) << "step " << step;
                if (step == 0) {
                    EXPECT_EQ(progress(), ease.from);
                }
            }
            EXPECT_EQ(progress(), ease.to);
            if (!amplitude) {
                EXPECT_EQ(node->getPositionY(), 50);
            }
            effect->release();
            manager->release();
        }
    }
};

// Only the values that give the curve no number somewhere in 0..1: NaN, 0 to a negative power
// (a negative rate; for the out curve a rate whose inverse is negative, -0 too), an elastic
// phase that overflows (a period of 0, an endless one, or one so small or large that
// 2 pi / p or p / 4 x 2 pi does); and those with which it has numbers but does not start at 0
// or end at 1: t to the power 0 (a rate of 0 or -0; for the out curve an endless one) is 1
// everywhere, so the in curve starts at its end, the in-out curve stays at a half and the
// amplitude wrappers at full.
TEST_F(EaseParameters, ValuesWithoutACurveReadAsTheDefault)
{
    const std::vector<const char*> periods = {"0/0", "1/0", "-1/0", "1e-39", "3e38"};
    std::vector<const char*> periodsAndZero = periods;
    periodsAndZero.push_back("0");
    const std::vector<const char*> amplitudeRates = {"0/0", "-1", "-1/0", "0", "-0"};
    const Ease eases[] = {
        {"CCEaseIn:create(move, value)", {"0/0", "-1/0", "-1", "-0.5", "0", "-0"}},
        {"CCEaseOut:create(move, value)", {"0/0", "-1", "-0.5", "-1 / (1/0)", "1/0", "-1/0"}},
        {"CCEaseInOut:create(move, value)", {"0/0", "-1/0", "-2", "0", "-0"}},
        {"CCEaseElasticIn:create(move, value)", periodsAndZero},
        {"CCEaseElasticOut:create(move, value)", periodsAndZero},
        // The in-out curve replaces a period of 0 itself.
        {"CCEaseElasticInOut:create(move, value)", periods},
        {"(function() local e = CCEaseElasticIn:create(move) e:setPeriod(value) return e end)()", periodsAndZero},
        {"(function() local e = CCEaseElasticOut:create(move) e:setPeriod(value) return e end)()", periodsAndZero},
        {"(function() local e = CCEaseElasticInOut:create(move) e:setPeriod(value) return e end)()", periods},
        {"(function() local e = CCAccelAmplitude:create(effect, 1) e:setRate(value) return e end)()", amplitudeRates, 0,
         1},
        {"(function() local e = CCDeccelAmplitude:create(effect, 1) e:setRate(value) return e end)()", amplitudeRates,
         1, 0},
        {"(function() local e = CCAccelDeccelAmplitude:create(effect, 1) e:setRate(value) return e end)()",
         amplitudeRates, 0, 0},
    };
    for (const Ease& ease : eases)
        runEach(ease, 1);
    EXPECT_EQ(eval("CCEaseElasticOut:create(move, 0/0):getPeriod() == CCEaseElasticOut:create(move):getPeriod()"),
              "true");
    EXPECT_EQ(eval("(function() local e = CCAccelAmplitude:create(effect, 1) e:setRate(-2) return e:getRate() end)()"),
              "1");
    EXPECT_EQ(eval("(function() local e = CCDeccelAmplitude:create(effect, 1) e:setRate(0) return e:getRate() end)()"),
              "1");
}

TEST_F(EaseParameters, OddValuesWithACurveAreKept)
{
    const Ease eases[] = {
        {"CCEaseIn:create(move, value)", {"1/0", "1e-30"}},
        {"CCEaseOut:create(move, value)", {"0", "1e30"}},
        {"CCEaseInOut:create(move, value)", {"1/0", "1e-30"}},
        {"CCEaseElasticIn:create(move, value)", {"-0.3", "1e-30"}},
        {"CCEaseElasticInOut:create(move, value)", {"0", "-2"}},
        {"CCEaseRateAction:create(move, value)", {"0/0"}},
        {"CCEaseElastic:create(move, value)", {"0/0"}},
        {"(function() local e = CCAccelAmplitude:create(effect, 1) e:setRate(value) return e end)()", {"1/0", "1e-30"}},
        {"(function() local e = CCDeccelAmplitude:create(effect, 1) e:setRate(value) return e end)()", {"1/0"}, 1, 0},
    };
    for (const Ease& ease : eases)
        runEach(ease, 0);
    EXPECT_EQ(eval("CCEaseElasticIn:create(move, -0.5):getPeriod()"), "-0.5");
}

} // namespace
