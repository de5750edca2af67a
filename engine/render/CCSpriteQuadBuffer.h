// CCSpriteQuadBuffer: the one GL vertex buffer from which every sprite that draws itself feeds
// its quad. Each such sprite holds a slot of four vertices; a slot is uploaded only when the
// sprite's quad differs from what the slot holds, so a frame of sprites that only move (their
// quads stay in their own space) sends no vertex data and lets the driver skip copying client
// memory on every draw. The GL objects live while any slot is held.
#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/render/ccVertexTypes.h"

namespace engine {

class CCSpriteQuadBuffer
{
  public:
    static constexpr unsigned int kNoSlot = 0xFFFFFFFF;

    static CCSpriteQuadBuffer& shared();

    // A free slot (the buffer grows when none is left), or kNoSlot when memory runs out.
    unsigned int acquireSlot();
    // Gives a slot back; the GL objects are deleted with the last one.
    void releaseSlot(unsigned int slot);

    // Draws quad (tl, bl, tr, br) from the slot as a four-vertex triangle strip, uploading it
    // first when the slot holds something else. The caller has set program, uniforms, blend
    // and texture.
    void drawQuad(unsigned int slot, const ccV3F_C4B_T2F_Quad& quad);

    // Slots in use; the buffer's size in quads.
    unsigned int slotsInUse() const { return m_uSlotsInUse; }
    unsigned int capacity() const { return static_cast<unsigned int>(m_vQuads.size()); }

  private:
    bool grow();
    void createVertexArray();
    void deleteObjects();

    // What the GL buffer holds, slot by slot: the comparison that decides an upload, and the
    // contents given to the new storage when the buffer grows.
    std::vector<ccV3F_C4B_T2F_Quad> m_vQuads;
    std::vector<unsigned int> m_vFreeSlots;
    unsigned int m_uNextSlot = 0;
    unsigned int m_uSlotsInUse = 0;
    GLuint m_uBuffer = 0;
    GLuint m_uVertexArray = 0;
};

} // namespace engine
