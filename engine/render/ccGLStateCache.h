// The GL state cache: remembers the GL state last requested through it (program, blend pair,
// 2-D texture per unit, vertex array object, enabled vertex attributes) and skips GL calls
// that would not change anything. Every GL state change of the engine goes through here.
#pragma once

#include <GLES2/gl2.h>

namespace engine {

// Vertex attribute indices shared by every program and draw.
enum {
    kCCVertexAttrib_Position = 0,
    kCCVertexAttrib_Color = 1,
    kCCVertexAttrib_TexCoords = 2,
    kCCVertexAttrib_MAX = 3,
};

// Bits of the mask given to ccCachedEnableVertexAttribs.
enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex =
        kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
};

// Texture units whose 2-D binding is cached.
constexpr int kCCMaxActiveTexture = 16;

// Frees the matrix stacks and forgets every cached state, so that the next request of each
// state issues its GL call.
void ccResetGLStateCache();

void ccCachedUseProgram(GLuint program);
void ccCachedDeleteProgram(GLuint program);

// (GL_ONE, GL_ZERO) turns blending off; any other pair turns it on and sets the pair.
void ccCachedBlendFunc(GLenum sfactor, GLenum dfactor);
void ccApplyBlendFunc(GLenum sfactor, GLenum dfactor);

void ccCachedBindTexture(GLuint texture);
void ccCachedBindTextureOnUnit(GLuint unit, GLuint texture);
void ccCachedDeleteTexture(GLuint texture);

// Binds a vertex array object (only when the context supports them).
void ccCachedBindVertexArray(GLuint vao);

// Enables exactly the attributes of the mask (kCCVertexAttribFlag_ bits) on the default
// vertex array, unbinding any vertex array object first.
void ccCachedEnableVertexAttribs(unsigned int flags);

// Receives a node's server-state flags on every draw; nothing is cached for them.
void ccCachedEnableServerState(int flags);

// Called after the projection changes; the built-in uniforms pick it up on their own.
void ccMarkProjectionMatrixDirty();

}  // namespace engine
