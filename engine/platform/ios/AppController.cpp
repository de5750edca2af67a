// The application shell: launch, main run loop, and life-cycle forwarding.
#include "engine/platform/ios/AppController.h"

#include <cstdio>

#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCDirectorCaller.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCUserDefault.h"
#include "engine/platform/ios/UserFolders.h"
#include "engine/runtime/CCDirector.h"
#include "host/Device.h"
#include "host/GLSurface.h"
#include "host/Locale.h"
#include "host/Timer.h"
#include "host/Video.h"
#include "host/ui/ScreenOverlay.h"
#include "host/ui/Window.h"

namespace engine {

AppController::AppController() = default;

AppController::~AppController()
{
    host::RunLoop::main().setLifecycleListener(nullptr);
}

int AppController::run(const LaunchOptions& options)
{
    if (!host::Device::select(options.device)) {
        std::fprintf(stderr, "client: unknown device '%s'; known:", options.device.c_str());
        for (const auto& profile : host::Device::profiles())
            std::fprintf(stderr, " %s", profile.name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    if (!options.language.empty()) {
        if (!CCApplication::isKnownLanguage(options.language)) {
            std::fprintf(stderr, "client: unknown language '%s'; known: %s\n", options.language.c_str(),
                         CCApplication::knownLanguageCodes().c_str());
            return 2;
        }
        host::Locale::overridePreferredLanguage(options.language);
    }
    if (!options.resources.empty())
        CCFileUtils::setBundleRoot(options.resources);
    // Each game keeps its own settings, documents and updates; nothing has asked for them yet.
    UserFolders::selectGame(CCFileUtils::getBundleRoot());

    const bool headless = host::chooseVideoDriver(options.headless);
    host::RunLoop& loop = host::RunLoop::main();
    loop.setPacing(headless && !options.realtime ? host::RunLoop::Pacing::Deterministic
                                                 : host::RunLoop::Pacing::RealTime);

    // The window and its GL surface, at the device's screen size in pixels (scaled down to fit
    // a smaller display).
    const host::DeviceProfile& device = host::Device::current();
    std::string error;
    // The game names the window at launch.
    m_surface = host::GLSurface::createWindow(device.pixelWidth(), device.pixelHeight(), "client", &error);
    if (!m_surface) {
        std::fprintf(stderr, "client: OpenGL ES 2.0 is required: %s\n", error.c_str());
        return 1;
    }
    CCEGLView::sharedOpenGLView()->setSurface(m_surface.get());
    // The account kits' windows, drawn over the game's frames; their images in the bundle.
    host::ui::ImageStore::setBundleRoot(CCFileUtils::getBundleRoot());
    host::ui::ScreenOverlay::install();

    loop.setLifecycleListener(this);
    loop.setSurfaceSize(m_surface->width(), m_surface->height());
    host::GLSurface* surface = m_surface.get();
    const bool wantScreenshot = !options.screenshot.empty();
    loop.setFrameLimit(options.frames, [surface, wantScreenshot] {
        if (wantScreenshot)
            surface->keepNextPresentedFrame();
    });
    if (options.frames == 0)
        loop.requestQuit();

    CCApplication::sharedApplication()->run();
    int status = loop.run();
    // What the toolkit's windows show (toasts, alerts, web pages, the keyboard, the kits'
    // screens) ends here with every timer, while all that their views use still exists: the
    // statics that keep views go at exit in no set order, and reach only what is never destroyed.
    host::ui::Window::closeAll();
    host::Timer::cancelAll();
    CCDirectorCaller::destroy();
    ccDestroyObjectsScriptsReleased();

    if (wantScreenshot && !m_surface->savePNG(options.screenshot)) {
        std::fprintf(stderr, "client: cannot write screenshot '%s'\n", options.screenshot.c_str());
        status = 1;
    }
    host::ui::ScreenOverlay::uninstall();
    CCEGLView::sharedOpenGLView()->setSurface(nullptr);
    m_surface.reset();
    std::fflush(stdout);
    return status;
}

void AppController::willResignActive()
{
    CCDirector::sharedDirector()->pause();
}

void AppController::didBecomeActive()
{
    CCDirector::sharedDirector()->resume();
}

void AppController::didEnterBackground()
{
    CCApplication::sharedApplication()->onEnterBackground();
    CCUserDefault::flushShared(); // the system may end a process in the background unasked
}

void AppController::willEnterForeground()
{
    CCApplication::sharedApplication()->onEnterForeground();
}

void AppController::didReceiveMemoryWarning()
{
    CCDirector::sharedDirector()->purgeCachedData();
}

void AppController::didResize(int, int)
{
    CCEGLView::sharedOpenGLView()->surfaceResized();
}

void AppController::willTerminate()
{
    CCUserDefault::flushShared();
}

} // namespace engine
