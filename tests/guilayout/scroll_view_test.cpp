// The scroll view driven frame by frame: drags clamped at the edges, flings, bounce-back,
// automatic scrolls and jumps to edges and percentages, and a child's press taken over by a
// drag.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "extensions/gui/UIScrollView.h"
#include "tests/guilayout/layout_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class ScrollView : public guilayout::LayoutTest {
protected:
    // A 100 x 100 view over a 100 x 300 inner container, its top edge shown.
    UIScrollView* view(int direction = SCROLLVIEW_DIR_VERTICAL, float innerWidth = 100, float innerHeight = 300) {
        // The default inner container is 300 tall inside a 100 tall view, so its y can range over
        // 200 points: -200 shows the top edge and 0 shows the bottom edge.
        UIScrollView* v = UIScrollView::create();
        v->setSize(CCSize(100, 100));
        v->setDirection(direction);
        v->setInnerContainerSize(CCSize(innerWidth, innerHeight));
        return v;
    }
    static float innerY(UIScrollView* v) { return v->getInnerContainer()->getPosition().y; }
    static float innerX(UIScrollView* v) { return v->getInnerContainer()->getPosition().x; }
    // Steps update with a fixed dt, so auto-scrolls and bounces advance the same way on every run:
    // 60 frames at the default dt is one second.
    static void frames(UIScrollView* v, int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) v->update(dt);
    }
};

// Top placement is view height minus inner height: 100 - 300 = -200, and 100 - 250 = -150 after
// growing.
TEST_F(ScrollView, TheInnerContainerStartsAtTheTopAndNeverShrinksBelowTheView) {
    UIScrollView* v = view();
    EXPECT_EQ(innerY(v), -200);
    EXPECT_STREQ(v->getDescription(), "ScrollView");
    EXPECT_TRUE(v->isClippingEnabled());
    // A 10 x 10 request is raised to the view's 100 x 100, which leaves no room to scroll, so y is
    // 0.
    v->setInnerContainerSize(CCSize(10, 10));
    EXPECT_EQ(v->getInnerContainerSize().width, 100);
    EXPECT_EQ(v->getInnerContainerSize().height, 100);
    EXPECT_EQ(innerY(v), 0);
    // Growing content keeps its top edge where it was.
    v->setInnerContainerSize(CCSize(100, 250));
    EXPECT_EQ(innerY(v), -150);
    // Children live in the inner container.
    UIWidget* child = UIWidget::create();
    v->addChild(child);
    EXPECT_EQ(child->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildren()->count(), 1u);
}

TEST_F(ScrollView, JumpsToEdgesAndPercentages) {
    UIScrollView* v = view();
    // Vertical percent maps 0 to the top and 100 to the bottom: y = -200 + 200 * percent / 100, so
    // 50 gives -100.
    for (const auto& [percent, y] : {std::pair<float, float>{0, -200}, {50, -100}, {100, 0}}) {
        v->jumpToPercentVertical(percent);
        EXPECT_EQ(innerY(v), y) << percent;
    }
    v->jumpToTop();
    EXPECT_EQ(innerY(v), -200);
    v->jumpToBottom();
    EXPECT_EQ(innerY(v), 0);
    // Corners need both directions.
    v->jumpToTopLeft();
    EXPECT_EQ(innerY(v), 0);

    // A 400 x 300 inner container in a 100 x 100 view gives x from -300 to 0 and y from -200 to 0.
    // Half of each range is (-150, -100).
    UIScrollView* both = view(SCROLLVIEW_DIR_BOTH, 400, 300);
    both->jumpToBottomRight();
    EXPECT_EQ(innerX(both), -300);
    EXPECT_EQ(innerY(both), 0);
    both->jumpToPercentBothDirection(CCPoint(50, 50));
    EXPECT_EQ(innerX(both), -150);
    EXPECT_EQ(innerY(both), -100);
    // Content as tall as the view sits at 0.
    UIScrollView* flat = view(SCROLLVIEW_DIR_VERTICAL, 100, 100);
    flat->jumpToTop();
    EXPECT_EQ(innerY(flat), 0);
}

TEST_F(ScrollView, AutomaticScrollsReachTheirDestinationInTime) {
    // Attenuated: comes to rest at the destination after the time given.
    UIScrollView* v = view();
    // The attenuated scroll takes 0.5 s. After 20 frames (0.33 s) it is still more than 20 points
    // from 0; after 32 frames (0.53 s) it has arrived and stopped.
    v->scrollToBottom(0.5f, true);
    EXPECT_TRUE(v->isAutoScrolling());
    frames(v, 20);
    EXPECT_LT(innerY(v), -20);
    frames(v, 12);
    EXPECT_NEAR(innerY(v), 0, 0.5f);
    EXPECT_FALSE(v->isAutoScrolling());

    // Constant speed: stops exactly at the destination.
    v->scrollToPercentVertical(50, 0.25f, false);
    frames(v, 14);
    EXPECT_TRUE(v->isAutoScrolling());
    frames(v, 2);
    EXPECT_EQ(innerY(v), -100);
    EXPECT_FALSE(v->isAutoScrolling());

    // No time to take: a jump.
    v->scrollToTop(0, true);
    EXPECT_EQ(innerY(v), -200);
    EXPECT_FALSE(v->isAutoScrolling());
    // Corners need both directions.
    v->scrollToBottomRight(1, true);
    EXPECT_FALSE(v->isAutoScrolling());
}

