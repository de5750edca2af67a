// The benchmarks' 2-D stage without a director: one unit per pixel, the origin at the bottom left.
#pragma once

#include "host/MatrixKit.h"

inline void pixelProjection(float width, float height)
{
    host::kmMat4 ortho;
    host::kmMat4OrthographicProjection(&ortho, 0, width, 0, height, -1024, 1024);
    kmGLMatrixMode(host::KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(host::KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}
