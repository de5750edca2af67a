// Scene transitions driven by the director frame by frame: every kind ends on the incoming
// scene at rest, touches are off while one runs, both scenes are drawn during it, and a
// second transition is refused while one runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/actions/CCTransition.h"
#include "engine/actions/CCTransitionPageTurn.h"
#include "engine/actions/CCTransitionProgress.h"
#include "engine/render/CCGrid.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "host/Clock.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/QuietApplication.h"

using namespace engine;
using gridtest::isColour;
using gridtest::pixelAt;

namespace {

// One instance at file scope, constructed before any test in this file runs.
testsupport::QuietApplication s_application;

using Factory = std::function<CCTransitionScene*(float, CCScene*)>;

// Each test starts with a red scene running under a manual clock, so every frame is exactly 1/30 s
// and timings are repeatable.
class TransitionTest : public gridtest::WindowTest
{
  protected:
    void SetUp() override
    {
        gridtest::WindowTest::SetUp();
        // Manual time from 0: frames advance only by what frame() adds.
        host::Clock::useManual(0);
        director_ = CCDirector::sharedDirector();
        red_ = colourScene(ccColor4B{255, 0, 0, 255});
        director_->runWithScene(red_);
        // One frame so the red scene is in place before a test replaces it.
        frame();
    }
    void TearDown() override
    {
        // Back to real time so later tests outside this fixture see a normal clock.
        host::Clock::useRealTime();
        gridtest::WindowTest::TearDown();
    }

    // Each scene is a single full-colour layer, so one pixel at the centre identifies it.
    static CCScene* colourScene(const ccColor4B& colour)
    {
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(colour));
        return scene;
    }

    // At 1/30 s per frame a 0.5 s transition takes 15 frames and a 1 s one 30.
    void frame()
    {
        host::Clock::advanceSeconds(1.0 / 30);
        director_->mainLoop();
    }

    // Runs frames until the scene runs (at most 5 s of frames); true when it does.
    bool runUntil(CCScene* scene)
    {
        // 150 frames of 1/30 s bound the wait to 5 s, so a transition that never ends fails
        // instead of hanging.
        for (int i = 0; i < 150 && director_->getRunningScene() != scene; ++i)
            frame();
        return director_->getRunningScene() == scene;
    }

    // Draws the running scene alone into the window.
    void drawRunning()
    {
        // Reset to 2-D so pixel positions match window coordinates whatever projection the frames
        // left.
        director_->setProjection(kCCDirectorProjection2D);
        gridtest::clearWindow();
        director_->getRunningScene()->visit();
    }

    CCDirector* director_ = nullptr;
    CCScene* red_ = nullptr;
};

