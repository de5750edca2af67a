// Armature records, pose math and the easing curves.
#include <gtest/gtest.h>

#include <cmath>

#include "extensions/armature/CCDatas.h"
#include "extensions/armature/CCPoseMath.h"
#include "extensions/armature/CCTweenFunction.h"

using namespace engine;
using namespace engine::extension;

namespace {

// to's skewX (-3) minus from's (3) gives -6. With the limit, this wraps by a full turn to -6 + 2π
// ≈ 0.2832, and skewY's 6 wraps to 6 - 2π ≈ -0.2832; the zOrder set on delta beforehand is left as
// it was.
TEST(ArmatureDatas, SubtractWrapsSkewsOnlyWithLimitAndKeepsZOrder)
{
    CCBaseData from, to, delta;
    from.skewX = 3.f;
    to.skewX = -3.f;
    from.skewY = -3.f;
    to.skewY = 3.f;
    delta.zOrder = 7;
    delta.subtract(&from, &to, true);
    EXPECT_NEAR(delta.skewX, 0.2832f, 1e-4);
    EXPECT_NEAR(delta.skewY, -0.2832f, 1e-4);
    EXPECT_EQ(delta.zOrder, 7);
    delta.subtract(&from, &to, false);
    EXPECT_FLOAT_EQ(delta.skewX, -6.f);

    // A tweenRotation of 1 moves skewX by +1 and skewY by -1, so -6 becomes -5 and 6 becomes 5.
    to.tweenRotation = 1.f;
    delta.subtract(&from, &to, false);
    EXPECT_FLOAT_EQ(delta.skewX, -5.f);
    EXPECT_FLOAT_EQ(delta.skewY, 5.f);
}

// Channels are subtracted only when to has colour: 255 - 10 gives 245 for alpha, and 0 - 255 gives
// -255 for red, with no clamping. Without colour on to, the delta stays colourless with zero
// channels, whatever from holds.
TEST(ArmatureDatas, SubtractColourOnlyWhenTheTargetHasOne)
{
    CCBaseData from, to, delta;
    from.hasColor = true;
    from.a = 10;
    to.a = 255;
    delta.subtract(&from, &to, false);
    EXPECT_FALSE(delta.hasColor);
    EXPECT_EQ(delta.a, 0);
    EXPECT_EQ(delta.r, 0);
    to.hasColor = true;
    delta.subtract(&from, &to, false);
    EXPECT_TRUE(delta.hasColor);
    EXPECT_EQ(delta.a, 245);
    EXPECT_EQ(delta.r, 0);
    from.r = 255;
    to.r = 0;
    delta.subtract(&from, &to, false);
    EXPECT_EQ(delta.r, -255);
}

// getColor keeps each channel's low eight bits, so 256 gives 0 and 300 gives 300 - 256 = 44.
// setColor writes the channels but leaves hasColor false.
TEST(ArmatureDatas, ColourBytesAreTheChannelsLowBits)
{
    CCBaseData data;
    data.a = 256;
    data.r = 300;
    EXPECT_EQ(data.getColor().a, 0);
    EXPECT_EQ(data.getColor().r, 44);
    data.setColor(ccColor4B{1, 2, 3, 4});
    EXPECT_EQ(data.a, 4);
    EXPECT_EQ(data.b, 3);
    EXPECT_FALSE(data.hasColor);
}

TEST(ArmatureDatas, FrameCopyTakesTimingFromFramesOnly)
{
    CCFrameData frame;
    frame.frameIndex = 9;
    frame.eventName = "keep";
    frame.duration = 4;
    CCBaseData base;
    base.x = 2.f;
    // Copying from a plain CCBaseData takes the pose (x here) and keeps the frame's own duration
    // of 4.
    frame.copy(&base);
    EXPECT_FLOAT_EQ(frame.x, 2.f);
    EXPECT_EQ(frame.duration, 4);

    CCFrameData source;
    source.duration = 8;
    source.tweenEasing = 5;
    source.tweenFrame = false;
    source.displayIndex = 2;
    source.blendType = 3;
    source.frameIndex = 1;
    source.eventName = "other";
    // Copying from another frame takes duration, easing, tween flag, display index and blend type,
    // while frameIndex and eventName keep the target's own values.
    frame.copy(&source);
    EXPECT_EQ(frame.duration, 8);
    EXPECT_EQ(frame.tweenEasing, 5);
    EXPECT_FALSE(frame.tweenFrame);
    EXPECT_EQ(frame.displayIndex, 2);
    EXPECT_EQ(frame.blendType, 3);
    EXPECT_EQ(frame.frameIndex, 9);
    EXPECT_EQ(frame.eventName, "keep");
}

// The second movement of a name replaces the first in the lookup, yet the name list holds both
// entries.
TEST(ArmatureDatas, AMovementAddedTwiceIsListedTwiceAndCountedOnce)
{
    CCAnimationData animation;
    CCMovementData* first = CCMovementData::create();
    first->name = "walk";
    CCMovementData* second = CCMovementData::create();
    second->name = "walk";
    animation.addMovement(first);
    animation.addMovement(second);
    EXPECT_EQ(animation.movementNames.size(), 2u);
    EXPECT_EQ(animation.getMovementCount(), 1);
    EXPECT_EQ(animation.getMovement("walk"), second);
    EXPECT_EQ(animation.getMovement("run"), nullptr);
}

// A movement with an empty name leaves both the name list and the store empty.
TEST(ArmatureDatas, AMovementWithoutANameIsNeitherStoredNorListed)
{
    CCAnimationData animation;
    CCMovementData* nameless = CCMovementData::create();
    animation.addMovement(nameless);
    EXPECT_TRUE(animation.movementNames.empty());
    EXPECT_EQ(animation.getMovementCount(), 0);
}

TEST(ArmatureDatas, PoseSurvivesAMatrixRoundTrip)
{
    CCBaseData pose, back;
    pose.x = 3.f;
    pose.y = -4.f;
    pose.skewX = 0.5f;
    pose.skewY = -0.5f;
    pose.scaleX = 2.f;
    pose.scaleY = 3.f;
    CCAffineTransform matrix;
    // Pose to matrix and back recovers all six checked fields of this pose within 1e-5.
    CCPoseMath::poseToMatrix(pose, matrix);
    CCPoseMath::matrixToPose(matrix, back);
    for (auto field : {&CCBaseData::x, &CCBaseData::y, &CCBaseData::skewX, &CCBaseData::skewY, &CCBaseData::scaleX,
                       &CCBaseData::scaleY})
        EXPECT_NEAR(back.*field, pose.*field, 1e-5);
}

TEST(ArmatureDatas, RelativeToParentUndoesTheParentsPlacement)
{
    CCBaseData parent, pose;
    parent.x = 5.f;
    parent.y = -10.f;
    parent.skewX = parent.skewY = 0.f;
    pose.x = 15.f;
    // With the parent unskewed, the pose's position just loses the parent's offset: (15, 0) - (5,
    // -10) = (10, 10).
    CCPoseMath::relativeToParent(pose, parent);
    EXPECT_NEAR(pose.x, 10.f, 1e-5);
    EXPECT_NEAR(pose.y, 10.f, 1e-5);
}

TEST(ArmatureEasing, CurvesAtTheirKnownPoints)
{
    // Each case evaluates one curve kind going from 0 to 1 over a duration of 1, at a time where
    // its value is exact. Kind 23 at 0.5 overshoots to 1.015625, so results may leave [0, 1].
    struct Case
    {
        int kind;
        float time;
        float expected;
    } cases[] = {
        {0, 0.25f, 0.25f},     {1, 1.f, 1.f},         {2, 1.f, 1.f},        {3, 0.5f, 0.5f},
        {4, 0.5f, 0.25f},      {5, 0.5f, 0.75f},      {6, 0.25f, 0.125f},   {7, 0.5f, 0.125f},
        {8, 0.5f, 0.875f},     {9, 0.75f, 0.9375f},   {10, 0.5f, 0.0625f},  {11, 0.5f, 0.9375f},
        {12, 0.25f, 0.03125f}, {13, 0.5f, 0.03125f},  {14, 0.5f, 0.96875f}, {15, 0.75f, 0.984375f},
        {16, 0.f, 0.f},        {16, 1.f, 1.f},        {17, 1.f, 1.f},       {18, 0.5f, 0.5f},
        {19, 1.f, 1.f},        {20, 0.f, 0.f},        {21, 0.5f, 0.5f},     {22, 0.f, 0.f},
        {23, 1.f, 1.f},        {23, 0.5f, 1.015625f}, {24, 1.f, 1.f},       {25, 1.f, 1.f},
        {26, 0.f, 0.f},        {27, 1.f, 1.f},        {28, 1.f, 1.f},       {29, 0.5f, 0.765625f},
        {30, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CCTweenFunction::tweenValue(0.f, 1.f, c.time, 1.f, c.kind), c.expected, 1e-5)
            << "kind " << c.kind << " at " << c.time;
}

TEST(ArmatureEasing, UnknownKindsEaseAsSineInOut)
{
    // Kinds outside the table, above or below it, give the same value as kind 3; checking that
    // this value differs from 0.3 rules out a linear fallback.
    const float sine = CCTweenFunction::tweenValue(0.f, 1.f, 0.3f, 1.f, 3);
    for (int kind : {31, -1, 9999})
        EXPECT_FLOAT_EQ(CCTweenFunction::tweenValue(0.f, 1.f, 0.3f, 1.f, kind), sine) << kind;
    EXPECT_NE(sine, 0.3f);
}

} // namespace
