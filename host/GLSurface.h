// An SDL2 window with an OpenGL ES 2.0 context (RGBA8, depth 24, stencil 8): the surface the
// engine draws into. The window stays hidden when SDL runs on its offscreen driver.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace host {

class FrameFences;

class GLSurface
{
  public:
    // A surface of the given size in pixels with its context made current, or null with the
    // reason in *error when no GL ES 2.0 context can be had.
    static std::unique_ptr<GLSurface> create(int widthPx, int heightPx, std::string* error);
    // The application's window: titled, and on a display too small for the size asked, opened
    // scaled down to the display's usable area with the same proportions; the user may resize
    // it. Headless it is exactly the size asked, like create().
    static std::unique_ptr<GLSurface> createWindow(int widthPx, int heightPx, const std::string& title,
                                                   std::string* error);
    ~GLSurface();
    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;

    void makeCurrent();
    void setTitle(const std::string& title);
    // Reads the drawable's size again, after the window was resized.
    void updateSize();
    // Shows the frame drawn since the last present (swaps buffers) and returns once the driver
    // has drawn it (a shown window) or, headless, the frame before it, so at most this frame
    // is left to draw (see FrameFences).
    void present();
    // RGBA8 pixels of the current draw buffer, bottom row first as GL gives them; empty when
    // the rectangle does not lie inside the surface.
    std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
    // Writes the surface as a PNG (top row first), opaque as the screen shows it (alpha 255 in
    // every pixel): the frame kept by keepNextPresentedFrame when there is one, otherwise the
    // current draw buffer.
    bool savePNG(const std::string& path) const;
    int width() const;
    int height() const;

    // Makes the next present() copy the frame before swapping, so it can be saved after the
    // swap has made the back buffer's content undefined.
    void keepNextPresentedFrame();

    SDL_Window* window() const { return window_; }

  private:
    GLSurface() = default;
    // A window that fits the display when `fitsDisplay` and windows are seen at all.
    static std::unique_ptr<GLSurface> open(int widthPx, int heightPx, const char* title, bool fitsDisplay,
                                           std::string* error);
    void fitToDisplay(int widthPx, int heightPx);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<FrameFences> frames_;
    int width_ = 0;
    int height_ = 0;
    bool keepNext_ = false;
    std::vector<uint8_t> keptFrame_;
    int keptWidth_ = 0;
    int keptHeight_ = 0;
};

// Writes RGBA8 pixels given bottom row first as a PNG file (top row first). False on failure.
bool writePNG(const std::string& path, const std::vector<uint8_t>& rgbaBottomUp, int width, int height);

} // namespace host
