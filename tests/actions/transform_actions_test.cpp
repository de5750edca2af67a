// Transform and colour actions: rotate, move, skew, jump, Bezier, scale, blink, fade, tint.
#include "engine/actions/CCBezierBy.h"
#include "engine/actions/CCBlink.h"
#include "engine/actions/CCFadeIn.h"
#include "engine/actions/CCJumpBy.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSkewTo.h"
#include "engine/actions/CCTintTo.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

using TransformActionsTest = ActionTest;

TEST_F(TransformActionsTest, RotateToTurnsTheShortWayRound)
{
    struct Case
    {
        float start;
        float destination;
        float middle; // rotation at t = 0.5
        float end;
    };
    // The start is wrapped into (-360, 360) and the difference is taken the short way: 350 to 10
    // gives -340, which becomes +20, so the node passes 360 at half time and ends at 370. From
    // -350 to 10 the difference is a full turn, which becomes 0 and leaves the node where it was.
    // 810 first wraps to 90, so the turn to 0 is -90.
    for (const Case& c : {Case{350, 10, 360, 370}, Case{-350, 10, -350, -350}, Case{10, 350, 0, -10},
                          Case{720 + 90, 0, 45, 0}, Case{0, 90, 45, 90}}) {
        CCNode* node = makeNode();
        node->setRotation(c.start);
        CCRotateTo* rotate = CCRotateTo::create(1, c.destination);
        rotate->startWithTarget(node);
        rotate->update(0.5f);
        EXPECT_FLOAT_EQ(node->getXAxisRotation(), c.middle) << c.start << " -> " << c.destination;
        EXPECT_FLOAT_EQ(node->getYAxisRotation(), c.middle);
        rotate->update(1);
        EXPECT_FLOAT_EQ(node->getXAxisRotation(), c.end) << c.start << " -> " << c.destination;
    }
    // A rotation to an absolute angle gives no reverse: null.
    EXPECT_EQ(CCRotateTo::create(1, 10)->reverse(), nullptr);
}

TEST_F(TransformActionsTest, RotateByAddsPerAxisAndReversesBothAngles)
{
    CCNode* node = makeNode();
    node->setRotation(30);
    // 90 is added to the X-axis rotation and -45 to the Y-axis one: 30 + 90 = 120 and 30 - 45 =
    // -15. The reverse subtracts both, bringing each axis back to 30.
    CCRotateBy* rotate = CCRotateBy::create(2, 90, -45);
    run(rotate, node);
    frames({0, 2});
    EXPECT_FLOAT_EQ(node->getXAxisRotation(), 120);
    EXPECT_FLOAT_EQ(node->getYAxisRotation(), -15);
    run(rotate->reverse(), node);
    frames({0, 2});
    EXPECT_FLOAT_EQ(node->getXAxisRotation(), 30);
    EXPECT_FLOAT_EQ(node->getYAxisRotation(), 30);
}

TEST_F(TransformActionsTest, SkewToNormalisesSkewXWith180AndSkewYWith360)
{
    CCNode* node = makeNode();
    node->setSkewX(200);
    node->setSkewY(200);
    CCSkewTo* skew = CCSkewTo::create(1, 0, 0);
    skew->startWithTarget(node);
    // At t = 0 the start is already normalised. Skew X 200 is taken with 180, leaving 20, while
    // skew Y keeps 200 because it is taken with 360.
    skew->update(0);
    EXPECT_FLOAT_EQ(node->getSkewX(), 20);
    EXPECT_FLOAT_EQ(node->getSkewY(), 200);
    // From 20 to 0 is -20. For Y the difference -200 is past half a turn, so it becomes +160 and
    // ends at 200 + 160 = 360.
    skew->update(1);
    EXPECT_FLOAT_EQ(node->getSkewX(), 0);
    EXPECT_FLOAT_EQ(node->getSkewY(), 360); // 200 -> 0 the short way
    EXPECT_EQ(skew->reverse(), nullptr);
}