TEST_F(ScrollView, DragsStopAtTheEdgesUnlessBounceIsOn) {
    UIScrollView* v = view();
    v->handlePress(CCPoint(50, 50));
    // Each move is measured from the previous touch point, not from the press. The clamped -20 is
    // lost, so the move to 130 travels +100 from 30 and lands on -100. The move to 400 adds +270,
    // which is clamped to 0.
    v->handleMove(CCPoint(50, 30));  // pulls the top edge down past the view's top
    EXPECT_EQ(innerY(v), -200);
    v->handleMove(CCPoint(50, 130));
    EXPECT_EQ(innerY(v), -100);
    v->handleMove(CCPoint(50, 400));
    EXPECT_EQ(innerY(v), 0);
    v->handleRelease(CCPoint(50, 400));

    // With bounce: up to a third of the view past the edge, then back in 0.2 s.
    UIScrollView* b = view();
    b->setBounceEnabled(true);
    b->handlePress(CCPoint(50, 50));
    // A 50 point pull downward stops at a third of the 100 tall view past the edge: -200 - 33.3.
    b->handleMove(CCPoint(50, 0));
    EXPECT_NEAR(innerY(b), -200 - 100 / 3.0f, 1e-3f);
    b->handleRelease(CCPoint(50, 0));
    EXPECT_TRUE(b->isBouncing());
    // Nine frames of 0.02 s (0.18 s) are still inside the 0.2 s bounce. Eleven frames (0.22 s)
    // finish it exactly on the edge.
    frames(b, 9, 0.02f);
    EXPECT_TRUE(b->isBouncing());
    frames(b, 2, 0.02f);
    EXPECT_FALSE(b->isBouncing());
    EXPECT_FLOAT_EQ(innerY(b), -200);
}

TEST_F(ScrollView, FlingsNeedAPressLongerThanAFrameAndAreCappedInSpeed) {
    struct Case {
        float pressTime;
        float distance;
        float speed;  // 0: no fling
    };
    // Speed is distance over press time, measured to the release point. 0.01 s is under one 60 Hz
    // frame, so it gives no fling. 50 / 0.1 gives 500. 200 / 0.1 gives 2000, which is capped at
    // 1000. Zero travel gives no fling. -30 gives a speed of 300 in either direction.
    for (const Case& c : {Case{0.01f, 50, 0}, Case{0.1f, 50, 500}, Case{0.1f, 200, 1000}, Case{0.1f, 0, 0},
                          Case{0.1f, -30, 300}}) {
        UIScrollView* v = view();
        // Starting at 50% leaves room to fling both up and down.
        v->jumpToPercentVertical(50);
        v->handlePress(CCPoint(50, 50));
        v->update(c.pressTime);
        v->handleMove(CCPoint(50, 50 + c.distance / 2));
        v->handleRelease(CCPoint(50, 50 + c.distance));
        EXPECT_EQ(v->isAutoScrolling(), c.speed > 0) << c.pressTime << " " << c.distance;
        EXPECT_FLOAT_EQ(v->getAutoScrollInitialSpeed(), c.speed) << c.pressTime << " " << c.distance;
    }
    UIScrollView* v = view();
    // With inertia off, a release that would otherwise fling at 300 starts no automatic scroll.
    v->setInertiaScrollEnabled(false);
    v->handlePress(CCPoint(50, 50));
    v->update(0.1f);
    v->handleRelease(CCPoint(50, 80));
    EXPECT_FALSE(v->isAutoScrolling());
}

TEST_F(ScrollView, AFingerMovingMoreThanFivePointsTakesTheChildsPressAway) {
    UIScrollView* v = view();
    v->setPosition(CCPoint(200, 200));
    UIWidget* button = UIWidget::create();
    button->ignoreContentAdaptWithSize(false);
    button->setSize(CCSize(100, 300));
    button->setAnchorPoint(CCPoint(0, 0));
    button->setTouchEnabled(true);
    v->addChild(button);
    layer->addWidget(v);

    // The touch lands on the button, which covers the whole inner container from its bottom-left
    // anchor.
    gui::touchBegan(250, 250);
    EXPECT_TRUE(button->isFocused());
    gui::touchMoved(250, 255);
    EXPECT_TRUE(button->isFocused());
    EXPECT_EQ(innerY(v), -200);
    // Once travel passes 5 points, the full 5.1 since the press is applied at once: -200 + 5.1 =
    // -194.9.
    gui::touchMoved(250, 255.1f);
    EXPECT_FALSE(button->isFocused());
    EXPECT_NEAR(innerY(v), -194.9f, 1e-3f);
    gui::touchEnded(250, 255.1f);
}

TEST_F(ScrollView, AStartPositionReplacesTheTopPlacementAtSizeChanges) {
    UIScrollView* v = view();
    // The start position does not move the container now. It replaces the top placement at the
    // next resize, which would otherwise be 120 - 300 = -180.
    v->setStartVerticalPosition(0, -50);
    EXPECT_EQ(innerY(v), -200);
    v->setSize(CCSize(100, 120));
    EXPECT_EQ(innerY(v), -50);
}

TEST_F(ScrollView, ACloneKeepsTheInnerSizeDirectionAndFlags) {
    UIScrollView* v = view(SCROLLVIEW_DIR_HORIZONTAL, 500, 100);
    v->setBounceEnabled(true);
    v->addChild(UIWidget::create());
    // The clone must carry the direction, the 500 inner width, bounce and the one child added.
    auto* copy = dynamic_cast<UIScrollView*>(v->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_EQ(copy->getInnerContainerSize().width, 500);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_EQ(copy->getChildren()->count(), 1u);
}

}  // namespace
