// The GL view's design resolution policies, viewport and scissor in points, view title, and
// the five touch slots that turn raw platform touches into CCTouch sets.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/CCSet.h"
#include "engine/runtime/CCTouch.h"
#include "tests/input/InputTestSupport.h"

using namespace engine;
using inputtest::BareGLView;
using inputtest::SetRecorder;

namespace {

// One row per policy: the frame and design sizes going in, then the expected scales, the viewport
// in frame pixels, the design size after the policy, and the visible size and origin in design
// points.
struct PolicyCase
{
    const char* name;
    CCSize frame;
    CCSize design;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    CCRect viewport;
    CCSize designAfter;
    CCSize visibleSize;
    CCPoint visibleOrigin;
};

// ExactFit scales each axis on its own, 640/320 = 2 and 1136/480 ≈ 2.36667, so the viewport fills
// the frame. The fixed policies keep one side: FixedHeight scales by 640/640 = 1 and widens the
// design to 1136 / 1 = 1136, and FixedWidth scales by 640/320 = 2 and raises its height to 1136 /
// 2 = 568, so no border remains.
class GLViewPolicy : public testing::TestWithParam<PolicyCase>
{
};

TEST_P(GLViewPolicy, MapsTheDesignOntoTheFrame)
{
    const PolicyCase& c = GetParam();
    BareGLView view;
    // The frame size is set before the design size, which the policy maps onto it.
    view.setFrameSize(c.frame.width, c.frame.height);
    view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4);
    const CCRect& vp = view.getViewPortRect();
    EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 0.01);
    EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 0.01);
    EXPECT_NEAR(vp.size.width, c.viewport.size.width, 0.01);
    EXPECT_NEAR(vp.size.height, c.viewport.size.height, 0.01);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.designAfter.width);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.designAfter.height);
    EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 0.01);
    EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 0.01);
    EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 0.01);
    EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 0.01);
    EXPECT_EQ(view.getResolutionPolicy(), c.policy);
}

