// Video driver choice for headless and windowed runs.
#include "host/Video.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace host {

bool chooseVideoDriver(bool forceHeadless)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to the empty string counts as absent, so an empty DISPLAY with no
    // WAYLAND_DISPLAY still picks the offscreen driver.
    const bool noDisplay = !(display && *display) && !(wayland && *wayland);
    if (forceHeadless || noDisplay) {
        // This overwrites any driver the user chose, and it takes effect only if SDL's video is
        // initialised afterwards.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return true;
    }
    return false;
}

bool isHeadless()
{
    // Before video is initialised, the run counts as headless.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace host
