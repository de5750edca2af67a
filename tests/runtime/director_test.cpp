// The director's frame loop: animation interval and display-link interval, pause/resume,
// delta time on an injected clock, stopped animation, teardown, statistics counter, the GL
// view with projections and coordinate conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCDirectorCaller.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "host/Clock.h"
#include "host/MatrixKit.h"
#include "tests/runtime/RuntimeTestSupport.h"

using namespace engine;
using runtimetest::calls;
using runtimetest::Recorder;

namespace {

// Tells the test when the autorelease pool let it go.
class Probe : public CCObject
{
  public:
    // Keeps a pointer to a flag the caller owns; the destructor sets it, so the flag must outlive
    // the probe, as a local of the test does.
    explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

// The director is shared between tests, so SetUp puts it into a known running state each time: a
// live GL surface, a manual clock, an empty call log, the 1/60 s interval and animation started.
class DirectorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(runtimetest::glSurface(), nullptr);
        // With a manual clock, each frame's delta is exactly what the test advances and not wall
        // time.
        host::Clock::useManual(1000000);
        calls().clear();
        director_ = CCDirector::sharedDirector();
        director_->setAnimationInterval(1.0 / 60);
        director_->startAnimation();
    }

    void TearDown() override
    {
        // A test that leaves the director paused would otherwise hand the next one a paused
        // director still at the quarter-second interval.
        if (director_->isPaused())
            director_->resume();
        host::Clock::useRealTime();
    }

    // Advances the manual clock first and then runs one loop, so a running, unpaused director sees
    // exactly seconds as its delta.
    void frame(double seconds)
    {
        host::Clock::advanceSeconds(seconds);
        director_->mainLoop();
    }

    CCDirector* director_ = nullptr;
};

// Each row starts from a quarter of a second. An interval that is not a finite number of at
// least 0 is refused; one too long for the display link's count holds frames as long as it counts.
TEST_F(DirectorTest, AnimationIntervalProgramsTheDisplayLink)
{
    // refreshes is the display link's interval counted in screen refreshes, and kept is the
    // interval the director reports. With 1/60 s as one refresh, 0.25 s is 15 refreshes, 0.025 s
    // (1.5 refreshes) counts as 1, and 1e30 saturates at INT_MAX while the director keeps 1e30.
    struct Case
    {
        double seconds;
        int refreshes;
        double kept;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (Case c : {Case{1.0 / 60, 1, 1.0 / 60}, Case{0.025, 1, 0.025}, Case{0.25, 15, 0.25}, Case{1e30, INT_MAX, 1e30},
                   Case{nan, 15, 0.25}, Case{inf, 15, 0.25}, Case{-1, 15, 0.25}}) {
        // A refused value then shows as 15 refreshes and 0.25 s instead of whatever the previous
        // row left behind.
        director_->setAnimationInterval(0.25);
        director_->setAnimationInterval(c.seconds);
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), c.refreshes) << c.seconds;
        EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), c.kept) << c.seconds;
    }
}

TEST_F(DirectorTest, PauseSlowsToAQuarterSecondAndResumeRestores)
{
    director_->setAnimationInterval(0.025);
    director_->resume(); // not paused: nothing happens
    EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), 0.025);
    EXPECT_FALSE(director_->isPaused());

    // Pausing saves the current 0.025 s and drops to a quarter second, which the display link
    // counts as 15 refreshes.
    director_->pause();
    EXPECT_TRUE(director_->isPaused());
    EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), 0.25);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 15);

    director_->pause(); // the second pause must not save 0.25 as the interval to restore
    director_->resume();
    EXPECT_FALSE(director_->isPaused());
    EXPECT_DOUBLE_EQ(director_->getAnimationInterval(), 0.025);
    // Resuming gives back the saved 0.025 s, which is one refresh as in the interval table.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 1);
}

TEST_F(DirectorTest, DeltaTimeMeasuresFromTheLastFrameOrResume)
{
    frame(0.1);
    EXPECT_NEAR(director_->getDeltaTime(), 0.1f, 1e-6);

    // The paused frame and the 3 s gap after it must not count: resuming sets the delta to 0 and
    // restarts the measurement, so the next 0.04 s frame does not report the gap.
    director_->pause();
    frame(0.25);
    host::Clock::advanceSeconds(3.0);
    director_->resume();
    EXPECT_EQ(director_->getDeltaTime(), 0.0f);

    frame(0.04);
    EXPECT_NEAR(director_->getDeltaTime(), 0.04f, 1e-6) << "measured from the resume call";

    host::Clock::advanceSeconds(-1.0); // a clock that steps back gives no negative time
    director_->mainLoop();
    EXPECT_EQ(director_->getDeltaTime(), 0.0f);
}

