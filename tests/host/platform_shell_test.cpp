// The platform shell: application registration and queries, the director caller's display
// link, the time source, screen density, the GL view, and the director driven by the run loop.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <SDL.h>

#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCCommon.h"
#include "engine/platform/ios/CCDirectorCaller.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "host/Clock.h"
#include "host/Device.h"
#include "host/GLSurface.h"
#include "host/Locale.h"
#include "host/RunLoop.h"

using namespace engine;

namespace {

// Counts launches and returns launchResult, so both outcomes of run can be driven.
class TestApp : public CCApplication
{
  public:
    bool launchResult = true;
    int launches = 0;
    bool onLaunchFinished() override
    {
        ++launches;
        return launchResult;
    }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

class PlatformShell : public ::testing::Test
{
  protected:
    // Undoes the process-wide state the tests change: the director caller, the language override,
    // the selected device and the clock.
    void TearDown() override
    {
        CCDirectorCaller::destroy();
        host::Locale::overridePreferredLanguage("");
        host::Device::select("iphone");
        host::Clock::useRealTime();
    }
};

TEST_F(PlatformShell, AnimationIntervalBecomesDisplayRefreshesPerFrame)
{
    const struct
    {
        double seconds;
        int refreshes;
    } cases[] = {{1.0 / 60, 1}, {0.025, 1}, {0.25, 15}, {0.5, 30}};
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    // Before any interval is set, the caller asks for every refresh.
    EXPECT_EQ(caller->getInterval(), 1);
    for (const auto& c : cases) {
        caller->setAnimationInterval(c.seconds);
        EXPECT_EQ(caller->getInterval(), c.refreshes) << c.seconds;
        ASSERT_NE(caller->getDisplayLink(), nullptr);
        EXPECT_EQ(caller->getDisplayLink()->frameInterval(), c.refreshes);
        // The display link keeps the requested seconds (0.025 stays 0.025), not refreshes divided
        // by 60.
        EXPECT_DOUBLE_EQ(caller->getDisplayLink()->frameDuration(), c.seconds);
        EXPECT_TRUE(caller->getDisplayLink()->isScheduled());
    }
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller(), caller);
}

TEST_F(PlatformShell, ApplicationRunStartsTheMainLoopOnlyAfterASuccessfulLaunch)
{
    TestApp app;
    // Constructing the application registers it as the shared one.
    EXPECT_EQ(CCApplication::sharedApplication(), &app);
    app.launchResult = false;
    // A failed launch makes run return 0 after one launch call, and no display link is created.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);

    app.launchResult = true;
    app.run();
    ASSERT_NE(CCDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);
    EXPECT_TRUE(CCDirectorCaller::sharedDirectorCaller()->getDisplayLink()->isScheduled());

    // The application's interval reaches the caller: 0.25 s becomes 15 refreshes.
    app.setAnimationInterval(0.25);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
}

TEST_F(PlatformShell, ApplicationMisuseStopsTheProcess)
{
    // Querying with no application registered aborts, as does constructing a second while the
    // first lives. The patterns match the failed assertion texts.
    EXPECT_DEATH(CCApplication::sharedApplication(), "sm_pSharedApplication");
    EXPECT_DEATH(
        {
            TestApp first;
            TestApp second;
        },
        "! sm_pSharedApplication");
}

TEST_F(PlatformShell, LanguageIdentifiersMapToLanguageCodes)
{
    const struct
    {
        const char* id;
        ccLanguageType language;
    } cases[] = {{"zh-Hans", kLanguageChinese}, {"pt-BR", kLanguagePortuguese}, {"sv", kLanguageEnglish},
                 {"en-GB", kLanguageEnglish},   {"ja", kLanguageJapanese},      {"ar_EG", kLanguageArabic},
                 {"hu", kLanguageHungarian},    {"zho", kLanguageEnglish},      {"", kLanguageEnglish}};
    for (const auto& c : cases)
        EXPECT_EQ(CCApplication::languageFromIdentifier(c.id), c.language) << c.id;

    TestApp app;
    // getCurrentLanguage reads the preferred language on each call, so each override shows at
    // once.
    host::Locale::overridePreferredLanguage("zh-Hans");
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageChinese);
    host::Locale::overridePreferredLanguage("pt-BR");
    EXPECT_EQ(app.getCurrentLanguage(), kLanguagePortuguese);
    host::Locale::overridePreferredLanguage("sv");
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageEnglish);
}

TEST_F(PlatformShell, TargetPlatformFollowsTheDeviceIdiom)
{
    TestApp app;
    EXPECT_EQ(app.getTargetPlatform(), kTargetIphone);
    host::Device::select("ipad");
    // The idiom is read anew on each call, so selecting another device changes the answer.
    EXPECT_EQ(app.getTargetPlatform(), kTargetIpad);
}

TEST_F(PlatformShell, ScreenDensityFromScaleAndIdiomIsCached)
{
    const struct
    {
        const char* device;
        int dpi;
    } cases[] = {{"ipad", 264}, {"iphone", 326}, {"ipad2", 132}, {"iphone3gs", 163}};
    for (const auto& c : cases) {
        host::Device::select(c.device);
        EXPECT_EQ(CCDeviceInfo::densityOf(host::Device::current()), c.dpi) << c.device;
    }
    host::Device::select("ipad");
    EXPECT_EQ(CCDeviceInfo::screenDPI(), 264);
    host::Device::select("iphone");
    EXPECT_EQ(CCDeviceInfo::screenDPI(), 264); // the first answer stays
}

