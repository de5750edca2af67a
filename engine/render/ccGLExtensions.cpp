// Looks up the optional extension entry points through the platform's GL loader.
#include "engine/render/ccGLExtensions.h"

#include <SDL2/SDL.h>

#include "host/ExtensionList.h"

namespace engine {
namespace {

ccGLExtensions s_extensions;
bool s_loaded = false;
bool s_allowed = true;

bool contextAdvertises(const char* name)
{
    return host::extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

template <typename Fn>
Fn lookUp(const char* name)
{
    return reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

// False when no context is current yet, so that the next call looks again.
bool load()
{
    s_extensions = ccGLExtensions();
    if (!s_allowed)
        return true;
    if (!glGetString(GL_EXTENSIONS))
        return false;
    if (contextAdvertises("GL_OES_vertex_array_object")) {
        s_extensions.genVertexArrays = lookUp<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES");
        s_extensions.bindVertexArray = lookUp<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES");
        s_extensions.deleteVertexArrays = lookUp<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES");
    }
    if (contextAdvertises("GL_OES_mapbuffer")) {
        s_extensions.mapBuffer = lookUp<PFNGLMAPBUFFEROESPROC>("glMapBufferOES");
        s_extensions.unmapBuffer = lookUp<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES");
    }
    return true;
}

}  // namespace

const ccGLExtensions& ccGLGetExtensions()
{
    if (!s_loaded)
        s_loaded = load();
    return s_extensions;
}

void ccGLReloadExtensions(bool allow)
{
    s_allowed = allow;
    s_loaded = false;
}

}  // namespace engine
