// SDL text input switching.
#include "host/TextInput.h"

#include <SDL.h>

namespace host {

namespace {
// Kept here rather than asked of SDL, so the answer holds whether or not the video system was
// initialised.
bool g_active = false;
}

void TextInput::start()
{
    g_active = true;
    // SDL text input is switched only when video is initialised; the flag changes either way.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StartTextInput();
}

void TextInput::stop()
{
    g_active = false;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
}

bool TextInput::isActive()
{
    return g_active;
}

bool TextInput::isControlHeld()
{
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

std::string TextInput::clipboardText()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return std::string();
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    // The string is allocated by SDL and released with SDL_free once it has been copied.
    SDL_free(text);
    return copy;
}

} // namespace host
