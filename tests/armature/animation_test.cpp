// Playing movements: blend-in, passes and loops, movement and frame events sent to Lua handlers
// in their order, and the refusals of unknown movements.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/ccRetainedRef.h"
#include "extensions/armature/CCArmatureAnimation.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCTween.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/armature/armature_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureTest;

namespace {

const char* kMovements =
    "<skeleton><armatures><armature name=\"anim\"><b name=\"b\"/></armature></armatures>"
    "<animations><animation name=\"anim\">"
    "<mov name=\"once\" dr=\"4\" to=\"2\" lp=\"0\"><b name=\"b\">"
    "<f dr=\"2\" evt=\"go\"/><f dr=\"2\" x=\"8\"/></b></mov>"
    "<mov name=\"loop\" dr=\"4\" to=\"0\" lp=\"1\"><b name=\"b\"><f dr=\"2\"/><f dr=\"2\" evt=\"mid\"/></b></mov>"
    "<mov name=\"stretched\" dr=\"4\" to=\"0\" lp=\"1\"><b name=\"b\" sc=\"3e9\"><f dr=\"2\"/><f dr=\"2\"/></b></mov>"
    "</animation></animations></skeleton>";

class ArmatureAnimation : public ArmatureTest
{
  protected:
    void SetUp() override
    {
        ArmatureTest::SetUp();
        manager()->addArmatureFileInfo(armaturetest::writeFile("anim.xml", kMovements).c_str());
        armature = CCArmature::create("anim");
        armature->retain();
        animation = armature->getAnimation();
    }
    void TearDown() override
    {
        if (armature)
            armature->release();
        ArmatureTest::TearDown();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            armature->update(1.f / 60);
    }

