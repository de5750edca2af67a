// Easing actions: every curve at a few points (expected values worked out from the curve
// definitions in double precision), the exact end values, reverses, copies and the
// pass-through of start and stop to the inner action.
#include <functional>

#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseBounce.h"
#include "engine/actions/CCEaseElastic.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCEaseSine.h"
#include "engine/actions/CCMoveBy.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

using EaseActionsTest = ActionTest;

namespace {

using Factory = std::function<CCActionInterval*(CCActionInterval*)>;

// What the inner action receives when the ease gets t.
float eased(const Factory& make, float t)
{
    // A local log, separate from the fixture's log_, so each call reads only its own entries.
    CallLog log;
    // The inner recorder lasts 1 s, so the t it logs is the eased value itself.
    CCActionInterval* ease = make(RecordingInterval::create(&log, "inner", 1));
    // update is called directly without starting the action, and back() reads the last logged
    // entry, which is this update.
    ease->update(t);
    return log.back().t;
}

} // namespace

TEST_F(EaseActionsTest, EveryCurveAtSamplePoints)
{
    struct Case
    {
        const char* name;
        Factory make;
        float values[5]; // at t = 0, 0.3, 0.5, 0.8, 1
    };
    // The plain ease, rate, elastic and bounce wrappers pass t through unchanged, so their rows
    // equal the sample points.
    const Case cases[] = {
        {"ease", [](CCActionInterval* a) { return CCActionEase::create(a); }, {0, 0.3f, 0.5f, 0.8f, 1}},
        {"rate", [](CCActionInterval* a) { return CCEaseRateAction::create(a, 2); }, {0, 0.3f, 0.5f, 0.8f, 1}},
        {"in", [](CCActionInterval* a) { return CCEaseIn::create(a, 2); }, {0, 0.09f, 0.25f, 0.64f, 1}},
        {"out",
         [](CCActionInterval* a) { return CCEaseOut::create(a, 2); },
         {0, 0.547722558f, 0.707106781f, 0.894427191f, 1}},
        {"in-out", [](CCActionInterval* a) { return CCEaseInOut::create(a, 2); }, {0, 0.18f, 0.5f, 0.92f, 1}},
        {"expo-in",
         [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
         {0, 0.0068125f, 0.03025f, 0.249f, 0.999f}},
        {"expo-out",
         [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
         {0, 0.875f, 0.96875f, 0.99609375f, 1}},
        {"expo-in-out",
         [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
         {0.00048828125f, 0.03125f, 0.5f, 0.9921875f, 0.99951171875f}},
        {"sine-in",
         [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
         {0, 0.108993479f, 0.292893227f, 0.690983023f, 1}},
        {"sine-out",
         [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
         {0, 0.453990506f, 0.707106789f, 0.951056522f, 1}},
        {"sine-in-out",
         [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
         {0, 0.206107379f, 0.5f, 0.904508508f, 1}},
        {"elastic", [](CCActionInterval* a) { return CCEaseElastic::create(a, 0.3f); }, {0, 0.3f, 0.5f, 0.8f, 1}},
        {"elastic-in",
         [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.3f); },
         {0, -0.00390625162f, -0.0156249952f, -0.124999982f, 1}},
        {"elastic-out",
         [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.3f); },
         {0, 0.875f, 1.015625f, 1.00195312f, 1}},
        {"elastic-in-out",
         [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.3f); },
         {0, -0.015625004f, 0.5f, 0.9921875f, 1}},
        {"bounce", [](CCActionInterval* a) { return CCEaseBounce::create(a); }, {0, 0.3f, 0.5f, 0.8f, 1}},
        {"bounce-in",
         [](CCActionInterval* a) { return CCEaseBounceIn::create(a); },
         {0, 0.069375f, 0.234375f, 0.6975f, 1}},
        {"bounce-out",
         [](CCActionInterval* a) { return CCEaseBounceOut::create(a); },
         {0, 0.680625f, 0.765625f, 0.94f, 1}},
        {"bounce-in-out",
         [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
         {0, 0.045f, 0.5f, 0.88625f, 1}},
        {"back-in",
         [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
         {0, -0.08019954f, -0.0876975f, 0.29419776f, 1}},
        {"back-out",
         [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
         {0, 0.90713226f, 1.0876975f, 1.04645056f, 1}},
        {"back-in-out",
         [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
         {0, -0.078833484f, 0.5f, 1.09255566f, 1}},
    };
    const float ts[5] = {0, 0.3f, 0.5f, 0.8f, 1};
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            // The 2e-6 tolerance absorbs float rounding against the double-precision expectations;
            // for example, in with rate 2 turns 0.3 into 0.09, out with rate 2 turns it into
            // sqrt(0.3) ≈ 0.5477, and in-out turns it into 2 × 0.3² = 0.18.
            EXPECT_NEAR(eased(c.make, ts[i]), c.values[i], 2e-6) << c.name << " at " << ts[i];
        }
    }
}

TEST_F(EaseActionsTest, ExactEndValues)
{
    // Exponential-in does not reach 1 at t = 1; the test expects exactly 0.999.
    EXPECT_EQ(eased([](CCActionInterval* a) { return CCEaseExponentialIn::create(a); }, 1), 0.999f);
    EXPECT_EQ(eased([](CCActionInterval* a) { return CCEaseExponentialOut::create(a); }, 0), 0.0f);
    // The in-out ends lie just inside 0 and 1 and are compared exactly, not approximately.
    EXPECT_EQ(eased([](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); }, 0), 0.00048828125f);
    EXPECT_EQ(eased([](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); }, 1), 0.99951171875f);
    // Bounce-out at 1 needs only float equality.
    EXPECT_FLOAT_EQ(eased([](CCActionInterval* a) { return CCEaseBounceOut::create(a); }, 1), 1.0f);
}

TEST_F(EaseActionsTest, BackInDipsBelowZeroAndBackOutOvershoots)
{
    // lowest starts at 1 and highest at 0, so the first samples replace them.
    float lowest = 1;
    float lowestAt = 0;
    float highest = 0;
    // 101 samples at steps of 0.01, from t = 0 to 1.
    for (int i = 0; i <= 100; ++i) {
        const float t = i / 100.0f;
        const float in = eased([](CCActionInterval* a) { return CCEaseBackIn::create(a); }, t);
        if (in < lowest) {
            lowest = in;
            lowestAt = t;
        }
        highest = std::max(highest, eased([](CCActionInterval* a) { return CCEaseBackOut::create(a); }, t));
    }
    // Back-in dips to about -0.1 near t = 0.42 (within about one sample step), and back-out peaks
    // near 1.1.
    EXPECT_NEAR(lowest, -0.1f, 0.001f);
    EXPECT_NEAR(lowestAt, 0.42f, 0.011f);
    EXPECT_NEAR(highest, 1.1f, 0.001f);
}

TEST_F(EaseActionsTest, ElasticInOutReplacesAZeroPeriodForGood)
{
    CallLog log;
    // The period is 0 at creation.
    CCEaseElasticInOut* ease = CCEaseElasticInOut::create(RecordingInterval::create(&log, "inner", 1), 0);
    ease->update(1);
    EXPECT_EQ(ease->getPeriod(), 0); // the ends are passed through untouched
    ease->update(0.5f);
    // Only a t strictly between the ends replaces the zero period, with 0.3 × 1.5 = 0.45, and the
    // new value stays on the object.
    EXPECT_EQ(ease->getPeriod(), 0.3f * 1.5f);
    // At t = 0.5 the inner action still receives 0.5.
    EXPECT_NEAR(log.back().t, 0.5f, 1e-6);
}

TEST_F(EaseActionsTest, ReversesWrapTheInnerReverseWithTheRightCurveAndParameter)
{
    CCMoveBy* move = CCMoveBy::create(1, CCPoint(10, 0));
    // reverse() returns a base pointer, so dynamic_cast checks the concrete type; a null result
    // stops the test at the ASSERT before it is used.
    auto* in = dynamic_cast<CCEaseIn*>(CCEaseIn::create(move, 2)->reverse());
    ASSERT_NE(in, nullptr);
    // The reverse of in with rate 2 uses rate 1/2 = 0.5.
    EXPECT_EQ(in->getRate(), 0.5f);
    EXPECT_NE(dynamic_cast<CCMoveBy*>(in->wrappedAction()), nullptr);
    // The wrapped action is a new move, not the original object.
    EXPECT_NE(in->wrappedAction(), move);
    EXPECT_EQ(dynamic_cast<CCEaseOut*>(CCEaseOut::create(move, 4)->reverse())->getRate(), 0.25f);
    // In-out keeps its rate 3 unchanged, while out and the rate action invert theirs (4 becomes
    // 0.25).
    EXPECT_EQ(dynamic_cast<CCEaseInOut*>(CCEaseInOut::create(move, 3)->reverse())->getRate(), 3);
    EXPECT_EQ(dynamic_cast<CCEaseRateAction*>(CCEaseRateAction::create(move, 4)->reverse())->getRate(), 0.25f);
    // Elastic-in reverses to elastic-out with the same period of 0.4.
    EXPECT_EQ(dynamic_cast<CCEaseElasticOut*>(CCEaseElasticIn::create(move, 0.4f)->reverse())->getPeriod(), 0.4f);
    // The plain elastic wrapper has no reverse and gives null.
    EXPECT_EQ(CCEaseElastic::create(move, 0.3f)->reverse(), nullptr);

    struct Pair
    {
        CCActionInterval* ease;
        // A plain function pointer works because the lambdas below capture nothing.
        bool (*isExpected)(CCActionInterval*);
    };
    // Each pair holds an ease and the type its reverse must have: in and out swap for exponential,
    // sine, bounce, back and elastic, and back in-out stays in-out.
    const Pair pairs[] = {
        {CCEaseExponentialIn::create(move),
         [](CCActionInterval* r) { return !!dynamic_cast<CCEaseExponentialOut*>(r); }},
        {CCEaseExponentialOut::create(move),
         [](CCActionInterval* r) { return !!dynamic_cast<CCEaseExponentialIn*>(r); }},
        {CCEaseSineIn::create(move), [](CCActionInterval* r) { return !!dynamic_cast<CCEaseSineOut*>(r); }},
        {CCEaseBounceIn::create(move), [](CCActionInterval* r) { return !!dynamic_cast<CCEaseBounceOut*>(r); }},
        {CCEaseBackOut::create(move), [](CCActionInterval* r) { return !!dynamic_cast<CCEaseBackIn*>(r); }},
        {CCEaseBackInOut::create(move), [](CCActionInterval* r) { return !!dynamic_cast<CCEaseBackInOut*>(r); }},
        {CCEaseElasticOut::create(move, 0.3f), [](CCActionInterval* r) { return !!dynamic_cast<CCEaseElasticIn*>(r); }},
    };
    for (const Pair& p : pairs)
        EXPECT_TRUE(p.isExpected(p.ease->reverse()));

    // Nothing to reverse, nothing to ease.
    CCActionInterval* plain = CCActionInterval::create(1);
    // A plain interval has no reverse, so an ease wrapping it gives null too; creating an ease
    // with a null inner action also returns null.
    EXPECT_EQ(CCEaseSineIn::create(plain)->reverse(), nullptr);
    EXPECT_EQ(CCEaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(CCEaseBounceOut::create(nullptr), nullptr);
}

TEST_F(EaseActionsTest, OnlyThePlainEaseCopyKeepsTheTag)
{
    CCMoveBy* move = CCMoveBy::create(2, CCPoint(10, 0));
    CCActionEase* plain = CCActionEase::create(move);
    CCEaseIn* in = CCEaseIn::create(move, 3);
    plain->setTag(4);
    in->setTag(4);
    // copy() returns an object the caller owns, released at the end.
    CCActionEase* plainCopy = static_cast<CCActionEase*>(plain->copy());
    CCEaseIn* inCopy = static_cast<CCEaseIn*>(in->copy());
    EXPECT_EQ(plainCopy->getTag(), 4);
    // The EaseIn copy does not carry the tag over, but it keeps the rate and duration and gets a
    // new inner action.
    EXPECT_EQ(inCopy->getTag(), kCCActionTagInvalid);
    EXPECT_EQ(inCopy->getRate(), 3);
    EXPECT_FLOAT_EQ(inCopy->getDuration(), 2);
    EXPECT_NE(inCopy->wrappedAction(), move);
    plainCopy->release();
    inCopy->release();
}

TEST_F(EaseActionsTest, EaseStartsStepsAndStopsTheInnerActionWithItself)
{
    CCNode* node = makeNode();
    run(CCEaseIn::create(RecordingInterval::create(&log_, "inner", 2), 2), node);
    // A start frame, then two 1 s frames over a 2 s inner action: the raw ratio 0.5 is eased to
    // 0.25 by rate 2, then reaches 1.
    frames({0, 1, 1});
    EXPECT_EQ(namesOf(log_),
              (std::vector<std::string>{"inner:start", "inner:update", "inner:update", "inner:update", "inner:stop"}));
    EXPECT_EQ(valuesOf(log_, "inner", "update"), (std::vector<float>{0, 0.25f, 1}));
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
}