// Each kind runs three times, with durations 0.5, −1 and NaN, and each run starts from the scene
// the last one left running.
TEST_F(TransitionTest, EveryKindEndsOnTheIncomingSceneAtRest)
{
    const struct
    {
        const char* name;
        Factory make;
    } kinds[] = {
        {"scene",
         [](float d, CCScene* s) -> CCTransitionScene* {
             // The base starts no action of its own: finish it by hand.
             CCTransitionScene* t = CCTransitionScene::create(d, s);
             t->finishTransition();
             return t;
         }},
        {"roto-zoom", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionRotoZoom::create(d, s); }},
        {"jump-zoom", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionJumpZoom::create(d, s); }},
        {"move-l", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionMoveInL::create(d, s); }},
        {"move-r", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionMoveInR::create(d, s); }},
        {"move-t", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionMoveInT::create(d, s); }},
        {"move-b", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionMoveInB::create(d, s); }},
        {"slide-l", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionSlideInL::create(d, s); }},
        {"slide-r", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionSlideInR::create(d, s); }},
        {"slide-t", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionSlideInT::create(d, s); }},
        {"slide-b", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionSlideInB::create(d, s); }},
        {"shrink-grow", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionShrinkGrow::create(d, s); }},
        {"flip-x", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFlipX::create(d, s); }},
        {"flip-y", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFlipY::create(d, s); }},
        {"flip-angular",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFlipAngular::create(d, s); }},
        {"zoom-flip-x", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionZoomFlipX::create(d, s); }},
        {"zoom-flip-y", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionZoomFlipY::create(d, s); }},
        {"zoom-flip-angular",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionZoomFlipAngular::create(d, s); }},
        {"fade", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFade::create(d, s); }},
        {"cross-fade", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionCrossFade::create(d, s); }},
        {"turn-off-tiles",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionTurnOffTiles::create(d, s); }},
        {"split-cols", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionSplitCols::create(d, s); }},
        {"split-rows", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionSplitRows::create(d, s); }},
        {"fade-tr", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFadeTR::create(d, s); }},
        {"fade-bl", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFadeBL::create(d, s); }},
        {"fade-up", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFadeUp::create(d, s); }},
        {"fade-down", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionFadeDown::create(d, s); }},
        {"page-turn",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionPageTurn::create(d, s, false); }},
        {"page-turn-back",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionPageTurn::create(d, s, true); }},
        {"radial-ccw",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionProgressRadialCCW::create(d, s); }},
        {"radial-cw",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionProgressRadialCW::create(d, s); }},
        {"horizontal",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionProgressHorizontal::create(d, s); }},
        {"vertical",
         [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionProgressVertical::create(d, s); }},
        {"in-out", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionProgressInOut::create(d, s); }},
        {"out-in", [](float d, CCScene* s) -> CCTransitionScene* { return CCTransitionProgressOutIn::create(d, s); }},
    };
    // Incoming colours alternate blue, green, blue, so each differs from the scene it replaces and
    // the final pixel check cannot pass on the outgoing colour.
    const ccColor4B colours[2] = {{0, 0, 255, 255}, {0, 255, 0, 255}};
    int n = 0;
    // A negative duration, or one that is not a number, ends like a zero-length one.
    for (const float duration : {0.5f, -1.0f, NAN}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(duration);
            const ccColor4B colour = colours[n++ % 2];
            CCScene* out = director_->getRunningScene();
            // Retained so the outgoing scene can still be checked after the director drops it.
            out->retain();
            CCScene* in = colourScene(colour);
            CCTransitionScene* transition = kind.make(duration, in);
            ASSERT_NE(transition, nullptr) << kind.name;
            transition->retain(); // kept past the hand-over to look at its children
            director_->replaceScene(transition);
            // After one frame the transition itself is the running scene and touches are off.
            frame();
            EXPECT_EQ(director_->getRunningScene(), transition) << kind.name;
            EXPECT_FALSE(director_->getTouchDispatcher()->isDispatchEvents()) << kind.name;

            // Even the −1 and NaN durations must reach the incoming scene within the 150-frame
            // limit.
            ASSERT_TRUE(runUntil(in)) << kind.name;
            EXPECT_TRUE(director_->getTouchDispatcher()->isDispatchEvents()) << kind.name;
            // The incoming scene must end with no leftover move, scale or turn: at the origin,
            // scale 1, rotation 0, visible.
            EXPECT_FLOAT_EQ(in->getPositionX(), 0) << kind.name;
            EXPECT_FLOAT_EQ(in->getPositionY(), 0) << kind.name;
            EXPECT_FLOAT_EQ(in->getScale(), 1) << kind.name;
            EXPECT_FLOAT_EQ(in->getRotation(), 0) << kind.name;
            EXPECT_TRUE(in->isVisible()) << kind.name;
            EXPECT_TRUE(in->isRunning()) << kind.name;
            EXPECT_FALSE(out->isRunning()) << kind.name << ": the outgoing scene has left";
            // The tagged child that radial kinds add must be gone once the transition is over.
            EXPECT_EQ(transition->getChildByTag(kCCSceneRadial), nullptr) << kind.name;
            transition->release();
            // Grid effects on the outgoing scene must be gone or switched off.
            EXPECT_TRUE(out->getGrid() == nullptr || !out->getGrid()->isActive()) << kind.name;
            out->release();
            drawRunning();
            // Drawn alone, the new scene must fill the centre with its own colour.
            EXPECT_TRUE(isColour(pixelAt(240, 160), colour.r, colour.g, colour.b)) << kind.name;
        }
    }
}

