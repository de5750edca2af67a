// The toolkit's windows on the client's screen: installed as the GL view's frame overlay, it
// draws the visible windows (lowest level first) through a Canvas into a texture laid over
// the game's frame, and while a window other than the game's own is key it takes the
// touches (surface pixels to screen points) and the typed text and keys for the keyboard's
// owner. The game's window is a clear, key, visible window whose touches go on to the game:
// the place for the HUD and toasts when no kit window is up. Main thread only.
#pragma once

#include <memory>

#include "host/FrameOverlay.h"
#include "host/ui/Canvas.h"
#include "host/ui/Window.h"

namespace host::ui {

class ScreenOverlay : public host::FrameOverlay
{
  public:
    // Installs the shared overlay and makes the game's window key and visible.
    static ScreenOverlay& install();
    static void uninstall();
    Window& gameWindow() { return *gameWindow_; }
    // Deletes the overlay's GL objects while their context is current, before that context
    // goes (a new surface takes its place); the next draw makes them again in the new one.
    void releaseGLObjects();

    // Draws every visible window into the canvas (sized in pixels; its scale maps points to
    // pixels). False when there is nothing to show.
    static bool render(Canvas& canvas);

    void drawOverFrame(int widthPx, int heightPx) override;
    bool takesInput() const override;
    // A view on the game's window takes the touches that land on it; the window itself, its
    // root view and the clear window overlay views around their content do not.
    bool takesTouchAt(float x, float y, int surfaceWidthPx, int surfaceHeightPx) const override;
    void onTouches(TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[],
                   int surfaceWidthPx, int surfaceHeightPx) override;
    void onTextInput(const char* utf8) override;
    void onKey(int32_t keycode, bool down) override;

    ~ScreenOverlay() override;

  private:
    ScreenOverlay();
    void upload(const Canvas& canvas);

    std::shared_ptr<Window> gameWindow_;
    std::unique_ptr<Canvas> canvas_; // kept from frame to frame
    bool canvasDrawn_ = false;       // the canvas holds drawing to clear before the next frame
    unsigned texture_ = 0;
    unsigned program_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
};

} // namespace host::ui