    CCArmature* armature = nullptr;
    CCArmatureAnimation* animation = nullptr;
};

TEST_F(ArmatureAnimation, ANonLoopingMovementStartsAfterTheBlendPassesOnceAndPauses)
{
    animation->addMovementEventLuaCallBack(recordingHandler());
    animation->play("once");
    EXPECT_EQ(events(), "");
    frames(1);
    EXPECT_EQ(events(), "");
    frames(1);
    EXPECT_EQ(events(), "CCArmature:0:once");
    frames(10);
    EXPECT_EQ(events(), "CCArmature:0:once CCArmature:2:once");
    EXPECT_TRUE(animation->isPaused());
    EXPECT_EQ(animation->getCurrentMovementID(), "once");
    animation->stop();
    EXPECT_EQ(animation->getCurrentMovementID(), "");
}

TEST_F(ArmatureAnimation, ALoopCountEndsAfterThatManyPasses)
{
    animation->addMovementEventLuaCallBack(recordingHandler());
    animation->play("loop", -1, -1, 3);
    frames(40);
    EXPECT_EQ(events(), "CCArmature:0:loop CCArmature:2:loop CCArmature:2:loop CCArmature:2:loop");
    EXPECT_TRUE(animation->isPaused());
}

TEST_F(ArmatureAnimation, MovementEventsComeBeforeTheFrameEventsOfTheirUpdate)
{
    const int handler = recordingHandler();
    EXPECT_EQ(animation->addMovementEventLuaCallBack(handler), handler);
    EXPECT_EQ(animation->addMovementEventLuaCallBack(handler), 0); // already listed
    EXPECT_EQ(animation->addFrameEventLuaCallBack(0), 0);
    lua_getglobal(L, "recorder");
    animation->addFrameEventLuaCallBack(toluafix_store_function(L, lua_gettop(L), 0));
    lua_pop(L, 1);
    animation->play("once");
    frames(2);
    EXPECT_EQ(events(), "CCArmature:0:once CCBone:go:0:0");
}

// The bones' tweens send what they find to the animation that plays them, not to the one the
// armature had when they were made (which may be gone).
TEST_F(ArmatureAnimation, AnAnimationGivenToTheArmatureHearsTheFrameEventsOfItsPlays)
{
    const RetainedRef<CCArmatureAnimation> first(animation);
    CCArmatureAnimation* given = CCArmatureAnimation::create(armature);
    given->setAnimationData(first->getAnimationData());
    given->addFrameEventLuaCallBack(recordingHandler());
    armature->setAnimation(given);
    given->play("once");
    frames(2);
    EXPECT_EQ(events(), "CCBone:go:0:0");
}

TEST_F(ArmatureAnimation, FrameEventsFoundWithoutAHandlerAreNeverSent)
{
    animation->play("loop", -1, -1, -1);
    frames(3); // "mid" found here, with no frame handler
    lua_getglobal(L, "recorder");
    ASSERT_EQ(run("recorder = function(...) events[#events + 1] = select(2, ...) end"), "");
    lua_pop(L, 1);
    lua_getglobal(L, "recorder");
    animation->addFrameEventLuaCallBack(toluafix_store_function(L, lua_gettop(L), 0));
    lua_pop(L, 1);
    frames(1);
    EXPECT_EQ(events(), "");
    frames(4);
    EXPECT_EQ(events(), "mid");
}

TEST_F(ArmatureAnimation, LongFramesAreDroppedAndBadRequestsKeepThePlay)
{
    animation->play("loop");
    frames(1);
    const float percent = animation->getCurrentPercent();
    armature->update(2.f);
    EXPECT_FLOAT_EQ(animation->getCurrentPercent(), percent);

    animation->play("nope");
    animation->playByIndex(99);
    animation->playByIndex(-1);
    EXPECT_EQ(animation->getCurrentMovementID(), "loop");
    animation->playByIndex(0);
    EXPECT_EQ(animation->getCurrentMovementID(), "once");
    animation->gotoAndPlay(4); // the movement's duration: outside it
    EXPECT_FALSE(animation->isPaused());
    animation->gotoAndPause(1);
    EXPECT_TRUE(animation->isPaused());
}

// Frame counts a file or script makes too large for an int (a track scale, a tween length) hold
// the bone's pass for as long as an int counts, instead of wrapping round to a one-frame pass;
// an endless speed ends a pass every step and leaves every position a number.
TEST_F(ArmatureAnimation, FrameCountsAndSpeedsAtTheEdgesKeepTheClockANumber)
{
    struct Case
    {
        const char* movement;
        int durationTween;
        float speed;
        const char* passesEnded; // movement events in the 10 frames after the blend
        bool boneHolds;          // the bone's pass outlasts the test
    };
    const Case cases[] = {
        {"stretched", -1, 1.f, "2", true},
        {"loop", INT_MAX, 1.f, "0", true},
        {"loop", -1, INFINITY, "10", false},
        {"loop", -1, 1e30f, "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movement) + " " + std::to_string(c.durationTween) + " " + std::to_string(c.speed));
        animation->setSpeedScale(c.speed);
        animation->play(c.movement, -1, c.durationTween, -1);
        frames(1);
        ASSERT_EQ(run("events = {}"), "");
        animation->addMovementEventLuaCallBack(recordingHandler());
        frames(10);
        EXPECT_EQ(eval("#events"), c.passesEnded);
        CCTween* tween = armature->getBone("b")->getTween();
        EXPECT_GE(animation->getCurrentFrameIndex(), 0);
        EXPECT_GE(tween->getCurrentFrameIndex(), 0);
        EXPECT_FALSE(std::isnan(tween->getCurrentPercent()));
        if (c.boneHolds) {
            EXPECT_LT(tween->getCurrentPercent(), 0.001f);
        }
        animation->removeAllLuaListener();
        animation->setSpeedScale(1.f);
    }
}

// Lua's dropArmature(): gives up the test's reference to the armature during the update.
int dropArmature(lua_State* L)
{
    auto** slot = static_cast<CCArmature**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (*slot)
        (*slot)->release();
    *slot = nullptr;
    return 0;
}

TEST_F(ArmatureAnimation, AHandlerMayDropTheArmatureItIsCalledFor)
{
    lua_pushlightuserdata(L, &armature);
    lua_pushcclosure(L, dropArmature, 1);
    lua_setglobal(L, "dropArmature");
    ASSERT_EQ(run("dropper = function() dropArmature() events[#events + 1] = 'dropped' end"), "");
    lua_getglobal(L, "dropper");
    animation->addFrameEventLuaCallBack(toluafix_store_function(L, lua_gettop(L), 0));
    lua_pop(L, 1);
    animation->play("once");
    luatest::drainPools(); // the test's reference is the only one left
    CCArmature* held = armature;
    held->update(1.f / 60);
    held->update(1.f / 60); // the frame event: the handler drops it, the update still ends cleanly
    EXPECT_EQ(events(), "dropped");
    EXPECT_EQ(armature, nullptr);
}

} // namespace

TEST_F(ArmatureAnimation, AnAnimationKeptPastItsArmaturePlaysNothing)
{
    animation->addMovementEventLuaCallBack(recordingHandler());
    animation->play("loop");
    const std::string sent = events();
    animation->retain();
    armature->release();
    armature = nullptr;
    CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear(); // the armature goes
    animation->play("once");
    animation->playByIndex(0);
    animation->update(1.f / 60);
    animation->setSpeedScale(2);
    EXPECT_EQ(animation->getCurrentMovementID(), "loop");
    EXPECT_EQ(events(), sent);
    animation->release();
}

// A tween does not hold its bone: one kept past the bone plays nothing.
TEST_F(ArmatureAnimation, ATweenKeptPastItsBonePlaysNothing)
{
    CCBone* bone = armature->getBone("b");
    const RetainedRef<CCTween> tween(bone->getTween());
    CCMovementBoneData* track = animation->getAnimationData()->getMovement("loop")->getMovementBoneData("b");
    armature->removeBone(bone, false);
    luatest::drainPools(); // the bone goes
    tween->play(track, 0, 4, 1, 0);
    tween->update(1.f / 60);
    EXPECT_FALSE(tween->isPlaying());
}