TEST_F(TransitionTest, SlidesDrawBothScenesWhileRunning)
{
    // Slides and plain moves in from the left are checked alike.
    for (bool slide : {true, false}) {
        CCScene* in = colourScene(ccColor4B{0, 0, 255, 255});
        CCTransitionScene* transition = slide ? static_cast<CCTransitionScene*>(CCTransitionSlideInL::create(1, in))
                                              : CCTransitionMoveInL::create(1, in);
        director_->replaceScene(transition);
        // Six frames is 0.2 s of the 1 s run: the blue scene has entered only at the left edge
        // while red still covers the right.
        for (int i = 0; i < 6; ++i)
            frame();
        drawRunning();
        EXPECT_TRUE(isColour(pixelAt(2, 160), 0, 0, 255)) << slide;
        EXPECT_TRUE(isColour(pixelAt(477, 160), 255, 0, 0)) << slide;
        ASSERT_TRUE(runUntil(in));
        // A fresh red scene so the second pass also starts from red.
        red_ = colourScene(ccColor4B{255, 0, 0, 255});
        director_->replaceScene(red_);
        frame();
    }
}

TEST_F(TransitionTest, FadeSwapsScenesHalfWayThroughTheColour)
{
    CCScene* in = colourScene(ccColor4B{0, 0, 255, 255});
    // Fades through green: after 16 frames, about 0.53 s of 1 s, green should cover the centre
    // within a tolerance of 40.
    director_->replaceScene(CCTransitionFade::create(1, in, ccColor3B{0, 255, 0}));
    for (int i = 0; i < 16; ++i)
        frame();
    drawRunning();
    EXPECT_TRUE(isColour(pixelAt(240, 160), 0, 255, 0, 40)) << "near the middle the colour covers all";
    EXPECT_TRUE(runUntil(in));
}

TEST_F(TransitionTest, RadialSweepHidesTheLiveOutgoingScene)
{
    CCScene* out = director_->getRunningScene();
    CCScene* in = colourScene(ccColor4B{0, 0, 255, 255});
    // Clockwise radial sweep of 1 s, sampled after 16 frames, about half way.
    CCTransitionScene* transition = CCTransitionProgressRadialCW::create(1, in);
    director_->replaceScene(transition);
    for (int i = 0; i < 16; ++i)
        frame();
    // While the sweep runs the live outgoing scene is hidden and the tagged child stands in for
    // it.
    EXPECT_FALSE(out->isVisible());
    ASSERT_NE(transition->getChildByTag(kCCSceneRadial), nullptr);
    drawRunning();
    int red = 0, blue = 0;
    // Samples a 24 x 16 grid of points 20 apart; both colours must appear somewhere.
    for (int x = 10; x < 480; x += 20) {
        for (int y = 10; y < 320; y += 20) {
            red += isColour(pixelAt(x, y), 255, 0, 0);
            blue += isColour(pixelAt(x, y), 0, 0, 255);
        }
    }
    EXPECT_GT(red, 0) << "the photograph of the outgoing scene";
    EXPECT_GT(blue, 0) << "the incoming scene beneath it";
    EXPECT_TRUE(runUntil(in));
}