TEST_F(TransformActionsTest, SkewByAddsItsDeltasAndItsCopyAndReverseKeepThem)
{
    CCNode* node = makeNode();
    node->setSkewX(10);
    CCSkewBy* skew = CCSkewBy::create(1, 30, -20);
    run(skew, node);
    frames({0, 1});
    // 10 + 30 = 40 on X, and 0 - 20 = -20 on Y.
    EXPECT_FLOAT_EQ(node->getSkewX(), 40);
    EXPECT_FLOAT_EQ(node->getSkewY(), -20);

    CCObject* copy = skew->copy(); // after the run: still a by-30/-20 skew
    ASSERT_NE(dynamic_cast<CCSkewBy*>(copy), nullptr);
    run(static_cast<CCAction*>(copy), node);
    copy->release();
    frames({0, 1});
    // The copy adds another 30: 40 + 30 = 70 (Y goes on to -40).
    EXPECT_FLOAT_EQ(node->getSkewX(), 70);
    // The reverse takes back 30 and -20, so X returns to 40 and Y to -40 + 20 = -20.
    run(skew->reverse(), node);
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getSkewX(), 40);
    EXPECT_FLOAT_EQ(node->getSkewY(), -20);
}

TEST_F(TransformActionsTest, MovesRunTogetherAddUp)
{
    CCNode* node = makeNode();
    node->setPosition(CCPoint(5, 5));
    // Both moves act on the node at once, and each adds its own share of its delta every frame, so
    // neither overwrites the other: 5 + 100 on each axis.
    run(CCMoveBy::create(1, CCPoint(100, 0)), node);
    run(CCMoveBy::create(1, CCPoint(0, 100)), node);
    frames({0, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(node->getPositionX(), 105);
    EXPECT_FLOAT_EQ(node->getPositionY(), 105);

    CCNode* other = makeNode();
    // The MoveTo works out its delta (50, 50) at start and from then on adds to the position. So
    // the two sum to (60, 40) instead of the MoveTo pinning the node at (50, 50).
    run(CCMoveTo::create(1, CCPoint(50, 50)), other);
    run(CCMoveBy::create(1, CCPoint(10, -10)), other);
    frames({0, 0.25f, 0.75f});
    EXPECT_FLOAT_EQ(other->getPositionX(), 60);
    EXPECT_FLOAT_EQ(other->getPositionY(), 40);
}

TEST_F(TransformActionsTest, MoveToReverseUsesTheDeltaOfItsLastStart)
{
    CCMoveTo* move = CCMoveTo::create(1, CCPoint(40, 10));
    CCNode* node = makeNode();
    run(move->reverse(), node); // never started: by (0, 0)
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);

    node->setPosition(CCPoint(10, 10));
    run(move, node);
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
    // The start from (10, 10) recorded a delta of (30, 0), so the reverse is a move by (-30, 0)
    // from 40.
    run(move->reverse(), node);
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
}

TEST_F(TransformActionsTest, JumpByTouchesTheLineAfterEachJumpAndPeaksAtItsHeight)
{
    CCNode* node = makeNode();
    CCJumpBy* jump = CCJumpBy::create(3, CCPoint(300, 0), 50, 3);
    jump->startWithTarget(node);
    // Three jumps in 3 s put a landing at each third of the time. There Y is back on the line and
    // X has gone its straight share of 300.
    for (float t : {1.0f / 3, 2.0f / 3, 1.0f}) {
        jump->update(t);
        EXPECT_NEAR(node->getPositionY(), 0, 1e-3) << t;
        EXPECT_NEAR(node->getPositionX(), 300 * t, 1e-3) << t;
    }
    // Halfway through each jump, at 1/6, 1/2 and 5/6, Y is at the full height of 50.
    for (float t : {1.0f / 6, 0.5f, 5.0f / 6}) {
        jump->update(t);
        EXPECT_NEAR(node->getPositionY(), 50, 1e-3) << t;
    }
    // The node was left at t = 5/6, X = 250. The reverse is a jump by (-300, 0) from there, so it
    // ends at 250 - 300 = -50.
    CCJumpBy* back = jump->reverse();
    back->startWithTarget(node);
    back->update(1);
    EXPECT_NEAR(node->getPositionX(), 300 * 5.0f / 6 - 300, 1e-3);
}

TEST_F(TransformActionsTest, JumpToAimsAtItsEndEveryTimeItStarts)
{
    CCNode* node = makeNode();
    node->setPosition(CCPoint(100, 0));
    CCJumpTo* jump = CCJumpTo::create(1, CCPoint(200, 0), 20, 2);
    // The Repeat starts the jump twice. The first start, from 100, aims at a delta of 100; the
    // second, from 200, recomputes a delta of 0. So the node stays at 200 instead of going on to
    // 300.
    run(CCRepeat::create(jump, 2), node);
    frames({0, 1, 1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 200);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);

    // The copy keeps the end point, so from (0, 0) it still lands at 200.
    CCJumpTo* copy = static_cast<CCJumpTo*>(jump->copy());
    node->setPosition(CCPoint(0, 0));
    run(copy, node);
    copy->release();
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 200);
}

