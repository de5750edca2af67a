// Scene transitions from Lua: the registration audit (constants before the first transition,
// every class under CCScene with its factory), the orientation default of the flips, the
// argument checks, and a scripted fade that the director plays to the incoming scene.
#include <gtest/gtest.h>

#include "engine/actions/CCTransition.h"
#include "engine/runtime/CCDirector.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/luascene/luascene_support.h"
#include "tests/support/LuaRegistrationAudit.h"

using namespace engine;
using luatest::Names;
using luatest::positionOf;

namespace {

const Names kTransitions = {
    "CCTransitionScene",     "CCTransitionSceneOriented", "CCTransitionRotoZoom",       "CCTransitionJumpZoom",
    "CCTransitionMoveInL",   "CCTransitionMoveInR",       "CCTransitionMoveInT",        "CCTransitionMoveInB",
    "CCTransitionSlideInL",  "CCTransitionSlideInR",      "CCTransitionSlideInB",       "CCTransitionSlideInT",
    "CCTransitionShrinkGrow", "CCTransitionFlipX",        "CCTransitionFlipY",          "CCTransitionFlipAngular",
    "CCTransitionZoomFlipX", "CCTransitionZoomFlipY",     "CCTransitionZoomFlipAngular", "CCTransitionFade",
    "CCTransitionCrossFade"};

TEST(TransitionRegistrationAudit, ClassesFollowTheOrientationConstants)
{
    lua_State* L = luatest::newLoggedState();
    registerEngineLuaModule(L);
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    lua_close(L);

    const int scene = positionOf(audit.globals, "class CCScene");
    ASSERT_GE(scene, 0);
    const Names constants = {"constant kCCTransitionOrientationLeftOver", "constant kCCTransitionOrientationRightOver",
                             "constant kCCTransitionOrientationUpOver", "constant kCCTransitionOrientationDownOver"};
    int previous = scene;
    for (const std::string& c : constants) {
        EXPECT_GT(positionOf(audit.globals, c), previous) << c;
        previous = positionOf(audit.globals, c);
    }
    for (const std::string& name : kTransitions) {
        SCOPED_TRACE(name);
        const int position = positionOf(audit.globals, "class " + name);
        EXPECT_GT(position, previous);
        previous = position;
        const luatest::RegisteredClass& record = audit.classes[name];
        EXPECT_EQ(record.base, "CCScene");
        EXPECT_FALSE(record.collector);
        // The fade's optional colour is a second form of its factory.
        EXPECT_EQ(record.functions, name == "CCTransitionFade" ? (Names{"create", "create"}) : (Names{"create"}));
    }
}

class TransitionBindings : public luascene::SceneTest
{
};

TEST_F(TransitionBindings, FactoriesCheckTheirArguments)
{
    ASSERT_EQ(run("scene = CCScene:create()"
                  " flip = CCTransitionFlipX:create(1.5, scene)"
                  " left = CCTransitionFlipY:create(1.5, scene, kCCTransitionOrientationLeftOver)"
                  " fade = CCTransitionFade:create(0.5, scene, ccc3(255, 0, 0))"),
              "");
    ASSERT_NE(global<CCTransitionFlipX>("flip"), nullptr);
    EXPECT_EQ(global<CCTransitionFlipX>("flip")->getOrientation(), kCCTransitionOrientationRightOver);
    EXPECT_EQ(global<CCTransitionFlipY>("left")->getOrientation(), kCCTransitionOrientationLeftOver);
    EXPECT_NE(global<CCTransitionFade>("fade"), nullptr);
    EXPECT_EQ(run("assert(kCCTransitionOrientationDownOver == 1 and kCCTransitionOrientationUpOver == 0)"), "");

    EXPECT_NE(errorOf("CCTransitionSceneOriented.create, CCTransitionSceneOriented, 1, scene")
                  .find("error in function 'create'."),
              std::string::npos);
    EXPECT_NE(errorOf("CCTransitionFade.create, CCTransitionFade, 1, CCNode:create()")
                  .find("error in function 'create'."),
              std::string::npos);
    EXPECT_EQ(run("assert(CCTransitionMoveInL:create(1, nil) == nil)"), "");
}

TEST_F(TransitionBindings, ScriptedFadeEndsOnTheIncomingScene)
{
    ASSERT_EQ(run("first = CCScene:create()"
                  " local d = CCDirector:sharedDirector()"
                  " if d:getRunningScene() then d:replaceScene(first) else d:runWithScene(first) end"),
              "");
    luascene::drawFrame();
    ASSERT_EQ(run("second = CCScene:create()"
                  " CCDirector:sharedDirector():replaceScene(CCTransitionFade:create(0.01, second))"),
              "");
    CCScene* second = global<CCScene>("second");
    CCDirector* director = CCDirector::sharedDirector();
    for (int i = 0; i < 200 && director->getRunningScene() != second; ++i)
        luascene::drawFrame();
    EXPECT_EQ(director->getRunningScene(), second);
}

} // namespace