TEST_F(PlatformShell, TimeOfDayReadsTheInjectedClock)
{
    // 12,345,678 µs splits into 12 seconds and 345,678 microseconds.
    host::Clock::useManual(12 * 1000000LL + 345678);
    cc_timeval tv = {0, 0};
    EXPECT_EQ(ccGetTimeOfDay(&tv, nullptr), 0);
    EXPECT_EQ(tv.tv_sec, 12);
    EXPECT_EQ(tv.tv_usec, 345678);
    // With no timeval to fill, the call still returns 0.
    EXPECT_EQ(ccGetTimeOfDay(nullptr, nullptr), 0);
}

TEST_F(PlatformShell, MessageBoxIsLoggedAndNeverBlocksHeadless)
{
    testing::internal::CaptureStdout();
    // The '%' comes out literally, so the message is not used as a format. A null title leaves out
    // the title part, and a null message prints empty.
    CCMessageBox("100% done", "Update");
    CCMessageBox("no title", nullptr);
    CCMessageBox(nullptr, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Engine: Update: 100% done\nEngine: no title\nEngine: \n");
}

TEST_F(PlatformShell, GLViewTakesTheSurfaceSizeAndSetsTheViewport)
{
    std::string error;
    // A 64 × 48 surface; the frame, design and visible sizes all take it up, with the origin at
    // zero.
    auto surface = host::GLSurface::create(64, 48, &error);
    ASSERT_TRUE(surface) << error;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(surface.get());
    EXPECT_TRUE(view->isGLReady());
    EXPECT_EQ(view->getFrameSize().width, 64);
    EXPECT_EQ(view->getDesignResolutionSize().height, 48);
    EXPECT_EQ(view->getVisibleSize().width, 64);
    EXPECT_EQ(view->getVisibleOrigin().x, 0);

    // Point values are converted to integer pixels by truncation (1.9 → 1, 30.5 → 30) and read
    // back from GL's own state.
    view->setViewPortInPoints(1.9f, 2, 30.5f, 20);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1); // truncated
    EXPECT_EQ(viewport[1], 2);
    EXPECT_EQ(viewport[2], 30);
    EXPECT_EQ(viewport[3], 20);
    // Detaching the surface makes the view not ready.
    view->setSurface(nullptr);
    EXPECT_FALSE(view->isGLReady());
}

// The user resizes the window: the design stays and the show-all policy letterboxes it; the
// window also carries the view's title.
TEST_F(PlatformShell, GLViewFollowsAResizedWindowWithItsPolicy)
{
    std::string error;
    auto surface = host::GLSurface::createWindow(64, 48, "client", &error);
    ASSERT_TRUE(surface) << error;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(surface.get());
    view->setDesignResolutionSize(64, 48, kResolutionShowAll);
    view->setViewTitle("Star Expedition");
    EXPECT_STREQ(SDL_GetWindowTitle(surface->window()), "Star Expedition");

    SDL_SetWindowSize(surface->window(), 32, 48);
    // The view picks up the new window size only when told to.
    view->surfaceResized();
    EXPECT_EQ(surface->width(), 32);
    EXPECT_EQ(view->getFrameSize().width, 32);
    EXPECT_EQ(view->getFrameSize().height, 48);
    EXPECT_EQ(view->getDesignResolutionSize().width, 64);
    EXPECT_EQ(view->getDesignResolutionSize().height, 48);
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.5f);
    const CCRect viewport = view->getViewPortRect();
    EXPECT_FLOAT_EQ(viewport.origin.y, 12);
    EXPECT_FLOAT_EQ(viewport.size.width, 32);
    // Show-all scales by min(32/64, 48/48) = 0.5, so the 64 × 48 design fills 32 × 24. It is
    // centred vertically at (48 - 24)/2 = 12.
    EXPECT_FLOAT_EQ(viewport.size.height, 24);
    view->setSurface(nullptr);
}

// The director on the run loop, as the client runs it headless: one animation interval of
// clock time per frame, and pausing slows the display link to 15 refreshes.
TEST_F(PlatformShell, DirectorRunsFromTheDisplayLinkWithExactDeltas)
{
    std::string error;
    auto surface = host::GLSurface::create(64, 48, &error);
    ASSERT_TRUE(surface) << error;
    CCEGLView::sharedOpenGLView()->setSurface(surface.get());
    host::RunLoop& loop = host::RunLoop::main();
    // Deterministic pacing makes each run-loop turn give the director exactly its interval, so the
    // deltas can be checked exactly.
    loop.setPacing(host::RunLoop::Pacing::Deterministic);

    TestApp app;
    CCDirector* director = CCDirector::sharedDirector();
    director->attachGLView(CCEGLView::sharedOpenGLView());
    director->setAnimationInterval(0.025);
    director->runWithScene(CCScene::create());
    app.run();
    // 0.025 s is 1.5 refreshes, which becomes one refresh per frame.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 1);

    const unsigned int before = director->getTotalFrames();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(loop.runOnce());
    // Three turns draw three frames.
    EXPECT_EQ(director->getTotalFrames(), before + 3);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.025f);
    // An empty scene leaves the cleared colour: black with full alpha.
    EXPECT_EQ(surface->readPixels(10, 10, 1, 1), (std::vector<uint8_t>{0, 0, 0, 255}));

    director->pause();
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
    ASSERT_TRUE(loop.runOnce());
    // Paused, a frame comes every 15 refreshes, so the delta is 15/60 = 0.25 s.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    director->resume();
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getInterval(), 1);

    director->end();
    loop.runOnce(); // tears down; closing the view ends the loop
    EXPECT_TRUE(loop.hasQuit());
    // Detached before surface goes out of scope at the end of the test.
    CCEGLView::sharedOpenGLView()->setSurface(nullptr);
}

} // namespace
