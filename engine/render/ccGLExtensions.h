// Optional GL ES 2.0 extensions the renderer uses when the context offers them:
// vertex array objects (GL_OES_vertex_array_object) and buffer mapping (GL_OES_mapbuffer).
// Without them the atlas and the state cache fall back to plain GL ES 2.0 calls.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine {

struct ccGLExtensions
{
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;

    bool hasVertexArrays() const { return genVertexArrays && bindVertexArray && deleteVertexArrays; }
    bool hasMapBuffer() const { return mapBuffer && unmapBuffer; }
};

// The extension entry points of the current context, looked up on the first call after
// start-up or after ccGLReloadExtensions. Requires a current GL context.
const ccGLExtensions& ccGLGetExtensions();

// Forgets the looked-up entry points (a new context may offer others). With allow false the
// extensions are treated as absent until the next reload, which forces the plain GL path.
void ccGLReloadExtensions(bool allow = true);

}  // namespace engine
