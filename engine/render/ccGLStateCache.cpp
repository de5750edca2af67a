// The GL state cache's process-wide state and the cached GL calls.
#include "engine/render/ccGLStateCache.h"

#include "engine/render/ccGLExtensions.h"
#include "host/MatrixKit.h"

namespace engine {
namespace {

constexpr GLuint kUnknownVertexArray = 0xFFFFFFFF;

struct GLStateCache
{
    GLint program = -1;
    GLint blendSrc = -1;
    GLint blendDst = -1;
    GLint boundTextures[kCCMaxActiveTexture];
    // Unknown at first and after a reset (the context may still have any vertex array object
    // bound), so that the next request of any binding, 0 included, is issued.
    GLuint vertexArray = kUnknownVertexArray;
    bool attribEnabled[kCCVertexAttrib_MAX] = {false, false, false};

    GLStateCache()
    {
        for (GLint& t : boundTextures)
            t = -1;
    }
};

GLStateCache s_state;

}  // namespace

void ccResetGLStateCache()
{
    kmGLFreeAll();
    s_state = GLStateCache();
}

void ccCachedUseProgram(GLuint program)
{
    if (static_cast<GLint>(program) == s_state.program)
        return;
    s_state.program = static_cast<GLint>(program);
    glUseProgram(program);
}

void ccCachedDeleteProgram(GLuint program)
{
    if (static_cast<GLint>(program) == s_state.program)
        s_state.program = -1;
    glDeleteProgram(program);
}

void ccCachedBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (static_cast<GLint>(sfactor) == s_state.blendSrc && static_cast<GLint>(dfactor) == s_state.blendDst)
        return;
    s_state.blendSrc = static_cast<GLint>(sfactor);
    s_state.blendDst = static_cast<GLint>(dfactor);
    ccApplyBlendFunc(sfactor, dfactor);
}

void ccApplyBlendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void ccCachedBindTexture(GLuint texture)
{
    ccCachedBindTextureOnUnit(0, texture);
}

void ccCachedBindTextureOnUnit(GLuint unit, GLuint texture)
{
    if (unit >= static_cast<GLuint>(kCCMaxActiveTexture))
        return;
    if (s_state.boundTextures[unit] == static_cast<GLint>(texture))
        return;
    s_state.boundTextures[unit] = static_cast<GLint>(texture);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void ccCachedDeleteTexture(GLuint texture)
{
    // GL unbinds a deleted texture from every unit, and its name may be handed out again:
    // forget it wherever it is cached, or a later bind of the reused name would be skipped.
    for (GLint& bound : s_state.boundTextures) {
        if (bound == static_cast<GLint>(texture))
            bound = -1;
    }
    glDeleteTextures(1, &texture);
}

void ccCachedBindVertexArray(GLuint vao)
{
    if (s_state.vertexArray == vao)
        return;
    const ccGLExtensions& ext = ccGLGetExtensions();
    if (!ext.hasVertexArrays())
        return;
    s_state.vertexArray = vao;
    ext.bindVertexArray(vao);
}

void ccCachedEnableVertexAttribs(unsigned int flags)
{
    ccCachedBindVertexArray(0);
    for (int attrib = 0; attrib < kCCVertexAttrib_MAX; ++attrib) {
        const bool wanted = (flags & (1u << attrib)) != 0;
        if (wanted == s_state.attribEnabled[attrib])
            continue;
        if (wanted)
            glEnableVertexAttribArray(attrib);
        else
            glDisableVertexAttribArray(attrib);
        s_state.attribEnabled[attrib] = wanted;
    }
}

void ccCachedEnableServerState(int) {}

void ccMarkProjectionMatrixDirty() {}

}  // namespace engine
