// Message boxes on their own thread, since SDL's boxes block until dismissed.
#include "host/MessageBox.h"

#include <SDL.h>

#include <thread>

#include "host/Video.h"

namespace host {

bool showMessageBox(const std::string& title, const std::string& message)
{
    if (isHeadless())
        return false;
    std::thread([title, message] {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr);
    }).detach();
    return true;
}

}  // namespace host
