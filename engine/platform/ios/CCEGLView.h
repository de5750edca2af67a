// The engine's view of the GL surface: frame size in pixels, design resolution in points,
// the viewport, and the platform operations (present, close) the director needs.
#pragma once

#include "engine/base/CCGeometry.h"

namespace host {
class GLSurface;
}

namespace engine {

class EGLTouchDelegate;

enum ResolutionPolicy {
    kResolutionExactFit = 0,
    kResolutionNoBorder = 1,
    kResolutionShowAll = 2,
    kResolutionFixedHeight = 3,
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5
};

class CCEGLView {
public:
    // The single view, created on first call; its frame is the bound surface's size.
    static CCEGLView* sharedOpenGLView();

    // Binds the surface the view presents; frame size and design size become its size.
    // The shell calls this before the director attaches the view.
    void setSurface(host::GLSurface* surface);
    host::GLSurface* getSurface() const { return m_surface; }

    // Destroys the shared director caller and ends the main run loop (the window closes).
    virtual void closeView();
    void end() { closeView(); }
    virtual bool isGLReady();
    virtual void swapBuffers();

    virtual const CCSize& getFrameSize() const { return m_obScreenSize; }
    // Frame size and design size both become (width, height).
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    virtual const CCSize& getDesignResolutionSize() const { return m_obDesignResolutionSize; }
    virtual void setTouchDelegate(EGLTouchDelegate* delegate) { m_pDelegate = delegate; }
    // glViewport of the rectangle in points, scaled to pixels and offset by the viewport.
    virtual void setViewPortInPoints(float x, float y, float w, float h);

    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

protected:
    CCEGLView() = default;
    virtual ~CCEGLView() = default;

    EGLTouchDelegate* m_pDelegate = nullptr;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int m_eResolutionPolicy = kResolutionUnKnown;
    host::GLSurface* m_surface = nullptr;
};

}  // namespace engine