// A paused director still runs its loop and counts a drawn frame, but the scheduler gets no tick;
// after resume, the first update receives only the 0.025 s since resuming.
TEST_F(DirectorTest, PausedDirectorDrawsWithoutTickingTheScheduler)
{
    auto* target = new Recorder("u");
    // The scheduler's update record holds its own reference, so the test unregisters the target
    // before dropping its own reference at the end.
    director_->getScheduler()->registerFrameUpdate(target, 0, false);
    director_->pause();
    unsigned int frames = director_->getTotalFrames();
    frame(0.25);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(director_->getTotalFrames(), frames + 1);

    director_->resume();
    frame(0.025);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_NEAR(calls()[0].dt, 0.025f, 1e-6);
    director_->getScheduler()->unregisterFrameUpdate(target);
    target->release();
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingAndKeepsThePool)
{
    frame(0.1);
    unsigned int frames = director_->getTotalFrames();
    // autorelease leaves the probe's only reference to the current pool, so the flag flips exactly
    // when that pool is drained.
    bool destroyed = false;
    (new Probe(&destroyed))->autorelease();

    director_->stopAnimation();
    // A stopped director skips the whole frame: it neither draws nor drains the pool.
    frame(0.1);
    EXPECT_EQ(director_->getTotalFrames(), frames);
    EXPECT_FALSE(destroyed);

    director_->startAnimation();
    // The first frame after restarting both draws and drains the pool, which destroys the probe.
    frame(0.1);
    EXPECT_EQ(director_->getTotalFrames(), frames + 1);
    EXPECT_TRUE(destroyed);
}

TEST_F(DirectorTest, StatisticsResetTheDrawCounterOnlyWhenShown)
{
    // Seeding 5 separates an untouched counter from one that was reset to zero.
    g_uNumberOfDraws = 5;
    director_->setDisplayStats(false);
    frame(0.1);
    EXPECT_EQ(g_uNumberOfDraws, 5u);

    director_->setDisplayStats(true);
    frame(0.1);
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    // Stats are switched off again because the director outlives this test.
    director_->setDisplayStats(false);
}

TEST_F(DirectorTest, ClassTypeInfoHashesTheClassTypeName)
{
    // typeid names are implementation-defined, so the expectation hashes the same name instead of
    // comparing with a fixed value.
    EXPECT_EQ(director_->getClassTypeInfo(), ccClassTypeId(typeid(CCDirector).name()));
}

TEST_F(DirectorTest, AttachedViewSetsWindowSizeTouchDelegateAndGPUInfo)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    // The view needs the surface before attachGLView, which gathers GPU info from the context;
    // that is why the texture size below is nonzero.
    view->setSurface(runtimetest::glSurface());
    director_->attachGLView(view);

    EXPECT_EQ(director_->getOpenGLView(), view);
    EXPECT_EQ(director_->getWinSize().width, view->getDesignResolutionSize().width);
    EXPECT_EQ(director_->getWinSize().height, view->getDesignResolutionSize().height);
    EXPECT_EQ(view->getTouchDelegate(), static_cast<EGLTouchDelegate*>(director_->getTouchDispatcher()));
    EXPECT_TRUE(director_->getTouchDispatcher()->isDispatchEvents());
    EXPECT_GT(CCConfiguration::sharedInstance()->maxTextureSize(), 0);
    EXPECT_EQ(director_->getProjection(), kCCDirectorProjection3D);
    // The eye distance is the window height times √3/2; a window 480 points high gives about
    // 415.69.
    EXPECT_FLOAT_EQ(director_->getZEye(), director_->getWinSize().height * std::sqrt(3.0f) / 2);
}

TEST_F(DirectorTest, ConvertsBetweenViewAndGLPointsInBothProjections)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(runtimetest::glSurface());
    director_->attachGLView(view);
    // UI points run from the top-left and GL points from the bottom-left, so with height h the
    // point (100, 50) maps to (100, h - 50) and back.
    const CCSize size = view->getDesignResolutionSize();

    // The perspective's near plane at 0.1 leaves single-precision inversion a few tenths of a
    // point off; a wrong axis or flip would be off by hundreds.
    struct Case
    {
        ccDirectorProjection projection;
        float tolerance;
    };
    for (Case c : {Case{kCCDirectorProjection2D, 1e-2f}, Case{kCCDirectorProjection3D, 0.5f}}) {
        const ccDirectorProjection projection = c.projection;
        const float tol = c.tolerance;
        director_->setProjection(projection);
        for (CCPoint ui : {CCPoint(0, 0), CCPoint(100, 50), CCPoint(size.width, size.height)}) {
            SCOPED_TRACE(testing::Message() << "projection " << projection << " point " << ui.x << "," << ui.y);
            CCPoint gl = director_->convertToGL(ui);
            EXPECT_NEAR(gl.x, ui.x, tol);
            EXPECT_NEAR(gl.y, size.height - ui.y, tol);
            CCPoint back = director_->convertToUI(gl);
            EXPECT_NEAR(back.x, ui.x, tol);
            EXPECT_NEAR(back.y, ui.y, tol);
        }
    }
    // Restores the default projection for later tests on the shared director.
    director_->setProjection(kCCDirectorProjection3D);
}

