// kitdemo's stand-in for the game when it runs against the channel kit's services (tools/kitfake):
// a menu on the game's window that opens the kit's login, account settings and automatic
// login and logs the game out, and a delegate that prints every call the kit makes and
// answers a game-account login with success, as a game would once its own server agreed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/Window.h"
#include "kits/channel/ZAVAZDelegate.h"

class ChannelGame
{
  public:
    // Points the channel kit at the service (an empty one leaves the kit's settings as they
    // are), installs the delegate, hands the kit the game's
    // accounts and puts the menu on the game's window. False when the kit cannot start.
    bool start(const std::string& service, host::ui::Window& game);
    // Lays the menu out on the screen of that moment.
    void layout(const host::ui::Rect& screen);

  private:
    std::shared_ptr<ZAVAZDelegate> delegate_;
    std::vector<std::shared_ptr<host::ui::Button>> menu_;
};