TEST_F(TransformActionsTest, BezierPathsFollowTheCubicCurve)
{
    ccBezierConfig config;
    config.controlPoint_1 = CCPoint(0, 100);
    config.controlPoint_2 = CCPoint(100, 100);
    config.endPosition = CCPoint(100, 0);
    CCNode* node = makeNode();
    node->setPosition(CCPoint(10, 10));
    CCBezierBy* bezier = CCBezierBy::create(1, config);
    bezier->startWithTarget(node);
    // With the start as origin, the cubic weights at t = 0.5 are 1/8, 3/8, 3/8, 1/8. X = 3/8·0 +
    // 3/8·100 + 1/8·100 = 50 and Y = 3/8·100 + 3/8·100 + 0 = 75, both added to the start (10, 10).
    bezier->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10 + 50);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10 + 75);
    bezier->update(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 110);

    // The reverse retraces the same curve backwards from (110, 10): its midpoint is the same (60,
    // 85), and it ends on the first start.
    CCBezierBy* back = bezier->reverse();
    back->startWithTarget(node);
    back->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_FLOAT_EQ(node->getPositionY(), 85);
    back->update(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
}

TEST_F(TransformActionsTest, BezierToCopyMadeBeforeStartRunsTheSameAbsolutePath)
{
    ccBezierConfig config;
    config.controlPoint_1 = CCPoint(0, 100);
    config.controlPoint_2 = CCPoint(100, 100);
    config.endPosition = CCPoint(100, 0);
    CCBezierTo* bezier = CCBezierTo::create(1, config);
    // The copy is taken before either action starts. Both, started from (50, 0), must trace the
    // same points and end on the absolute end (100, 0), not 100 past the start.
    CCBezierTo* copy = static_cast<CCBezierTo*>(bezier->copy());
    CCNode* a = makeNode();
    CCNode* b = makeNode();
    for (CCNode* node : {a, b})
        node->setPosition(CCPoint(50, 0));
    bezier->startWithTarget(a);
    copy->startWithTarget(b);
    for (float t : {0.25f, 0.5f, 1.0f}) {
        bezier->update(t);
        copy->update(t);
        EXPECT_FLOAT_EQ(a->getPositionX(), b->getPositionX()) << t;
        EXPECT_FLOAT_EQ(a->getPositionY(), b->getPositionY()) << t;
    }
    EXPECT_FLOAT_EQ(a->getPositionX(), 100);
    EXPECT_FLOAT_EQ(a->getPositionY(), 0);
    copy->release();
}

TEST_F(TransformActionsTest, ScaleToAndScaleBy)
{
    CCNode* node = makeNode();
    node->setScale(0.5f);
    CCScaleBy* grow = CCScaleBy::create(1, 2);
    run(grow, node);
    // Half way from 0.5 to 0.5 × 2 = 1 is 0.75.
    frames({0, 0.5f});
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.75f);
    frames({0.5f});
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);

    // The reverse scales by 1/2, from 1 back to 0.5.
    run(grow->reverse(), node);
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);

    // ScaleTo sets each axis to its own absolute target, and has no reverse.
    run(CCScaleTo::create(1, 3, 4), node);
    frames({0, 1});
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_FLOAT_EQ(node->getScaleY(), 4);
    EXPECT_EQ(CCScaleTo::create(1, 2)->reverse(), nullptr);
}

