/*
 * Sends synthetic SDL left-button events straight to the main run loop's dispatcher: a press, then
 * a release at the same point.
 */
#include "tests/support/HostEvents.h"

#include <SDL.h>

#include "host/RunLoop.h"

namespace testsupport {

void click(int x, int y)
{
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    host::RunLoop::main().dispatchEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    host::RunLoop::main().dispatchEvent(e);
}

}  // namespace testsupport
