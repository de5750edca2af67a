// The on-screen keyboard stand-in: one keyboard for the process, owned by the view that is
// first responder. A view taking it posts will-show with the keyboard's frame on the screen
// (216 or 162 points high on a phone, 264 or 352 on a tablet, portrait or landscape; in
// landscape the frame lies along the portrait screen's side, as the platform reports it);
// giving it up posts will-hide. While shown, host::TextInput is on so typed text can reach
// the responder. Main thread only.
#pragma once

#include <functional>

#include "host/ui/Geometry.h"

namespace host::ui {

class View;

struct KeyboardInfo
{
    Rect endFrame; // screen points, portrait screen coordinates
    float duration = 0.25f;
};

enum class KeyboardEvent { WillShow, WillHide };

class Keyboard
{
  public:
    using Observer = std::function<void(const KeyboardInfo&)>;

    // Returns a token for removeObserver (never 0).
    static int addObserver(KeyboardEvent event, Observer observer);
    static void removeObserver(int token);

    static View* responder();
    // Makes the view the keyboard's owner and posts will-show (also when another view had
    // it: the platform announces the keyboard again for each field).
    static void take(View* view);
    // Ends the view's ownership, posting will-hide; nothing when it is not the owner.
    static void release(View* view);
    // Drops the owner without notifications (it is being destroyed).
    static void forget(View* view);

    // The keyboard's frame for the current device and status-bar orientation.
    static KeyboardInfo shownInfo();
};

} // namespace host::ui
