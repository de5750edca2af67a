// SDL window + GL ES 2.0 context, pixel read-back and PNG output.
#include "host/GLSurface.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "host/FrameFences.h"
#include "host/Video.h"
#include "host/WindowFit.h"

namespace host {

namespace {
void requestContextAttributes()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// True when the current context speaks GL ES 2.0 or later.
bool contextIsES2()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    return version && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 2;
}

// The widths of a window's frame, drawn by the window manager around its inside.
struct WindowFrame
{
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The room a window's inside has on a display: its usable area (without panels and docks)
// less the window's frame; empty when the display is unknown.
PixelSize usableArea(int display, const WindowFrame& frame)
{
    SDL_Rect usable{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0)
        return {};
    return {usable.w - frame.left - frame.right, usable.h - frame.top - frame.bottom};
}
} // namespace

std::unique_ptr<GLSurface> GLSurface::create(int widthPx, int heightPx, std::string* error)
{
    return open(widthPx, heightPx, "client", false, error);
}

std::unique_ptr<GLSurface> GLSurface::createWindow(int widthPx, int heightPx, const std::string& title,
                                                   std::string* error)
{
    return open(widthPx, heightPx, title.c_str(), true, error);
}

std::unique_ptr<GLSurface> GLSurface::open(int widthPx, int heightPx, const char* title, bool fitsDisplay,
                                           std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::unique_ptr<GLSurface>();
    };
    if (widthPx <= 0 || heightPx <= 0)
        return fail("invalid surface size " + std::to_string(widthPx) + "x" + std::to_string(heightPx));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());

    // Asked only now: until the video has started, its driver (and so whether a window can be
    // seen at all) is unknown.
    const bool shown = !isHeadless();
    const bool fitted = fitsDisplay && shown;
    std::unique_ptr<GLSurface> surface(new GLSurface());
    requestContextAttributes();
    const Uint32 flags =
        SDL_WINDOW_OPENGL | (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) | (fitted ? SDL_WINDOW_RESIZABLE : 0);
    // A window that fits opens inside the display already; its frame is known only once it is
    // shown, and fitToDisplay then takes that off too.
    const PixelSize size = fitted ? fitInside({widthPx, heightPx}, usableArea(0, {})) : PixelSize{widthPx, heightPx};
    surface->window_ =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    if (!surface->window_)
        return fail(std::string("cannot create a window: ") + SDL_GetError());
    surface->context_ = SDL_GL_CreateContext(surface->window_);
    if (!surface->context_)
        return fail(std::string("no OpenGL ES 2.0 context: ") + SDL_GetError());
    if (!contextIsES2())
        return fail("no OpenGL ES 2.0 context: the driver offers only an older GL");
    // A shown window's swap waits for its frame, so the glFinish after it costs nothing; the
    // offscreen driver's does not, and there one frame is left in flight.
    surface->frames_ = std::make_unique<FrameFences>(shown ? FenceCalls() : FenceCalls::ofCurrentContext());
    if (fitted)
        surface->fitToDisplay(widthPx, heightPx);
    surface->updateSize();
    glViewport(0, 0, surface->width_, surface->height_);
    return surface;
}

// Sizes the window to the largest of the asked proportions that fits the usable area of its
// display with its frame, and centres it there.
void GLSurface::fitToDisplay(int widthPx, int heightPx)
{
    const int display = SDL_GetWindowDisplayIndex(window_);
    WindowFrame frame;
    SDL_PumpEvents(); // the window manager's word on the frame arrives as an event
    SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right); // zero where unknown
    const PixelSize room = usableArea(display, frame);
    const PixelSize fitted = fitInside({widthPx, heightPx}, room);
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (room.width <= 0 || (fitted.width == width && fitted.height == height))
        return;
    SDL_SetWindowSize(window_, fitted.width, fitted.height);
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(display, &usable);
    // SDL places the inside of the window; its frame goes around that.
    SDL_SetWindowPosition(window_, usable.x + frame.left + (room.width - fitted.width) / 2,
                          usable.y + frame.top + (room.height - fitted.height) / 2);
}

GLSurface::~GLSurface()
{
    frames_.reset(); // its fence belongs to the context's display
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLSurface::makeCurrent()
{
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GLSurface::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(window_, title.c_str());
}

void GLSurface::updateSize()
{
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

void GLSurface::present()
{
    if (keepNext_) {
        keptFrame_ = readPixels(0, 0, width_, height_);
        keptWidth_ = width_; // the window may be resized before the frame is saved
        keptHeight_ = height_;
        keepNext_ = false;
    }
    SDL_GL_SwapWindow(window_);
    // The offscreen driver's swap neither flushes nor waits, and frames queued behind keep
    // their memory in the driver (megabytes each): closing every frame bounds the queue.
    frames_->closeFrame();
}

void GLSurface::keepNextPresentedFrame()
{
    keepNext_ = true;
}

std::vector<uint8_t> GLSurface::readPixels(int x, int y, int w, int h) const
{
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
        return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

namespace {

// The screen shows a frame opaque, whatever alpha its drawing left in the surface (a fading
// or cross-fading scene leaves less than 255 everywhere): so is a screenshot of it, which
// image viewers would otherwise show washed out.
std::vector<uint8_t> opaque(std::vector<uint8_t> rgba)
{
    for (size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        rgba[alpha] = 255;
    return rgba;
}

} // namespace

bool GLSurface::savePNG(const std::string& path) const
{
    if (!keptFrame_.empty())
        return writePNG(path, opaque(keptFrame_), keptWidth_, keptHeight_);
    return writePNG(path, opaque(readPixels(0, 0, width_, height_)), width_, height_);
}

int GLSurface::width() const
{
    return width_;
}

int GLSurface::height() const
{
    return height_;
}

bool writePNG(const std::string& path, const std::vector<uint8_t>& rgbaBottomUp, int width, int height)
{
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() != static_cast<size_t>(width) * height * 4)
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const size_t stride = static_cast<size_t>(width) * 4;
        for (int row = height - 1; row >= 0; --row) // GL rows run bottom-up, PNG rows top-down
            png_write_row(png, const_cast<png_bytep>(rgbaBottomUp.data() + row * stride));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

} // namespace host
