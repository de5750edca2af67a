// CCEGLView: the platform operations of the GL view over the shared surface view.
#include "engine/platform/ios/CCEGLView.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/ios/CCDirectorCaller.h"
#include "engine/platform/ios/EAGLView.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"

namespace engine {

CCEGLView* CCEGLView::sharedOpenGLView()
{
    // Lives until process exit; thread-safe one-time construction.
    static CCEGLView* view = new CCEGLView();
    return view;
}

CCEGLView::CCEGLView()
{
    // When no shared surface view exists yet, the frame keeps its default size.
    if (EAGLView* surfaceView = EAGLView::sharedEGLView())
        setFrameSize(static_cast<float>(surfaceView->getWidth()), static_cast<float>(surfaceView->getHeight()));
}

CCEGLView::~CCEGLView() = default;

void CCEGLView::setSurface(host::GLSurface* surface)
{
    // The old surface view is dropped first, so a null surface, or a failed viewWithSurface,
    // leaves none.
    m_surfaceView.reset();
    if (!surface)
        return;
    m_surfaceView = EAGLView::viewWithSurface(surface, kEAGLColorFormatRGBA8, kGLDepth24Stencil8);
    if (m_surfaceView)
        setFrameSize(static_cast<float>(m_surfaceView->getWidth()), static_cast<float>(m_surfaceView->getHeight()));
}

host::GLSurface* CCEGLView::getSurface() const
{
    // Null while no surface view exists; every caller below checks for it.
    return m_surfaceView ? m_surfaceView->context() : nullptr;
}

void CCEGLView::surfaceResized()
{
    host::GLSurface* surface = getSurface();
    if (!surface)
        return;
    surface->updateSize();
    if (surface->width() <= 0 || surface->height() <= 0)
        return; // minimised: nothing to lay out
    // With no design resolution yet, the frame and design size both take the new size. Otherwise
    // only m_obScreenSize is set directly, because setFrameSize would overwrite the design size,
    // and the stored design size and policy are applied again to get the new scales and viewport.
    if (m_eResolutionPolicy == kResolutionUnKnown) {
        setFrameSize(static_cast<float>(surface->width()), static_cast<float>(surface->height()));
    } else {
        m_obScreenSize = CCSize(static_cast<float>(surface->width()), static_cast<float>(surface->height()));
        setDesignResolutionSize(m_obDesignResolutionSize.width, m_obDesignResolutionSize.height, m_eResolutionPolicy);
    }
    // The layout request comes after the scales are updated, so the drawn frame uses them.
    m_surfaceView->setNeedsLayout();
}

void CCEGLView::setViewTitle(const char* name)
{
    CCEGLViewProtocol::setViewTitle(name);
    // The base class keeps at most 49 bytes, while the surface gets the whole string.
    if (host::GLSurface* surface = getSurface(); surface && name && *name)
        surface->setTitle(name);
}

void CCEGLView::closeView()
{
    // The caller goes first, so its display link stops ticking the director before the run loop is
    // asked to quit.
    CCDirectorCaller::destroy();
    host::RunLoop::main().requestQuit();
}

bool CCEGLView::isGLReady()
{
    return EAGLView::sharedEGLView() != nullptr;
}

void CCEGLView::swapBuffers()
{
    if (EAGLView* surfaceView = EAGLView::sharedEGLView())
        surfaceView->swapBuffers();
}

void CCEGLView::setKeyboardOpen(bool open)
{
    EAGLView* surfaceView = EAGLView::sharedEGLView();
    if (!surfaceView)
        return;
    if (open)
        surfaceView->becomeFirstResponder();
    else
        surfaceView->resignFirstResponder();
}

bool CCEGLView::setContentScaleFactor(float factor)
{
    // The scale factor may only be set while no policy has been chosen, since
    // setDesignResolutionSize overwrites both scales.
    if (m_eResolutionPolicy != kResolutionUnKnown) {
        std::fprintf(stderr, "Assert failed: %s (engine/platform/ios/CCEGLView:%d)\n",
                     "m_eResolutionPolicy == kResolutionUnKnown", 51);
        std::abort();
    }
    m_fScaleX = m_fScaleY = factor;
    if (EAGLView* surfaceView = EAGLView::sharedEGLView())
        surfaceView->setNeedsLayout();
    return true;
}

} // namespace engine