// Each row's numbers follow from frame over design. ShowAll takes the smaller ratio, min(640/640,
// 1136/960) = 1, and centres the 960-pixel-high viewport at (1136 - 960) / 2 = 88. NoBorder takes
// the larger ratio, 1136/960 ≈ 1.18333, so the viewport is 640 × 1.18333 ≈ 757.33 wide at x = (640
// - 757.33) / 2 ≈ -58.67, and only 640 / 1.18333 ≈ 540.85 design points show, starting at x ≈
// 49.58.
INSTANTIATE_TEST_SUITE_P(Policies, GLViewPolicy,
                         testing::Values(PolicyCase{"ShowAll",
                                                    {640, 1136},
                                                    {640, 960},
                                                    kResolutionShowAll,
                                                    1,
                                                    1,
                                                    {0, 88, 640, 960},
                                                    {640, 960},
                                                    {640, 960},
                                                    {0, 0}},
                                         PolicyCase{"NoBorder",
                                                    {640, 1136},
                                                    {640, 960},
                                                    kResolutionNoBorder,
                                                    1.18333f,
                                                    1.18333f,
                                                    {-58.667f, 0, 757.333f, 1136},
                                                    {640, 960},
                                                    {540.85f, 960},
                                                    {49.58f, 0}},
                                         PolicyCase{"ExactFit",
                                                    {640, 1136},
                                                    {320, 480},
                                                    kResolutionExactFit,
                                                    2,
                                                    2.36667f,
                                                    {0, 0, 640, 1136},
                                                    {320, 480},
                                                    {320, 480},
                                                    {0, 0}},
                                         PolicyCase{"FixedHeight",
                                                    {1136, 640},
                                                    {960, 640},
                                                    kResolutionFixedHeight,
                                                    1,
                                                    1,
                                                    {0, 0, 1136, 640},
                                                    {1136, 640},
                                                    {1136, 640},
                                                    {0, 0}},
                                         PolicyCase{"FixedWidth",
                                                    {640, 1136},
                                                    {320, 480},
                                                    kResolutionFixedWidth,
                                                    2,
                                                    2,
                                                    {0, 0, 640, 1136},
                                                    {320, 568},
                                                    {320, 568},
                                                    {0, 0}}),
                         [](const testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// A zero width or height is rejected: the policy stays unknown, the design width still reads the
// frame's 640, and the scale stays 1.
TEST(GLView, ZeroDesignDimensionChangesNothing)
{
    BareGLView view;
    view.setFrameSize(640, 960);
    view.setDesignResolutionSize(0, 480, kResolutionShowAll);
    view.setDesignResolutionSize(320, 0, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 640);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1);
}

// An empty or null title leaves "game" in place; an 80-character title comes back cut to 49
// characters.
TEST(GLView, ViewTitleIsCutToItsFieldAndEmptyNamesAreIgnored)
{
    BareGLView view;
    view.setViewTitle("game");
    view.setViewTitle("");
    view.setViewTitle(nullptr);
    EXPECT_STREQ(view.getViewName(), "game");
    const std::string longName(80, 'x');
    view.setViewTitle(longName.c_str());
    EXPECT_EQ(std::strlen(view.getViewName()), 49u);
}

// Six fingers at once and the slot reuse that follows, on a letterboxed view so every
// location goes through the design conversion.
class TouchSlots : public testing::Test
{
  protected:
    // ShowAll of 320x480 on 640x1136 takes min(640/320, 1136/480) = 2, so the viewport is 960 high
    // at y = (1136 - 960) / 2 = 88, and a pixel (x, y) becomes the design point (x / 2, (y - 88) /
    // 2).
    void SetUp() override
    {
        view.setFrameSize(640, 1136);
        view.setDesignResolutionSize(320, 480, kResolutionShowAll); // scale 2, viewport y 88
        view.setTouchDelegate(&recorder);
    }
    // A test may install its own delegate that is gone by now, so the recorder is put back before
    // the cancel; the cancel then frees every id these tests use, so the next test starts with all
    // five slots empty.
    void TearDown() override
    {
        // The slot table is process-wide: give every slot back.
        view.setTouchDelegate(&recorder);
        const int64_t all[] = {1, 2, 3, 4, 5, 6, 7, 0x100000001LL, 0x200000001LL};
        const float zero[9] = {};
        view.deliverTouchesCancelled(9, all, zero, zero);
    }
    void began(int64_t id, float x = 0, float y = 0) { view.deliverTouchesBegan(1, &id, &x, &y); }
    void ended(int64_t id, float x = 0, float y = 0) { view.deliverTouchesEnded(1, &id, &x, &y); }

    BareGLView view;
    SetRecorder recorder;
};

// Six fingers begin but only five slots exist, numbered 0 to 4; the sixth gets none, so its move
// produces no call and its end produces an empty ended; ending finger 3 frees slot 2, which finger
// 7 then takes.
TEST_F(TouchSlots, SixFingersGiveFiveTouchesAndAFreedSlotIsReused)
{
    const int64_t ids[] = {1, 2, 3, 4, 5, 6};
    const float xs[] = {0, 10, 20, 30, 40, 50};
    const float ys[] = {88, 98, 108, 118, 128, 138};
    view.deliverTouchesBegan(6, ids, xs, ys);
    ASSERT_EQ(recorder.calls, std::vector<std::string>{"began 0 1 2 3 4"});

    // The sixth finger is ignored for its whole life.
    const float x = 1, y = 1;
    view.deliverTouchesMoved(1, &ids[5], &x, &y);
    ended(6);
    EXPECT_EQ(recorder.calls.back(), "ended");

    ended(3); // the finger in slot 2
    EXPECT_EQ(recorder.calls.back(), "ended 2");
    began(7);
    EXPECT_EQ(recorder.calls.back(), "began 2");
}

TEST_F(TouchSlots, LocationsAreInDesignPointsAndMovesKeepThePreviousPoint)
{
    CCTouch* touch = nullptr;
    // Grab keeps the first touch and retains it, so the touch outlives the set it came in.
    struct Grab : inputtest::SetRecorder
    {
        CCTouch** out;
        void touchSetBegan(CCSet* touches, CCEvent*) override
        {
            *out = static_cast<CCTouch*>(touches->anyObject());
            (*out)->retain();
        }
    } grab;
    grab.out = &touch;
    view.setTouchDelegate(&grab);
    began(1, 100, 288); // pixels: (100 - 0) / 2, (288 - 88) / 2
    ASSERT_NE(touch, nullptr);
    EXPECT_FLOAT_EQ(touch->getLocationInView().x, 50);
    EXPECT_FLOAT_EQ(touch->getLocationInView().y, 100);

    const int64_t id = 1;
    // Moving to 120,308 gives the design point (60, 110); the previous point keeps y 100 and the
    // start point keeps x 50.
    const float x = 120, y = 308;
    view.deliverTouchesMoved(1, &id, &x, &y);
    EXPECT_FLOAT_EQ(touch->getLocationInView().x, 60);
    EXPECT_FLOAT_EQ(touch->getPreviousLocationInView().y, 100);
    EXPECT_FLOAT_EQ(touch->getStartLocationInView().x, 50);
    EXPECT_EQ(touch->retainCount(), 2u); // the slot table's and ours
    ended(1);
    EXPECT_EQ(touch->retainCount(), 1u); // the table let go when the finger lifted
    touch->release();
}

// Each of the two ids gets its own slot, and beginning an id that is already down produces no call
// at all.
TEST_F(TouchSlots, SixtyFourBitIdsStayDistinctAndRepeatedBeganIsIgnored)
{
    // Equal in their low 32 bits.
    began(0x100000001LL);
    began(0x200000001LL);
    began(0x100000001LL);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began 0", "began 1"}));
    ended(0x200000001LL);
    EXPECT_EQ(recorder.calls.back(), "ended 1");
}

// An id with no slot produces no move call, but ended and cancelled are still delivered, each with
// an empty set.
TEST_F(TouchSlots, UnknownIdsStillProduceAnEmptyEndButNoMove)
{
    const int64_t id = 42;
    const float x = 0, y = 0;
    view.deliverTouchesMoved(1, &id, &x, &y);
    view.deliverTouchesEnded(1, &id, &x, &y);
    view.deliverTouchesCancelled(1, &id, &x, &y);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ended", "cancelled"}));
}

} // namespace
