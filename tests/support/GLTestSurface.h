// The headless GL ES surface shared by the drawing tests of one test program.
#pragma once

namespace host {
class GLSurface;
}

namespace testsupport {

// The program's one surface, made on the first call with the given size, then made current
// with the viewport covering it and the configuration told about the GPU. Null, with a test
// failure, when no GL ES 2.0 context can be had.
host::GLSurface* glSurface(int width, int height);

// Projection that maps one unit to one pixel with (0, 0) at the bottom left; identity model-view.
void setPixelProjection(int width, int height, float nearZ = -1024, float farZ = 1024);

}  // namespace testsupport