TEST_F(TransitionTest, SecondTransitionWhileOneRunsIsRefused)
{
    CCScene* blue = colourScene(ccColor4B{0, 0, 255, 255});
    CCTransitionScene* first = CCTransitionMoveInL::create(1, blue);
    // The first move is under way after one frame, so the move from the right that follows is
    // refused.
    director_->replaceScene(first);
    frame();
    director_->replaceScene(CCTransitionMoveInR::create(1, colourScene(ccColor4B{0, 255, 0, 255})));
    frame();
    EXPECT_EQ(director_->getRunningScene(), first);
    EXPECT_TRUE(runUntil(blue));
    // A missing incoming scene is refused.
    EXPECT_EQ(CCTransitionFade::create(1, nullptr), nullptr);
    EXPECT_EQ(CCTransitionFlipX::create(1, blue), nullptr) << "the running scene cannot come in";
}

// A plain scene given while a fade runs takes over: after 40 frames it is running, the fade's
// incoming scene has left, and touches are back on.
TEST_F(TransitionTest, SceneReplacingARunningTransitionIsEntered)
{
    CCScene* blue = colourScene(ccColor4B{0, 0, 255, 255});
    blue->retain(); // the abandoned transition lets go of it
    director_->replaceScene(CCTransitionFade::create(1, blue));
    frame();
    CCScene* green = colourScene(ccColor4B{0, 255, 0, 255});
    director_->replaceScene(green);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(director_->getRunningScene(), green);
    EXPECT_TRUE(green->isRunning());
    EXPECT_FALSE(blue->isRunning()) << "the abandoned incoming scene has left";
    EXPECT_EQ(blue->retainCount(), 1u) << "nothing but the test holds the abandoned incoming scene";
    blue->release();
    // Touches come back on even though the fade never finished.
    EXPECT_TRUE(director_->getTouchDispatcher()->isDispatchEvents());
    drawRunning();
    EXPECT_TRUE(isColour(pixelAt(240, 160), 0, 255, 0));
}

// A fade whose destruction is seen.
class WatchedFade : public CCTransitionFade
{
  public:
    // Points at the test's flag, which the destructor sets.
    explicit WatchedFade(bool* gone) : m_gone(gone) {}
    ~WatchedFade() override { *m_gone = true; }

  private:
    bool* m_gone;
};

// Follows one fade's references: created with new, entered by hand, then released by the test, it
// must survive on its actions' hold until cleanup stops them.
TEST_F(TransitionTest, TransitionHeldOnlyByItsActionsOutlivesItsOwnCleanup)
{
    bool gone = false;
    // new leaves the test holding the one direct reference, which the release below gives up.
    auto* fade = new WatchedFade(&gone);
    ASSERT_TRUE(fade->initTransition(1, colourScene(ccColor4B{0, 0, 255, 255})));
    fade->onEnter(); // entered outside the director: its fader's actions hold it
    fade->release();
    frame(); // the frame's pool lets go of the actions
    ASSERT_FALSE(gone);
    fade->cleanup(); // stopping them lets the last reference go, with cleanup still running
    EXPECT_TRUE(gone);
    // Turns touch dispatch back on for later tests, since this fade never ended through the
    // director.
    director_->getTouchDispatcher()->setDispatchEvents(true);
}

TEST_F(TransitionTest, FlipOrientationChoosesTheTurn)
{
    CCScene* in = colourScene(ccColor4B{0, 0, 255, 255});
    // Without an orientation the flip turns right over; a given orientation is kept.
    EXPECT_EQ(CCTransitionFlipX::create(1.5f, in)->getOrientation(), kCCTransitionOrientationRightOver);
    EXPECT_EQ(CCTransitionFlipX::create(1.5f, in, kCCTransitionOrientationLeftOver)->getOrientation(),
              kCCTransitionOrientationLeftOver);
    // Fade and slide from the right draw the incoming scene on top; slide from the left does not.
    EXPECT_TRUE(CCTransitionFade::create(1, in)->isInSceneOnTop());
    EXPECT_FALSE(CCTransitionSlideInL::create(1, in)->isInSceneOnTop());
    EXPECT_TRUE(CCTransitionSlideInR::create(1, in)->isInSceneOnTop());
}

} // namespace
