// CCCamera: eye, center and up of a node's look-at camera and its cached view matrix.
#include "engine/runtime/CCCamera.h"

#include <algorithm>
#include <cfloat>

#include "engine/base/CCString.h"
#include "host/MatrixKit.h"

namespace engine {

CCCamera::CCCamera()
{
    // Running restore in the constructor sets every field, including the cached matrix, before
    // init is called; init then repeats it.
    restore();
}

CCCamera::~CCCamera() = default;

float CCCamera::getZEye()
{
    // With this value the default eye sits a tiny distance along z from the default center (0, 0,
    // 0), so the two points never coincide.
    return FLT_EPSILON;
}

bool CCCamera::init()
{
    restore();
    return true;
}

void CCCamera::restore()
{
    m_fEyeX = m_fEyeY = 0.f;
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.f;
    m_fUpX = 0.f;
    m_fUpY = 1.f;
    m_fUpZ = 0.f;
    kmMat4 identity;
    kmMat4Identity(&identity);
    // The cache holds the identity and the dirty flag is cleared, so a locate straight after
    // restore multiplies the identity and builds no look-at.
    std::copy(identity.mat, identity.mat + 16, m_fLookupMatrix);
    m_bDirty = false;
}

CCString* CCCamera::description()
{
    return CCString::createFormatted("<CCCamera | center = (%.2f,%.2f,%.2f)>", m_fCenterX, m_fCenterY, m_fCenterZ);
}

void CCCamera::setEyeXYZ(float x, float y, float z)
{
    m_fEyeX = x;
    m_fEyeY = y;
    m_fEyeZ = z;
    // The setters only mark the camera dirty, so several setter calls in a row cost a single
    // rebuild at the next locate.
    m_bDirty = true;
}

void CCCamera::setCenterXYZ(float x, float y, float z)
{
    m_fCenterX = x;
    m_fCenterY = y;
    m_fCenterZ = z;
    m_bDirty = true;
}

void CCCamera::setUpXYZ(float x, float y, float z)
{
    m_fUpX = x;
    m_fUpY = y;
    m_fUpZ = z;
    m_bDirty = true;
}

void CCCamera::getEyeXYZ(float* x, float* y, float* z) const
{
    *x = m_fEyeX;
    *y = m_fEyeY;
    *z = m_fEyeZ;
}

void CCCamera::getCenterXYZ(float* x, float* y, float* z) const
{
    *x = m_fCenterX;
    *y = m_fCenterY;
    *z = m_fCenterZ;
}

void CCCamera::getUpXYZ(float* x, float* y, float* z) const
{
    *x = m_fUpX;
    *y = m_fUpY;
    *z = m_fUpZ;
}

void CCCamera::locate()
{
    kmMat4 view;
    // When dirty, the look-at is built from the current eye, center and up and then stored in the
    // cache. When clean, the cache is copied back. In both cases `view` holds the matrix that is
    // applied. Calling setDirty(false) after a setter makes locate reuse the old cache.
    if (m_bDirty) {
        const kmVec3 eye{m_fEyeX, m_fEyeY, m_fEyeZ};
        const kmVec3 center{m_fCenterX, m_fCenterY, m_fCenterZ};
        const kmVec3 up{m_fUpX, m_fUpY, m_fUpZ};
        kmMat4LookAt(&view, &eye, &center, &up);
        std::copy(view.mat, view.mat + 16, m_fLookupMatrix);
        m_bDirty = false;
    } else {
        std::copy(m_fLookupMatrix, m_fLookupMatrix + 16, view.mat);
    }
    // This multiplies into the current matrix rather than loading it, so the camera composes with
    // whatever transform is already current.
    kmGLMultMatrix(&view);
}

} // namespace engine
