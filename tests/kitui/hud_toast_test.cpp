// The publisher kit's HUD and toasts on a 568-point window: positions by gravity, replacing
// and stacking toasts, durations on the manual clock, one HUD at a time.
#include <gtest/gtest.h>

#include "host/Device.h"
#include "host/ui/Window.h"
#include "kits/publisher/ZRHudView.h"
#include "tests/support/KitDriver.h"

using namespace host::ui;
using testsupport::KitDriver;

namespace {

// Each test starts with an empty root controller. TearDown hides any toast and the HUD, because
// ZRHudView keeps them across tests through its static calls.
class HudToast : public testsupport::KitScreenTest
{
  protected:
    void SetUp() override
    {
        KitScreenTest::SetUp();
        window->setRootViewController(std::make_shared<ViewController>());
    }
    void TearDown() override
    {
        ZRHudView::iZRToastHide();
        ZRHudView::hideHud();
    }
    // Collects the toasts now in the window, in subview order. An ended toast leaves the window,
    // so the size counts only those still up.
    std::vector<const Toast*> toasts() const
    {
        std::vector<const Toast*> list;
        for (const View::Ref& v : window->subviews())
            if (auto* t = dynamic_cast<const Toast*>(v.get()))
                list.push_back(t);
        return list;
    }
};

TEST_F(HudToast, ToastsArePlacedByGravityAndOffsets)
{
    ZRHudView::iZRToast("hello"); // 5 x 7 = 35 wide at 14 points, padded by 10
    ASSERT_NE(ZRHudView::currentToast(), nullptr);
    // Width is 35 + 2 × 10 = 55, centred on the 320-point width: (320 − 55) / 2 = 132.5.
    EXPECT_EQ(ZRHudView::currentToast()->frame(), Rect(132.5f, 403.5f, 55, 37));
    ZRHudView::iZRToast("hello", 1000, Toast::kGravityTop);
    EXPECT_EQ(ZRHudView::currentToast()->frame(), Rect(132.5f, 45, 55, 37));
    ZRHudView::iZRToast("hello", 1000, Toast::kGravityTop, 10, -5);
    // The offsets shift the top placement: x by 10 gives 142.5, and y by −5 gives 40.
    EXPECT_EQ(ZRHudView::currentToast()->frame(), Rect(142.5f, 40, 55, 37));
    EXPECT_EQ(toasts().size(), 1u) << "each replacing toast hides the one before";
}

TEST_F(HudToast, ReplacingStackingHidingAndDurations)
{
    ZRHudView::iZRToast("first");
    ZRHudView::iZRToast("second");
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->text(), "second");

    ZRHudView::iZRToastSingle("stacked", 500);
    EXPECT_EQ(toasts().size(), 2u) << "a stacking toast keeps the current one";
    ZRHudView::iZRToastSingle("", 500, Toast::kGravityTop, 0, 0);
    EXPECT_EQ(toasts().size(), 2u) << "the offset form shows no empty text";
    ZRHudView::iZRToastSingle("", 500, Toast::kGravityTop);
    EXPECT_EQ(toasts().size(), 3u) << "the gravity form shows even an empty text";
    // The stacking toasts last 500 ms, so half a second of the manual clock removes both, while
    // the replacing toast stays up.
    driver.advance(0.5);
    EXPECT_EQ(toasts().size(), 1u) << "stacking toasts end after their duration";
    // The replacing toast ends 2 seconds after it was shown: 0.5 + 1.49 leaves it up, and the next
    // 0.01 takes it down.
    driver.advance(1.49);
    EXPECT_EQ(toasts().size(), 1u);
    driver.advance(0.01);
    EXPECT_TRUE(toasts().empty());
    // currentToast still refers to the ended toast, now not shown, until another call replaces or
    // clears it.
    EXPECT_FALSE(ZRHudView::currentToast()->isShown());

    ZRHudView::iZRToast("again");
    ZRHudView::iZRToast("");
    EXPECT_TRUE(toasts().empty()) << "an empty text hides the current toast and shows nothing";
    EXPECT_EQ(ZRHudView::currentToast(), nullptr);
    ZRHudView::iZRToast("last");
    ZRHudView::iZRToastHide();
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(ZRHudView::currentToast(), nullptr);
}

TEST_F(HudToast, OneHudOnTheKeyWindowsFirstSubview)
{
    // The HUD must join the key window's first subview, not the window itself.
    View& first = *window->subviews().front();
    ZRHudView::showHudCaption("Loading", false);
    // Showing a second time must reuse the one HUD rather than add another.
    ZRHudView::showHudCaption("Loading", true);
    Hud& hud = ZRHudView::getHud();
    EXPECT_EQ(hud.superview(), &first);
    int huds = 0;
    for (const View::Ref& v : first.subviews())
        huds += v.get() == &hud;
    EXPECT_EQ(huds, 1);
    EXPECT_EQ(hud.caption(), "Loading");
    EXPECT_TRUE(hud.activity().isAnimating()) << "the indicator shows whatever the flag";
    EXPECT_EQ(hud.frame(), Rect(102, 258, 116, 52)); // 28 + 24 + 8 + 56 wide, 28 + 24 high, centred
    ZRHudView::hideHud();
    EXPECT_FALSE(hud.isShown());
    ZRHudView::showHudActivity();
    // The activity-only form clears the caption left by the earlier call.
    EXPECT_EQ(hud.caption(), "");
}

} // namespace
