// Scene transitions from Lua: the registration audit (constants before the first transition,
// every class under CCScene with its factory), the orientation default of the flips, the
// argument checks, and a scripted fade that the director plays to the incoming scene.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/actions/CCTransition.h"
#include "engine/runtime/CCDirector.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/luascene/luascene_support.h"
#include "tests/support/LuaRegistrationAudit.h"

using namespace engine;
using luatest::Names;
using luatest::positionOf;

namespace {

// Expected order of the transition classes in the registration log. Each one must appear after the
// one before it, though other entries may sit between them.
const Names kTransitions = {
    "CCTransitionScene",     "CCTransitionSceneOriented", "CCTransitionRotoZoom",       "CCTransitionJumpZoom",
    "CCTransitionMoveInL",   "CCTransitionMoveInR",       "CCTransitionMoveInT",        "CCTransitionMoveInB",
    "CCTransitionSlideInL",  "CCTransitionSlideInR",      "CCTransitionSlideInB",       "CCTransitionSlideInT",
    "CCTransitionShrinkGrow", "CCTransitionFlipX",        "CCTransitionFlipY",          "CCTransitionFlipAngular",
    "CCTransitionZoomFlipX", "CCTransitionZoomFlipY",     "CCTransitionZoomFlipAngular", "CCTransitionFade",
    "CCTransitionCrossFade", "CCTransitionTurnOffTiles", "CCTransitionSplitCols", "CCTransitionSplitRows",
    "CCTransitionFadeTR", "CCTransitionFadeBL", "CCTransitionFadeUp", "CCTransitionFadeDown",
    "CCTransitionProgressRadialCCW", "CCTransitionProgressRadialCW", "CCTransitionPageTurn", "CCTransitionProgress",
    "CCTransitionProgressHorizontal", "CCTransitionProgressVertical", "CCTransitionProgressInOut",
    "CCTransitionProgressOutIn"};

// Registration order, registered bases and bound names of the grid-effect classes.
const struct {
    // For each grid class, in the order it must be registered: its name, the base it is registered
    // with, and every bound function name in order. A name listed twice, such as CCTurnOffTiles'
    // create, is an overload registered twice.
    const char* name;
    const char* base;
    Names functions;
} kGridClasses[] = {
    {"CCGridAction", "CCActionInterval", {"reverse", "getGrid", "create"}},
    {"CCAccelDeccelAmplitude", "CCActionInterval", {"reverse", "getRate", "setRate", "create"}},
    {"CCGrid3DAction", "CCGridAction", {"getGrid", "vertex", "originalVertex", "setVertex"}},
    {"CCTiledGrid3DAction", "CCGridAction", {"tile", "originalTile", "setTile", "getGrid"}},
    {"CCAccelAmplitude", "CCActionInterval", {"reverse", "getRate", "setRate", "create"}},
    {"CCDeccelAmplitude", "CCActionInterval", {"reverse", "getRate", "setRate", "create"}},
    {"CCStopGrid", "CCActionInstant", {"create"}},
    {"CCReuseGrid", "CCActionInstant", {"create"}},
    {"CCWaves3D", "CCGrid3DAction",
     {"getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate", "create"}},
    {"CCFlipX3D", "CCGrid3DAction", {"create"}},
    {"CCFlipY3D", "CCFlipX3D", {"create"}},
    {"CCLens3D", "CCGrid3DAction", {"getLensEffect", "setLensEffect", "getPosition", "setPosition", "create"}},
    {"CCRipple3D", "CCGrid3DAction",
     {"getPosition", "setPosition", "getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate",
      "create"}},
    {"CCShaky3D", "CCGrid3DAction", {"create"}},
    {"CCLiquid", "CCGrid3DAction", {"getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate", "create"}},
    {"CCWaves", "CCGrid3DAction", {"getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate", "create"}},
    {"CCTwirl", "CCGrid3DAction",
     {"getPosition", "setPosition", "getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate",
      "create"}},
    {"CCPageTurn3D", "CCGrid3DAction", {"create"}},
    {"CCProgressTo", "CCActionInterval", {"create"}},
    {"CCProgressFromTo", "CCActionInterval", {"create"}},
    {"CCShakyTiles3D", "CCTiledGrid3DAction", {"create"}},
    {"CCShatteredTiles3D", "CCTiledGrid3DAction", {"create"}},
    {"CCShuffleTiles", "CCTiledGrid3DAction", {"shuffle", "getDelta", "placeTile", "create"}},
    {"CCFadeOutTRTiles", "CCTiledGrid3DAction", {"turnOnTile", "turnOffTile", "transformTile", "create"}},
    {"CCFadeOutBLTiles", "CCFadeOutTRTiles", {"create"}},
    {"CCFadeOutUpTiles", "CCFadeOutTRTiles", {"transformTile", "create"}},
    {"CCFadeOutDownTiles", "CCFadeOutUpTiles", {"create"}},
    {"CCTurnOffTiles", "CCTiledGrid3DAction", {"shuffle", "turnOnTile", "turnOffTile", "create", "create"}},
    {"CCWavesTiles3D", "CCTiledGrid3DAction",
     {"getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate", "create"}},
    {"CCJumpTiles3D", "CCTiledGrid3DAction",
     {"getAmplitude", "setAmplitude", "getAmplitudeRate", "setAmplitudeRate", "create"}},
    {"CCSplitRows", "CCTiledGrid3DAction", {"create"}},
    {"CCSplitCols", "CCTiledGrid3DAction", {"create"}},
};

// The audit is read from a fresh state whose registration was logged. The grid classes must follow
// CCEaseBackInOut directly, one after another.
TEST(GridEffectRegistrationAudit, ClassesInOrderWithBasesAndNames)
{
    lua_State* L = luatest::newLoggedState();
    registerEngineLuaModule(L);
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    // The audit is used after the state is closed, so it holds only its own strings and no
    // references into L.
    lua_close(L);
    int previous = positionOf(audit.classOrder, "CCEaseBackInOut");
    // Stops here if the anchor class is missing. Otherwise previous would be -1 and the first
    // class would be expected at position 0.
    ASSERT_GE(previous, 0);
    for (const auto& c : kGridClasses) {
        SCOPED_TRACE(c.name);
        const int position = positionOf(audit.classOrder, c.name);
        // Requiring exactly previous + 1 means no other class may be registered between two grid
        // classes.
        EXPECT_EQ(position, previous + 1);
        previous = position;
        EXPECT_EQ(audit.classes[c.name].base, c.base);
        // Grid classes are registered without a collector.
        EXPECT_FALSE(audit.classes[c.name].collector);
        // The whole function list is compared, so order and repeated overloads both count.
        EXPECT_EQ(audit.classes[c.name].functions, c.functions);
    }
}

TEST(TransitionRegistrationAudit, ClassesFollowTheOrientationConstants)
{
    lua_State* L = luatest::newLoggedState();
    registerEngineLuaModule(L);
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    lua_close(L);

    // audit.globals holds entries such as "class X" and "constant X" in the order they were
    // registered.
    const int scene = positionOf(audit.globals, "class CCScene");
    ASSERT_GE(scene, 0);
    const Names constants = {"constant kCCTransitionOrientationLeftOver", "constant kCCTransitionOrientationRightOver",
                             "constant kCCTransitionOrientationUpOver", "constant kCCTransitionOrientationDownOver"};
    int previous = scene;
    // The four orientation constants must come after CCScene and in this order. Each is compared
    // with the one before it.
    for (const std::string& c : constants) {
        EXPECT_GT(positionOf(audit.globals, c), previous) << c;
        previous = positionOf(audit.globals, c);
    }
    for (const std::string& name : kTransitions) {
        SCOPED_TRACE(name);
        const int position = positionOf(audit.globals, "class " + name);
        // Each transition must come after the previous one. The first one is compared with the
        // last constant, so no transition is registered before the constants.
        EXPECT_GT(position, previous);
        previous = position;
        const luatest::RegisteredClass& record = audit.classes[name];
        // True for names that start with CCTransitionProgress (rfind at position 0 checks the
        // prefix) and do not contain Radial. For example, CCTransitionProgressHorizontal is true,
        // CCTransitionProgressRadialCW is false. CCTransitionProgress itself is true but is
        // matched first in the base check below.
        const bool progressBar = name.rfind("CCTransitionProgress", 0) == 0 && name.find("Radial") == std::string::npos;
        // CCTransitionProgress is registered under CCTransitionScene, and the bar kinds under
        // CCTransitionProgress. Every other class, the radial kinds included, is expected under
        // CCScene.
        EXPECT_EQ(record.base, name == "CCTransitionProgress" ? "CCTransitionScene"
                               : progressBar                   ? "CCTransitionProgress"
                                                               : "CCScene");
        EXPECT_FALSE(record.collector);
        // The fade's optional colour is a second form of its factory; the radial kinds
        // register theirs twice.
        const bool twice = name == "CCTransitionFade" || name.find("Radial") != std::string::npos;
        // The fade and the radial kinds list create twice. The page turn lists actionWithSize
        // before create. All the others list create only.
        EXPECT_EQ(record.functions, twice ? (Names{"create", "create"})
                                    : name == "CCTransitionPageTurn" ? (Names{"actionWithSize", "create"})
                                                                     : (Names{"create"}));
    }
}

// Adds nothing to the scene fixture. It exists so these tests are grouped under their own name.
class TransitionBindings : public luascene::SceneTest
{
};

TEST_F(TransitionBindings, FactoriesCheckTheirArguments)
{
    // The flip is made without an orientation, so the default can be checked. FlipY gets an
    // explicit orientation, and the fade gets the optional colour form.
    ASSERT_EQ(run("scene = CCScene:create()"
                  " flip = CCTransitionFlipX:create(1.5, scene)"
                  " left = CCTransitionFlipY:create(1.5, scene, kCCTransitionOrientationLeftOver)"
                  " fade = CCTransitionFade:create(0.5, scene, ccc3(255, 0, 0))"),
              "");
    // global<T> reads the named Lua global as a typed engine pointer. Each later line dereferences
    // it, so null must stop the test here.
    ASSERT_NE(global<CCTransitionFlipX>("flip"), nullptr);
    // With the orientation left out, the flip uses the right-over orientation.
    EXPECT_EQ(global<CCTransitionFlipX>("flip")->getOrientation(), kCCTransitionOrientationRightOver);
    EXPECT_EQ(global<CCTransitionFlipY>("left")->getOrientation(), kCCTransitionOrientationLeftOver);
    EXPECT_NE(global<CCTransitionFade>("fade"), nullptr);
    EXPECT_EQ(run("assert(kCCTransitionOrientationDownOver == 1 and kCCTransitionOrientationUpOver == 0)"), "");

    // Only the start of the message is checked. The oriented factory called without its
    // orientation argument, and a fade given a plain node instead of a scene, are both refused.
    EXPECT_NE(errorOf("CCTransitionSceneOriented.create, CCTransitionSceneOriented, 1, scene")
                  .find("error in function 'create'."),
              std::string::npos);
    EXPECT_NE(errorOf("CCTransitionFade.create, CCTransitionFade, 1, CCNode:create()")
                  .find("error in function 'create'."),
              std::string::npos);
    // A nil scene is not an error. The factory gives back nil.
    EXPECT_EQ(run("assert(CCTransitionMoveInL:create(1, nil) == nil)"), "");
}

TEST_F(TransitionBindings, ScriptedEffectsDrawThroughAGrid)
{
    // Builds an amplitude wrapper around a 3D wave on an 8x6 grid, followed by a grid reuse, and
    // runs the sequence on a node. It also makes a page turn and asks it for its grid action at
    // 4x4.
    ASSERT_EQ(run("node = CCNode:create()"
                  " node:runAction(CCSequence:createWithTwoActions("
                  "   CCAccelDeccelAmplitude:create(CCWaves3D:create(1, CCSizeMake(8, 6), 2, 20), 1),"
                  "   CCReuseGrid:create(1)))"
                  " page = CCTransitionPageTurn:create(1, CCScene:create(), false)"
                  " turn = page:actionWithSize(CCSizeMake(4, 4))"),
              "");
    ASSERT_NE(global<CCNode>("node"), nullptr);
    EXPECT_NE(global<CCActionInterval>("turn"), nullptr);
    // Waves3D's factory called with too few arguments must report a create error.
    EXPECT_NE(errorOf("CCWaves3D.create, CCWaves3D, 1, 2").find("error in function 'create'."), std::string::npos);
    // A grid too large for 16-bit indices is never installed; the effect then does nothing.
    EXPECT_EQ(run("local big = CCNode:create()"
                  " big:runAction(CCShaky3D:create(1, CCSizeMake(300, 300), 0, false))"
                  " assert(big:getGrid() == nil)"),
              "");
}

TEST_F(TransitionBindings, TiledEffectsShuffleOneValueAndRefuseWhatTheyCannotUse)
{
    ASSERT_EQ(run("shuffle = CCShuffleTiles:create(1, CCSizeMake(4, 4), 5)"
                  " off = CCTurnOffTiles:create(1, CCSizeMake(4, 4), 5)"),
              "");
    // With one value to shuffle, a count of 1 or 0 hands back 7 unchanged, and CCTurnOffTiles does
    // the same. Each call must give 7.
    EXPECT_EQ(eval("shuffle:shuffle(7, 1) .. ' ' .. shuffle:shuffle(7, 0) .. ' ' .. off:shuffle(7, 1)"), "7 7 7");
    // A count above the single value given is refused with this exact message, not read past it.
    EXPECT_EQ(errorOf("shuffle.shuffle, shuffle, 7, 2"), "shuffle: a count of 2 runs past the one value given");
    // placeTile refuses a nil tile with this exact message.
    EXPECT_EQ(errorOf("shuffle.placeTile, shuffle, CCPoint(0, 0), nil"), "placeTile: the tile is nil");
}

TEST_F(TransitionBindings, ScriptedFadeEndsOnTheIncomingScene)
{
    // The director is shared between tests, so the first scene replaces one that is already
    // running, or starts the director if none is.
    ASSERT_EQ(run("first = CCScene:create()"
                  " local d = CCDirector:sharedDirector()"
                  " if d:getRunningScene() then d:replaceScene(first) else d:runWithScene(first) end"),
              "");
    // One frame makes first the running scene before the transition replaces it.
    luascene::drawFrame();
    ASSERT_EQ(run("second = CCScene:create()"
                  " CCDirector:sharedDirector():replaceScene(CCTransitionFade:create(0.01, second))"),
              "");
    CCScene* second = global<CCScene>("second");
    CCDirector* director = CCDirector::sharedDirector();
    // Frames take their time from the clock: a fast machine needs many frames for 0.01 s.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (director->getRunningScene() != second && std::chrono::steady_clock::now() < giveUp)
        luascene::drawFrame();
    // The loop can also stop on the time limit, so this check tells a finished fade from one that
    // ran out of time.
    EXPECT_EQ(director->getRunningScene(), second);
}

} // namespace
