// CCSpriteQuadBuffer: slots, uploads of changed quads and the per-sprite draw. With the
// vertex-array-object extension the layout lives in one vertex array object that stays bound
// from one sprite to the next; without it the layout is set on every draw.
#include "engine/render/CCSpriteQuadBuffer.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "engine/base/CCLog.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccQuadLayout.h"

namespace engine {
namespace {

constexpr size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);
constexpr size_t kInitialSlots = 256;

} // namespace

CCSpriteQuadBuffer& CCSpriteQuadBuffer::shared()
{
    // Never destroyed: sprites may be released during static destruction.
    static CCSpriteQuadBuffer* buffer = new CCSpriteQuadBuffer();
    return *buffer;
}

unsigned int CCSpriteQuadBuffer::acquireSlot()
{
    unsigned int slot = kNoSlot;
    if (!m_vFreeSlots.empty()) {
        slot = m_vFreeSlots.back();
        m_vFreeSlots.pop_back();
    } else {
        if (m_uNextSlot == m_vQuads.size() && !grow())
            return kNoSlot;
        slot = m_uNextSlot++;
    }
    ++m_uSlotsInUse;
    return slot;
}

void CCSpriteQuadBuffer::releaseSlot(unsigned int slot)
{
    if (slot >= m_uNextSlot || m_uSlotsInUse == 0)
        return;
    // grow() reserved room for every slot, so this never allocates.
    m_vFreeSlots.push_back(slot);
    if (--m_uSlotsInUse == 0)
        deleteObjects();
}

// Doubles the buffer. The new storage receives what the old one held, so slots keep their
// quads and need no upload.
bool CCSpriteQuadBuffer::grow()
{
    const size_t slots = m_vQuads.empty() ? kInitialSlots : m_vQuads.size() * 2;
    try {
        m_vQuads.resize(slots, ccV3F_C4B_T2F_Quad{});
        m_vFreeSlots.reserve(slots);
    } catch (const std::bad_alloc&) {
        CCLogError("Sprite: no memory for %zu sprite quads", slots);
        return false;
    }
    if (!m_uBuffer)
        glGenBuffers(1, &m_uBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadSize * slots), m_vQuads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}


void CCSpriteQuadBuffer::createVertexArray()
{
    ccGLGetExtensions().genVertexArrays(1, &m_uVertexArray);
    ccCachedBindVertexArray(m_uVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    ccSetQuadVertexLayout();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCSpriteQuadBuffer::drawQuad(unsigned int slot, const ccV3F_C4B_T2F_Quad& quad)
{
    if (slot >= m_uNextSlot)
        return;
    ccV3F_C4B_T2F_Quad& held = m_vQuads[slot];
    const bool changed = std::memcmp(&held, &quad, kQuadSize) != 0;
    if (changed)
        held = quad;
    const GLintptr offset = GLintptr(kQuadSize * slot);

    const ccGLExtensions& extensions = ccGLGetExtensions();
    if (extensions.hasVertexArrays()) {
        if (!m_uVertexArray)
            createVertexArray();
        ccCachedBindVertexArray(m_uVertexArray);
        if (changed) {
            glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
            glBufferSubData(GL_ARRAY_BUFFER, offset, GLsizeiptr(kQuadSize), &quad);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, GLint(slot * 4), 4);
        return;
    }
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, m_uBuffer);
    if (changed)
        glBufferSubData(GL_ARRAY_BUFFER, offset, GLsizeiptr(kQuadSize), &quad);
    ccSetQuadVertexLayout();
    glDrawArrays(GL_TRIANGLE_STRIP, GLint(slot * 4), 4);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCSpriteQuadBuffer::deleteObjects()
{
    const ccGLExtensions& extensions = ccGLGetExtensions();
    if (m_uVertexArray && extensions.hasVertexArrays()) {
        extensions.deleteVertexArrays(1, &m_uVertexArray);
        ccCachedBindVertexArray(0);
    }
    m_uVertexArray = 0;
    glDeleteBuffers(1, &m_uBuffer);
    m_uBuffer = 0;
    std::vector<ccV3F_C4B_T2F_Quad>().swap(m_vQuads);
    std::vector<unsigned int>().swap(m_vFreeSlots);
    m_uNextSlot = 0;
}

} // namespace engine