TEST_F(TransformActionsTest, BlinkHidesForTheFirstHalfOfEachSliceAndRestoresOnStop)
{
    CCNode* node = makeNode();
    // Three blinks over 3 s make 1 s slices, with the node hidden in the first half of each.
    // Frames land at t = 0, 0.25, 0.75, 1.25, 1.75, 2.25 and 2.75, so visibility alternates hidden
    // and visible.
    run(CCBlink::create(3, 3), node);
    struct Step
    {
        float dt;
        bool visible;
    };
    frames({0});
    EXPECT_FALSE(node->isVisible());
    for (const Step& s : {Step{0.25f, false}, Step{0.5f, true}, Step{0.5f, false}, Step{0.5f, true}, Step{0.5f, false},
                          Step{0.5f, true}}) {
        frames({s.dt});
        EXPECT_EQ(node->isVisible(), s.visible);
    }
    frames({0.5f}); // the end: visibility back to what it was
    EXPECT_TRUE(node->isVisible());
    // Once finished, the action is no longer counted on the node.
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);

    // A node hidden before the blink is left hidden when the blink ends at 1.3 s.
    node->setVisible(false);
    run(CCBlink::create(1, 2), node);
    frames({0, 0.3f, 1});
    EXPECT_FALSE(node->isVisible());
}

TEST_F(TransformActionsTest, FadesWriteTruncatedOpacityAndSkipNodesWithoutColour)
{
    CCNodeRGBA* node = CCNodeRGBA::create();
    struct Case
    {
        CCActionInterval* action;
        unsigned char before;
        float t;
        unsigned char expected;
    };
    // Opacity is truncated, not rounded. Fading in to half gives 127.5 → 127, and fading out a
    // quarter of the way from 255 gives 191.25 → 191. Going from 200 to 100 at half gives 150.
    for (const Case& c : {Case{CCFadeIn::create(1), 0, 0.5f, 127}, Case{CCFadeOut::create(1), 255, 0.25f, 191},
                          Case{CCFadeTo::create(1, 100), 200, 0.5f, 150}, Case{CCFadeTo::create(1, 200), 0, 1, 200}}) {
        node->setOpacity(c.before);
        c.action->startWithTarget(node);
        c.action->update(c.t);
        EXPECT_EQ(node->getOpacity(), c.expected);
    }
    // FadeIn and FadeOut reverse into each other, while FadeTo has no reverse.
    EXPECT_NE(dynamic_cast<CCFadeOut*>(CCFadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCFadeIn*>(CCFadeOut::create(1)->reverse()), nullptr);
    EXPECT_EQ(CCFadeTo::create(1, 3)->reverse(), nullptr);

    // A plain node has no colour or opacity. The fade and tint on it still run their second out
    // and are removed.
    CCNode* plain = makeNode();
    run(CCFadeIn::create(1), plain);
    run(CCTintBy::create(1, 10, 10, 10), plain);
    frames({0, 1});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(plain), 0u);
}

TEST_F(TransformActionsTest, TintsUseWrappingByteArithmetic)
{
    CCNodeRGBA* node = CCNodeRGBA::create();
    node->setColor(ccc3(10, 200, 30));
    // Each channel adds its delta and is stored in a byte. B is 30 - 40 = -10, which the byte
    // keeps as 246.
    CCTintBy* tint = CCTintBy::create(1, 0, 100, -40);
    run(tint, node);
    frames({0, 1});
    EXPECT_EQ(node->getColor().g, 44); // 300 wraps round in the byte
    EXPECT_EQ(node->getColor().r, 10);
    EXPECT_EQ(node->getColor().b, static_cast<unsigned char>(-10));

    node->setColor(ccc3(0, 0, 0));
    run(CCTintTo::create(1, 255, 100, 51), node);
    // Halfway from black, the channels truncate: 127.5 → 127, 50, and 25.5 → 25.
    frames({0, 0.5f});
    EXPECT_EQ(node->getColor().r, 127);
    EXPECT_EQ(node->getColor().g, 50);
    EXPECT_EQ(node->getColor().b, 25);
    frames({0.5f});
    EXPECT_EQ(node->getColor().r, 255);

    // The reverse tints by (0, -100, 40), so from 100 it gives G 0 and B 140.
    CCTintBy* back = tint->reverse();
    node->setColor(ccc3(100, 100, 100));
    run(back, node);
    frames({0, 1});
    EXPECT_EQ(node->getColor().g, 0);
    EXPECT_EQ(node->getColor().b, 140);
    EXPECT_EQ(CCTintTo::create(1, 1, 2, 3)->reverse(), nullptr);
}
