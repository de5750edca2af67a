// Camera, spline and tween actions, and the point array behind the splines.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCActionCatmullRom.h"
#include "engine/actions/CCActionTween.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCPointArray.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCNode.h"

using namespace engine;

namespace {

class CameraSplineTweenTest : public ::testing::Test
{
  protected:
    // Nothing here uses the action fixture, so the autoreleased arrays and nodes are drained here.
    void TearDown() override { CCAutoreleasePoolStack::sharedPoolStack()->pop(); }
};

CCPointArray* pointsOf(std::initializer_list<CCPoint> points)
{
    // Capacity is set to the number of points. Each point is then appended in order.
    CCPointArray* array = CCPointArray::create(unsigned(points.size()));
    for (const CCPoint& p : points)
        array->addControlPoint(p);
    return array;
}

void expectAt(CCNode* node, float x, float y)
{
    EXPECT_NEAR(node->getPositionX(), x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), y, 1e-3);
}

TEST_F(CameraSplineTweenTest, PointArrayEditsAndReverses)
{
    // After reversing: 4,3,2,1. Inserting 9 at 0 gives 9,4,3,2,1. Replacing index 1 gives
    // 9,8,3,2,1. Removing index 4 gives 9,8,3,2. The insert at 99 is ignored, so reverse() gives
    // 2,3,8,9.
    CCPointArray* array = pointsOf({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    array->reverseInline();
    EXPECT_TRUE(array->getControlPointAtIndex(0).equals(CCPoint(4, 4)));
    EXPECT_TRUE(array->getControlPointAtIndex(3).equals(CCPoint(1, 1)));
    EXPECT_TRUE(array->getControlPointAtIndex(99).equals(CCPoint(1, 1))) << "past the end reads the last";
    array->insertControlPoint(CCPoint(9, 9), 0);
    array->replaceControlPoint(CCPoint(8, 8), 1);
    array->removeControlPointAtIndex(4);
    array->insertControlPoint(CCPoint(7, 7), 99);  // out of range: ignored
    ASSERT_EQ(array->count(), 4u);
    CCPointArray* reversed = array->reverse();
    EXPECT_TRUE(reversed->getControlPointAtIndex(0).equals(CCPoint(2, 2)));
    EXPECT_TRUE(reversed->getControlPointAtIndex(3).equals(CCPoint(9, 9)));
    // The copy is independent: changing the original afterwards leaves the copy's first point at
    // 9.
    CCPointArray* copy = static_cast<CCPointArray*>(array->copy());
    array->replaceControlPoint(CCPoint(0, 0), 0);
    EXPECT_TRUE(copy->getControlPointAtIndex(0).equals(CCPoint(9, 9)));
    copy->release();
    // Reading an empty array gives the zero point.
    EXPECT_TRUE(CCPointArray::create(0)->getControlPointAtIndex(0).equals(CCPointZero));
}

TEST_F(CameraSplineTweenTest, SplineToPassesItsControlPoints)
{
    CCNode* node = CCNode::create();
    // Three points form two segments over 2 s, so t 0.5 lands exactly on the middle point.
    CCCardinalSplineTo* spline = CCCardinalSplineTo::create(2, pointsOf({{0, 0}, {100, 0}, {100, 100}}), 0.5f);
    ASSERT_NE(spline, nullptr);
    spline->startWithTarget(node);
    spline->update(0);
    expectAt(node, 0, 0);
    spline->update(0.5f);
    expectAt(node, 100, 0);
    spline->update(1);
    expectAt(node, 100, 100);

    // Fewer than two points make no path.
    EXPECT_EQ(CCCardinalSplineTo::create(1, pointsOf({{5, 5}}), 0.5f), nullptr);
    EXPECT_EQ(CCCatmullRomBy::create(1, CCPointArray::create(0)), nullptr);
    EXPECT_EQ(CCCatmullRomTo::create(1, nullptr), nullptr);
    // A single point is refused, and the three earlier points are kept.
    spline->setPoints(pointsOf({{1, 1}}));
    EXPECT_EQ(spline->getPoints()->count(), 3u);
}

TEST_F(CameraSplineTweenTest, CatmullRomByAndItsReverseRunRelativeToTheStart)
{
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(10, 10));
    CCCatmullRomBy* by = CCCatmullRomBy::create(1, pointsOf({{0, 0}, {50, 50}, {100, 0}}));
    by->startWithTarget(node);
    by->update(0.5f);
    // The path is relative to the start (10, 10). The middle point (50, 50) gives (60, 60), and
    // the end point (100, 0) gives (110, 10).
    expectAt(node, 60, 60);
    by->update(1);
    expectAt(node, 110, 10);

    CCActionInterval* back = by->reverse();
    // The reverse starts from (110, 10) and runs the path backwards, passing (60, 60) and ending
    // at the original start.
    back->startWithTarget(node);
    back->update(0.5f);
    expectAt(node, 60, 60);
    back->update(1);
    expectAt(node, 10, 10);

    // A copy keeps moving relative to its own start.
    CCActionInterval* copy = static_cast<CCActionInterval*>(by->copy());
    // Started from the origin, the copy ends at its last point (100, 0).
    node->setPosition(CCPoint(0, 0));
    copy->startWithTarget(node);
    copy->update(1);
    expectAt(node, 100, 0);
    copy->release();
}

TEST_F(CameraSplineTweenTest, MovesByOthersAccumulateOntoThePath)
{
    CCNode* node = CCNode::create();
    CCCatmullRomTo* to = CCCatmullRomTo::create(1, pointsOf({{0, 0}, {100, 0}}));
    to->startWithTarget(node);
    to->update(0.5f);
    const float onPath = node->getPositionX();
    // Moving the node from outside between updates. At the same t, the next update keeps that (5,
    // 7) offset on top of the path point.
    node->setPosition(CCPoint(onPath + 5, 7));  // another action moves it
    to->update(0.5f);
    expectAt(node, onPath + 5, 7);
    // With no outside change since the last update, the node is placed back on the path point with
    // no offset.
    to->update(0.5f);  // nobody moved it this frame: the plain path position
    expectAt(node, onPath, 0);
}

TEST_F(CameraSplineTweenTest, OrbitCameraSwingsTheEyeFromZToX)
{
    CCNode* node = CCNode::create();
    // With these values the eye starts on z at distance FLT_EPSILON. After update(1) it sits at
    // the same distance on x with z at 0, a quarter turn.
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 90, 0, 0);
    orbit->startWithTarget(node);
    float x, y, z;
    orbit->update(0);
    node->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(z, FLT_EPSILON, 1e-9);
    orbit->update(1);
    node->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(x, FLT_EPSILON, 1e-9);
    EXPECT_NEAR(z, 0, 1e-9);

    // NaN starts from the camera's current distance.
    node->getCamera()->setEyeXYZ(0, 0, 3 * FLT_EPSILON);
    CCOrbitCamera* fromHere = CCOrbitCamera::create(1, NAN, 0, 0, 0, 0, 0);
    fromHere->startWithTarget(node);
    fromHere->update(0);
    node->getCamera()->getEyeXYZ(&x, &y, &z);
    // The 3 × FLT_EPSILON distance set on the camera is the one used.
    EXPECT_NEAR(z, 3 * FLT_EPSILON, 1e-9);
    EXPECT_NE(orbit->reverse(), nullptr);
}