TEST_F(DirectorTest, RoundTripsOfEdgePointsOnATallScreenStayWithinAHundredthOfAPoint)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(runtimetest::glSurface());
    director_->attachGLView(view);
    const CCSize before = view->getDesignResolutionSize();
    // Changes the shared view's design size; the final lines put the old size back.
    view->setDesignResolutionSize(640, 1136, kResolutionExactFit);

    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        director_->setProjection(projection);
        // Corners and points along every edge, where the perspective's error is largest.
        for (float t = 0; t <= 1.0f; t += 0.125f) {
            for (CCPoint ui :
                 {CCPoint(640 * t, 0), CCPoint(640 * t, 1136), CCPoint(0, 1136 * t), CCPoint(640, 1136 * t)}) {
                SCOPED_TRACE(testing::Message() << "projection " << projection << " point " << ui.x << "," << ui.y);
                const CCPoint back = director_->convertToUI(director_->convertToGL(ui));
                EXPECT_NEAR(back.x, ui.x, 0.01f);
                EXPECT_NEAR(back.y, ui.y, 0.01f);
                const CCPoint there = director_->convertToGL(director_->convertToUI(ui));
                EXPECT_NEAR(there.x, ui.x, 0.01f);
                EXPECT_NEAR(there.y, ui.y, 0.01f);
            }
        }
    }
    view->setDesignResolutionSize(before.width, before.height, kResolutionExactFit);
    director_->setProjection(kCCDirectorProjection3D);
}

// The default 3-D projection shows the plane z = 0 at one pixel per point: a point maps to
// the pixel position it names, the window's corners to the viewport's corners, and nothing
// is magnified past the edges.
TEST_F(DirectorTest, ThreeDProjectionMapsThePlaneOneToOne)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(runtimetest::glSurface());
    director_->attachGLView(view);
    director_->setProjection(kCCDirectorProjection3D);
    const CCSize size = director_->getWinSize();
    // Projection times model-view takes a point on the plane z = 0 to clip space.
    kmMat4 projection, modelView, transform;
    host::kmGLGetMatrix(host::KM_GL_PROJECTION, &projection);
    host::kmGLGetMatrix(host::KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&transform, &projection, &modelView);
    for (CCPoint p : {CCPoint(0, 0), CCPoint(size.width, size.height), CCPoint(size.width, 0), CCPoint(0.5f, 17.25f),
                      CCPoint(size.width / 2, size.height / 2)}) {
        SCOPED_TRACE(testing::Message() << "point " << p.x << "," << p.y);
        kmVec3 in{p.x, p.y, 0}, ndc;
        // kmVec3TransformCoord divides by w, giving normalized device coordinates in −1..1; (ndc +
        // 1) / 2 · size turns them into viewport positions, so the window centre lands on ndc (0,
        // 0) and the point (0, 0) lands on (−1, −1).
        kmVec3TransformCoord(&ndc, &in, &transform);
        EXPECT_NEAR((ndc.x + 1) / 2 * size.width, p.x, 2e-3f);
        EXPECT_NEAR((ndc.y + 1) / 2 * size.height, p.y, 2e-3f);
    }
}

TEST_F(DirectorTest, CustomProjectionLeavesTheMatricesAlone)
{
    // Starting from 2D gives a known projection matrix to compare against.
    director_->setProjection(kCCDirectorProjection2D);
    kmMat4 before, after;
    host::kmGLGetMatrix(host::KM_GL_PROJECTION, &before);
    director_->setProjection(kCCDirectorProjectionCustom);
    host::kmGLGetMatrix(host::KM_GL_PROJECTION, &after);
    EXPECT_TRUE(kmMat4AreEqual(&before, &after));
    EXPECT_EQ(director_->getProjection(), kCCDirectorProjectionCustom);
    director_->setProjection(kCCDirectorProjection3D);
}

// Runs last in this file: it destroys the shared director.
TEST_F(DirectorTest, PendingEndTearsDownEvenWhileStopped)
{
    frame(0.1);
    // A nonzero count here makes the zero on the fresh director prove that it is a new object.
    ASSERT_GT(director_->getTotalFrames(), 0u);
    auto* target = new Recorder("u");
    director_->getScheduler()->scheduleTimerCallback(schedule_selector(Recorder::tick), target, 1.0f, false);
    // Two references: the test's own and the timer entry's.
    EXPECT_EQ(target->retainCount(), 2u);

    director_->stopAnimation();
    director_->end();
    // end only marks the teardown as pending; the loop carries it out even though animation is
    // stopped.
    director_->mainLoop();

    EXPECT_EQ(target->retainCount(), 1u) << "teardown unscheduled everything";
    target->release();
    CCDirector* fresh = CCDirector::sharedDirector();
    EXPECT_EQ(fresh->getTotalFrames(), 0u) << "the next sharedDirector is a new director";
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
    // TearDown calls isPaused, so the fixture must point at the live director and not the
    // destroyed one.
    director_ = fresh;
}

} // namespace

TEST_F(DirectorTest, ContentScaleFactorsThatAreNoSizeAreRefused)
{
    CCDirector* director = CCDirector::sharedDirector();
    const float before = director->getContentScaleFactor();
    // Zero, a negative value, NaN and infinity are all refused, and the factor stays as it was.
    for (float factor : {0.0f, -2.0f, std::nanf(""), INFINITY}) {
        director->setContentScaleFactor(factor);
        EXPECT_EQ(director->getContentScaleFactor(), before) << factor;
    }
}
