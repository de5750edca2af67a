// Something the GL view draws over every frame before presenting it, and gives input to
// first while it asks for it: the account kits' windows. One may be installed at a time.
// Main thread only.
#pragma once

#include <cstdint>

#include "host/Input.h"

namespace host {

class FrameOverlay
{
  public:
    virtual ~FrameOverlay() = default;

    // Draws over the frame in the current GL context, a surface of the given pixel size.
    // The GL state the engine relies on is left as it was found.
    virtual void drawOverFrame(int widthPx, int heightPx) = 0;
    // Whether touches and text go to the overlay now instead of to the game.
    virtual bool takesInput() const = 0;
    // Whether a touch beginning at this surface point (pixels, y downwards) goes to the
    // overlay while it does not take input as a whole: it lands on something the overlay
    // shows over the game.
    virtual bool takesTouchAt(float x, float y, int surfaceWidthPx, int surfaceHeightPx) const { return false; }
    // Touches in surface pixels (y downwards), of a surface of the given size.
    virtual void onTouches(TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[],
                           int surfaceWidthPx, int surfaceHeightPx) = 0;
    virtual void onTextInput(const char* utf8) = 0;
    virtual void onKey(int32_t keycode, bool down) = 0;

    // Installs the overlay (null removes it); the caller keeps it alive while installed.
    static void install(FrameOverlay* overlay);
    static FrameOverlay* installed();
};

} // namespace host
