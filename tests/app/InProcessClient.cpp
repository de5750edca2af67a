/*
 * Drives the client's application inside the test process. runApplication points the engine at a
 * game folder and a fresh user folder, gives the GL view a surface of the screen size, sets the
 * main run loop to deterministic pacing and launches the AppDelegate, then hands over to the
 * caller's feed. The input helpers push SDL events and turn one frame after each, so every press
 * and release is handled before the next is sent.
 */
#include "tests/app/InProcessClient.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace apptest {

namespace {

void pushEvent(const SDL_Event& event)
{
    // SDL_PushEvent takes a non-const pointer, so the event is copied first.
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
    runFrames(1);
}

} // namespace

void runFrames(int count)
{
    for (int i = 0; i < count; ++i)
        host::RunLoop::main().runOnce();
}

void tapMiddle()
{
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = kScreenWidth / 2;
        event.button.y = kScreenHeight / 2;
        pushEvent(event);
    }
}

void tiltRight()
{
    for (bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_RIGHT;
        pushEvent(event);
    }
}

void runApplication(const std::string& bundle, const std::string& tag, const std::function<void()>& feed)
{
    setenv("ENGINE_USER_ROOT", testsupport::makeTempDir(tag + "-user").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine::CCFileUtils::setBundleRoot(bundle);
    std::string error;
    const std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(kScreenWidth, kScreenHeight, &error);
    if (!surface) {
        std::fprintf(stderr, "no surface: %s\n", error.c_str());
        std::_Exit(1);
    }
    engine::CCEGLView::sharedOpenGLView()->setSurface(surface.get());
    host::RunLoop& loop = host::RunLoop::main();
    loop.setPacing(host::RunLoop::Pacing::Deterministic);
    loop.setSurfaceSize(kScreenWidth, kScreenHeight);
    AppDelegate application;
    application.onLaunchFinished();
    runFrames(1);
    feed();
    runFrames(1);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace apptest
