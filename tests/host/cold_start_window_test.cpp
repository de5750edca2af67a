// The client's window from a cold start: the platform shell's launch, in a fresh process where
// SDL's video has not been started, on an X display smaller than the device's screen. The
// display is a virtual X server of the test's own (Xvfb, installed by scripts/deps.sh), so
// SDL runs its real windowing driver and no outside display is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/ios/AppController.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "host/GLSurface.h"
#include "tests/support/VirtualDisplay.h"

namespace {

// The game's application object stand-in: at launch, when the game would start drawing, it
// prints the window's size and whether the user may resize it.
class WindowProbe : public engine::CCApplication
{
  public:
    bool onLaunchFinished() override
    {
        SDL_Window* window = engine::CCEGLView::sharedOpenGLView()->getSurface()->window();
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        std::fprintf(stderr, "window %dx%d resizable %d\n", width, height,
                     (SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) != 0);
        return true;
    }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

// The client's start-up for `device` on `display`, as a run from a desktop makes it.
void launchOn(const std::string& display, const char* device)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "not a cold start: SDL video already runs\n");
        std::_Exit(1);
    }
    unsetenv("SDL_VIDEODRIVER"); // the test programs' offscreen default; a desktop run has none
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", display.c_str(), 1);
    WindowProbe application;
    engine::LaunchOptions options;
    options.device = device;
    options.frames = 0; // the launch alone
    engine::AppController controller;
    std::_Exit(controller.run(options));
}

TEST(ColdStartWindow, FitsASmallDisplayWithTheScreensProportionsAndCanBeResized)
{
    const testsupport::VirtualDisplay display("800x600x24");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start (scripts/deps.sh installs it)";
    const struct
    {
        const char* device;
        const char* window;
    } cases[] = {
        {"iphone", "window 338x600 resizable 1\n"},  // 640x1136
        {"iphone4", "window 400x600 resizable 1\n"}, // 640x960
        {"ipad", "window 450x600 resizable 1\n"},    // 1536x2048
    };
    for (const auto& c : cases)
        EXPECT_EXIT(launchOn(display.name(), c.device), testing::ExitedWithCode(0), c.window) << c.device;
}

} // namespace
