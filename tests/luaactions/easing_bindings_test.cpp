// Easing bindings: every curve wraps an interval action, the elastic period (optional on
// create, single precision), required rates, and reverse pushed as an interval action.
#include "engine/actions/CCActionManager.h"
#include "engine/runtime/CCNode.h"
#include "tests/luaactions/LuaBindingTestSupport.h"

namespace {

// The fixture adds no state: each test makes its actions in Lua and, where needed, its own node
// and manager.
class EasingBindingTest : public luaactions::LuaBindingTest {};

TEST_F(EasingBindingTest, EveryCurveWrapsAnIntervalActionAndRunsToItsEnd) {
    // Curves whose create takes only the inner action.
    const char* const oneArgument[] = {"CCActionEase", "CCEaseExponentialIn", "CCEaseExponentialOut",
                                       "CCEaseExponentialInOut", "CCEaseSineIn", "CCEaseSineOut", "CCEaseSineInOut",
                                       "CCEaseElastic", "CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut",
                                       "CCEaseBounce", "CCEaseBounceIn", "CCEaseBounceOut", "CCEaseBounceInOut",
                                       "CCEaseBackIn", "CCEaseBackOut", "CCEaseBackInOut"};
    // Curves whose create also needs a rate, given as 2.
    const char* const withRate[] = {"CCEaseRateAction", "CCEaseIn", "CCEaseOut", "CCEaseInOut"};
    std::vector<std::string> creations;
    for (const char* name : oneArgument) creations.push_back(std::string(name) + ":create(inner())");
    for (const char* name : withRate) creations.push_back(std::string(name) + ":create(inner(), 2)");
    mustRun("inner = function() return CCMoveBy:create(1, ccp(40, 0)) end");
    for (const std::string& creation : creations) {
        SCOPED_TRACE(creation);
        mustRun("eased = " + creation);
        // The expected type is the text before the colon in the creation string, for example
        // CCEaseIn.
        const std::string name = creation.substr(0, creation.find(':'));
        EXPECT_EQ(eval("tolua.type(eased)"), name);
        // The base elastic curve has no reverse of its own.
        EXPECT_EQ(eval("tolua.type(eased:reverse())"), name == "CCEaseElastic" ? "nil" : "CCActionInterval");
        // A fresh node and manager for each curve, so no curve starts from another's end position.
        engine::CCNode* node = engine::CCNode::create();
        engine::CCActionManager* manager = new engine::CCActionManager();
        manager->addAction(global<engine::CCAction>("eased"), node, false);
        // The first 0.5 s step only starts the action and the next two reach the 1 s end of the
        // move.
        for (int i = 0; i < 3; ++i) manager->update(0.5f);
        EXPECT_NEAR(node->getPositionX(), 40, 0.05f);  // the exponential curves end at 0.999
        manager->release();
    }
}

TEST_F(EasingBindingTest, ElasticPeriodDefaultsToSinglePrecisionPointThree) {
    mustRun("a = CCMoveBy:create(1, ccp(1, 1))");
    // 0.3 held as a float prints as 0.30000001192092896 once widened to a double.
    EXPECT_EQ(eval("string.format('%.17g', CCEaseElasticIn:create(a):getPeriod())"), "0.30000001192092896");
    EXPECT_EQ(eval("string.format('%.17g', CCEaseElasticOut:create(a):getPeriod())"), "0.30000001192092896");
    // The period given at create is overwritten by setPeriod. 0.1 as a float prints as
    // 0.10000000149011612.
    mustRun("e = CCEaseElasticInOut:create(a, 0.45); e:setPeriod(0.1)");
    EXPECT_EQ(eval("string.format('%.17g', e:getPeriod())"), "0.10000000149011612");
    // 0.5 is exact in single precision, so it prints unchanged.
    EXPECT_EQ(eval("string.format('%.17g', CCEaseElastic:create(a, 0.5):getPeriod())"), "0.5");
}

TEST_F(EasingBindingTest, MismatchesNameTheBoundFunction) {
    struct Case {
        const char* code;
        const char* error;
    };
    // CCEaseIn needs its rate, CCEaseSineIn takes nothing more, getPeriod belongs only to the
    // elastic classes, and the inner action must be an interval, so the instant CCShow fails.
    const Case cases[] = {
        {"CCEaseIn:create(a)", "error in function 'create'.\n     argument #3 is '[no object]'; 'number' expected.\n"},
        {"CCEaseSineIn:create(a, 2)",
         "error in function 'create'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
        {"CCEaseElastic.getPeriod(CCEaseBounceIn:create(a))",
         "error in function 'getPeriod'.\n     argument #1 is 'CCEaseBounceIn'; 'CCEaseElastic' expected.\n"},
        {"CCEaseOut:create(CCShow:create(), 2)",
         "error in function 'create'.\n     argument #2 is 'CCShow'; 'CCActionInterval' expected.\n"},
    };
    mustRun("a = CCMoveBy:create(1, ccp(1, 1))");
    for (const Case& c : cases) EXPECT_EQ(run(c.code), c.error) << c.code;
    // The bounce class table has no getPeriod field, so reading it gives nil.
    EXPECT_EQ(eval("CCEaseBounceIn.getPeriod"), "nil");
    // A nil inner action makes create answer nil rather than fail.
    EXPECT_EQ(eval("CCEaseIn:create(nil, 2)"), "nil");
}

TEST_F(EasingBindingTest, ReversedCurveIsNarrowedWithCast) {
    mustRun("r = CCEaseBounceIn:create(CCMoveBy:create(1, ccp(1, 1))):reverse()");
    EXPECT_EQ(eval("tolua.type(r)"), "CCActionInterval");
    // tolua.cast narrows the generic interval to the concrete reversed class.
    EXPECT_EQ(eval("tolua.type(tolua.cast(r, 'CCEaseBounceOut'))"), "CCEaseBounceOut");
    // The reversed curve keeps the inner move's 1 s duration.
    EXPECT_EQ(eval("r:getDuration()"), "1");
}

}  // namespace
