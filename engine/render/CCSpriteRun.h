// CCSpriteRun: consecutive sibling sprites that share texture, blending and the default
// sprite shader drawn as one GL draw. A parent visiting its children hands each plain sprite
// here instead of letting it draw itself; the sprite's quad is moved into eye space on the
// CPU (so the sprites need no matrix of their own) and queued. The parent flushes the run
// before anything else draws: before a child that cannot join, before its own draw and when
// its children are done, so the order of what reaches the screen is unchanged.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <array>
#include <vector>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/ccTypes.h"
#include "engine/render/ccVertexTypes.h"
#include "host/MatrixKit.h"

namespace engine {

class CCGLProgram;

class CCSpriteRun
{
  public:
    static CCSpriteRun& shared();

    // Whether quads drawn with this program may join a run: only the default sprite shader,
    // whose one matrix uniform is the model-view-projection.
    bool accepts(CCGLProgram* program) const;

    // The model-view matrix of the node whose children are being visited, read once for all
    // of them (each child's own visit leaves the matrix stack as it found it) together with
    // what add() derives from it. Scopes nest on the C++ stack; a sprite added outside any
    // scope reads the matrix stack itself.
    class ParentScope
    {
      public:
        ParentScope();
        ~ParentScope();
        ParentScope(const ParentScope&) = delete;
        ParentScope& operator=(const ParentScope&) = delete;

      private:
        friend class CCSpriteRun;
        kmMat4 m_toEye;
        bool m_bKeepsPlanes;
        ParentScope* m_pOuter;
    };

    // Queues quad (in the sprite's own space) moved into eye space: placed in its parent by
    // `local` and raised by vertexZ, as the sprite's own visit would, then by the parent's
    // model-view matrix. Flushes first when the texture, blending or program differ from the
    // queued quads' or the run is full.
    void add(CCGLProgram* program, GLuint texture, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad& quad,
             const CCAffineTransform& local, float vertexZ);

    // Draws the queued quads, if any, with one draw call.
    void flush();

    unsigned int queuedQuads() const { return static_cast<unsigned int>(m_pMapped ? m_uMappedCount : m_vQuads.size()); }

  private:
    // A vertex buffer of the ring and the bytes its storage holds.
    struct VertexBuffer
    {
        GLuint name = 0;
        size_t capacity = 0;
    };
    // Runs take the buffers in turn, so a run rarely writes into a buffer that a draw
    // earlier in the same frame still has to read (the driver would wait for it).
    static constexpr size_t kRingSize = 8;

    void queue(const ccV3F_C4B_T2F_Quad& placed);
    VertexBuffer& bindNextBuffer(size_t bytes);
    bool mapNextBuffer();
    void leaveMappedBuffer();
    bool unmapBuffer();
    void draw();
    void uploadQuads();
    void bindIndices();

    // A run's quads go straight into a mapped vertex buffer when the context can map one
    // (no copy at the draw); otherwise, and when a run outgrows the mapped buffer, they
    // collect here and are uploaded at the draw.
    std::vector<ccV3F_C4B_T2F_Quad> m_vQuads;
    ccV3F_C4B_T2F_Quad* m_pMapped = nullptr;
    size_t m_uMappedCount = 0;
    size_t m_uMappedCapacity = 0;
    GLuint m_uMappedBuffer = 0;
    PFNGLUNMAPBUFFEROESPROC m_pUnmap = nullptr;
    // Mapped buffers are made this large: the most quads a run has held.
    size_t m_uLargestRun = 0;
    std::array<VertexBuffer, kRingSize> m_aVertexBuffers{};
    size_t m_uNextBuffer = 0;
    CCGLProgram* m_pProgram = nullptr;
    GLuint m_uTexture = 0;
    ccBlendFunc m_sBlend{};
    ParentScope* m_pParent = nullptr;
};

} // namespace engine