class TweenTarget : public CCNode, public CCActionTweenDelegate
{
  public:
    // to_string prints six decimals, which gives entries such as "zoom5.000000".
    void receiveTweenValue(float value, const char* key) override { received.push_back(key + std::to_string(value)); }
    std::vector<std::string> received;
};

TEST_F(CameraSplineTweenTest, TweenSendsValuesUnderItsKey)
{
    // A stack object, not autoreleased, so the pool pop does not touch it.
    TweenTarget target;
    CCActionTween* tween = CCActionTween::createWithKey(1, "zoom", 0, 10);
    tween->startWithTarget(&target);
    tween->update(0);
    tween->update(1);
    EXPECT_EQ(target.received, (std::vector<std::string>{"zoom0.000000", "zoom10.000000"}));
    // The reverse swaps 0 and 10. At t 0.5 the value is 5 in either direction.
    CCActionInterval* back = tween->reverse();
    back->startWithTarget(&target);
    back->update(0.5f);
    EXPECT_EQ(target.received.back(), "zoom5.000000");
    // Without a key no tween is created.
    EXPECT_EQ(CCActionTween::createWithKey(1, nullptr, 0, 1), nullptr);
    // A target without the interface receives nothing (and nothing breaks).
    tween->startWithTarget(CCNode::create());
    // Updating and stopping with a target that lacks the delegate interface are expected to run
    // without sending anything.
    tween->update(1);
    tween->onStop();
    back->onStop();
}

} // namespace
