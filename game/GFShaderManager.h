// GFShaderManager: loads a shader program from the resource files "<name>.vsh" and
// "<name>.fsh" once and hands out the same program for the name afterwards, so that scripts
// can give nodes effects of their own. Programs stay cached for the life of the process.
#pragma once

namespace engine {
class CCGLProgram;
}

class GFShaderManager
{
  public:
    // The program cached for the name, or a newly built one with the engine's attribute
    // names bound. Null, with the reason logged, for a name that leaves the game (absolute,
    // or climbing above the search paths' root with ".." parts) and for shaders that do not
    // compile or link; such a name is tried again on the next call.
    static engine::CCGLProgram* addShaderProgram(const char* name);
    // GL_DEPTH24_STENCIL8_OES: a 24-bit depth with an 8-bit stencil.
    static int getDepthStencilFormat();
};
