// The GL view over the host surface: sizes, viewport, present and close.
#include "engine/platform/ios/CCEGLView.h"

#include <GLES2/gl2.h>

#include "engine/platform/ios/CCDirectorCaller.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"

namespace engine {

CCEGLView* CCEGLView::sharedOpenGLView()
{
    // Lives until process exit; thread-safe one-time construction.
    static CCEGLView* view = new CCEGLView();
    return view;
}

void CCEGLView::setSurface(host::GLSurface* surface)
{
    m_surface = surface;
    if (surface)
        setFrameSize(static_cast<float>(surface->width()), static_cast<float>(surface->height()));
}

void CCEGLView::setFrameSize(float width, float height)
{
    m_obScreenSize = CCSize(width, height);
    m_obDesignResolutionSize = CCSize(width, height);
}

void CCEGLView::closeView()
{
    CCDirectorCaller::destroy();
    host::RunLoop::main().requestQuit();
}

bool CCEGLView::isGLReady()
{
    return m_surface != nullptr;
}

void CCEGLView::swapBuffers()
{
    if (m_surface)
        m_surface->present();
}

CCSize CCEGLView::getVisibleSize() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

CCPoint CCEGLView::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPoint(0, 0);
}

void CCEGLView::setViewPortInPoints(float x, float y, float w, float h)
{
    glViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
               static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y),
               static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

}  // namespace engine
