// CCEGLView: the single GL view of this platform. The design resolution, viewport and touch
// slots come from CCEGLViewProtocol; the platform operations (present, close, keyboard) go to
// the shared surface view (EAGLView), which this object makes over the host's GL surface.
#pragma once

#include <memory>

#include "engine/platform/ios/CCEGLViewProtocol.h"

namespace host {
class GLSurface;
}

namespace engine {

class EAGLView;

class CCEGLView : public CCEGLViewProtocol
{
  public:
    // The single view, created on first call; its frame is the shared surface view's size.
    static CCEGLView* sharedOpenGLView();

    // Makes the shared surface view over the surface (frame size and design size become its
    // size in pixels) and lets it hear the main run loop's input; null drops the surface view.
    // The shell calls this before the director attaches the view.
    void setSurface(host::GLSurface* surface);
    host::GLSurface* getSurface() const;

    // The window was resized: the frame becomes the surface's new size, the design resolution
    // stays and its policy places it in the new frame, and a frame is drawn at once.
    void surfaceResized();
    // Also the window's title (in full; the stored name is cut as usual).
    void setViewTitle(const char* name) override;

    // Destroys the shared director caller and ends the main run loop (the window closes).
    void closeView() override;
    void end() { closeView(); }
    // True while a surface view exists.
    bool isGLReady() override;
    void swapBuffers() override;
    // Opening gives the surface view the keyboard (text input starts, the keyboard shows);
    // closing takes it back.
    void setKeyboardOpen(bool open) override;

    // Only before the first design resolution: the process stops otherwise.
    virtual bool setContentScaleFactor(float factor);

  protected:
    CCEGLView();
    ~CCEGLView() override;

  private:
    std::unique_ptr<EAGLView> m_surfaceView;
};

} // namespace engine
