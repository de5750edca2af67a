// CCTextureAtlas: quad storage, index pattern, GL buffers and the batched draw. With the
// vertex-array-object extension the attribute layout lives in a VAO; without it the layout
// is set on every draw. The vertex buffer keeps the atlas's capacity; a draw after changes
// copies the quads in use into it with one glBufferSubData.
#include "engine/render/CCTextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// Byte size of one quad. Every memmove, memcpy and GL buffer size in this file multiplies a quad
// count by it, so counts stay in quads and only become bytes at the call.
constexpr size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);
constexpr size_t kIndicesPerQuad = kCCIndicesPerQuad;

// Grows or shrinks a C array of elements, zero-filling what is added. Null on failure (the
// old array is then still valid).
template <typename T> T* resizeArray(T* array, size_t oldCount, size_t newCount)
{
    if (newCount == 0)
        newCount = 1; // keep a valid allocation for an atlas of capacity 0
    // With a null array realloc behaves as malloc, which is how initWithTextureAndCapacity
    // allocates. Because newCount is never 0, a null result can only mean failure.
    T* grown = static_cast<T*>(std::realloc(array, newCount * sizeof(T)));
    // Only the added tail is cleared. For example, oldCount 4 and newCount 6 zero elements 4 and
    // 5, while elements 0 to 3 keep their quads.
    if (grown && newCount > oldCount)
        std::memset(grown + oldCount, 0, (newCount - oldCount) * sizeof(T));
    return grown;
}

} // namespace

CCTextureAtlas::CCTextureAtlas() = default;

CCTextureAtlas::~CCTextureAtlas()
{
    // glDeleteBuffers ignores the name 0, so an atlas whose buffers were never created can still
    // be destroyed.
    freeArrays();
    glDeleteBuffers(1, &m_uVertexBuffer);
    if (m_uVAOname && ccGLGetExtensions().hasVertexArrays())
        ccGLGetExtensions().deleteVertexArrays(1, &m_uVAOname);
    // Leaves the vertex-array binding at 0 after its object has been deleted.
    ccCachedBindVertexArray(0);
    if (m_pTexture)
        m_pTexture->release();
}

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    // On success the caller gets an autoreleased atlas. On failure the reference from new is
    // released and null is returned.
    if (atlas->initWithFileAndCapacity(file, capacity))
        return static_cast<CCTextureAtlas*>(atlas->autorelease());
    atlas->release();
    return nullptr;
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (atlas->initWithTextureAndCapacity(texture, capacity))
        return static_cast<CCTextureAtlas*>(atlas->autorelease());
    atlas->release();
    return nullptr;
}

bool CCTextureAtlas::initWithFileAndCapacity(const char* file, unsigned int capacity)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    return texture && initWithTextureAndCapacity(texture, capacity);
}

bool CCTextureAtlas::initWithTextureAndCapacity(CCTexture2D* texture, unsigned int capacity)
{
    // The check runs before any state changes, so a refused capacity leaves the atlas exactly as
    // it was.
    if (capacity > kMaxCapacity)
        return false;
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    // The new texture is retained before the old one is released. Passing the texture the atlas
    // already holds therefore never drops it to zero in between.
    if (texture)
        texture->retain();
    if (m_pTexture)
        m_pTexture->release();
    m_pTexture = texture;

    // Frees any earlier array, so init can be called again on the same atlas.
    freeArrays();
    m_pQuads = resizeArray<ccV3F_C4B_T2F_Quad>(nullptr, 0, capacity);
    // On allocation failure the atlas is left with no quads, capacity 0 and no texture.
    if (!m_pQuads) {
        freeArrays();
        m_uCapacity = 0;
        if (m_pTexture)
            m_pTexture->release();
        m_pTexture = nullptr;
        return false;
    }
    createBuffers();
    // Marked dirty so that the first draw copies the quads into the vertex buffer.
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::freeArrays()
{
    std::free(m_pQuads);
    m_pQuads = nullptr;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture)
{
    if (texture)
        texture->retain();
    if (m_pTexture)
        m_pTexture->release();
    m_pTexture = texture;
}

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads()
{
    // The caller gets direct write access, so the atlas cannot tell what changed and must treat
    // everything as changed.
    m_bDirty = true;
    return m_pQuads;
}

void CCTextureAtlas::createBuffers()
{
    const ccGLExtensions& extensions = ccGLGetExtensions();
    m_bUsesVAO = extensions.hasVertexArrays();
    // With a VAO bound, the attribute enables, the layout and the element-buffer binding below are
    // recorded in it. drawNumberOfQuads then only needs to bind the VAO.
    if (m_bUsesVAO) {
        extensions.genVertexArrays(1, &m_uVAOname);
        ccCachedBindVertexArray(m_uVAOname);
    }
    glGenBuffers(1, &m_uVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
    // Storage for the whole capacity; the first draw uploads the quads it reads.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadSize * m_uCapacity), nullptr, GL_DYNAMIC_DRAW);
    m_uUploadedQuads = 0;
    if (m_bUsesVAO) {
        glEnableVertexAttribArray(kCCVertexAttrib_Position);
        glEnableVertexAttribArray(kCCVertexAttrib_Color);
        glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
        ccSetQuadVertexLayout();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ccQuadIndexBuffer());
    // The VAO is unbound before the element buffer is set to 0. Unbinding the element buffer while
    // the VAO is still bound would erase the VAO's element binding.
    if (m_bUsesVAO)
        ccCachedBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCTextureAtlas::uploadBuffers()
{
    // No VAO is bound while the buffer storage is re-created.
    ccCachedBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
    // New storage sized to the current capacity and filled with every quad. After it, all capacity
    // quads in the buffer match the array.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kQuadSize * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uUploadedQuads = m_uCapacity;
}

// Copies the first count quads into the vertex buffer. Its storage always holds the whole
// capacity (made by createBuffers and uploadBuffers), so a frame's upload is one copy into it
// and never new storage; the driver takes vertices at draw time, so nothing waits either.
void CCTextureAtlas::uploadQuads(unsigned int count)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(kQuadSize * count), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uUploadedQuads = count;
}

void CCTextureAtlas::updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!quad || index >= m_uCapacity)
        return;
    // The index may lie past the current end. For example, with total 3, updating index 7 makes
    // the total 8, and quads 3 to 6 keep whatever the array held there.
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    // An index equal to the total appends. The atlas must still have room for one more quad.
    if (!quad || index > m_uTotalQuads || m_uTotalQuads >= m_uCapacity)
        return;
    const unsigned int moved = m_uTotalQuads - index;
    ++m_uTotalQuads;
    // Shifts the tail up by one. For example, with total 5 and index 2, quads 2 to 4 move to 3 to
    // 5.
    if (moved > 0)
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadSize * moved);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex)
{
    // Both indices are checked against the capacity, not the total.
    if (oldIndex == newIndex || oldIndex >= m_uCapacity || newIndex >= m_uCapacity)
        return;
    const ccV3F_C4B_T2F_Quad saved = m_pQuads[oldIndex];
    // Moving from 5 to 2 shifts quads 2 to 4 up to 3 to 5. Moving from 2 to 5 shifts quads 3 to 5
    // down to 2 to 4. The saved quad then fills the freed place.
    if (newIndex < oldIndex)
        std::memmove(&m_pQuads[newIndex + 1], &m_pQuads[newIndex], kQuadSize * (oldIndex - newIndex));
    else
        std::memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + 1], kQuadSize * (newIndex - oldIndex));
    m_pQuads[newIndex] = saved;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    removeQuadRange(index, 1);
}

void CCTextureAtlas::removeQuadRange(unsigned int index, unsigned int amount)
{
    // The range is tested as amount > total - index rather than index + amount > total, so a huge
    // amount cannot wrap around.
    if (amount == 0 || index >= m_uTotalQuads || amount > m_uTotalQuads - index)
        return;
    // For example, total 10, index 3 and amount 4 move quads 7 to 9 down to 3 to 5 and leave a
    // total of 6.
    const unsigned int following = m_uTotalQuads - index - amount;
    if (following > 0)
        std::memmove(&m_pQuads[index], &m_pQuads[index + amount], kQuadSize * following);
    m_uTotalQuads -= amount;
    m_bDirty = true;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex)
{
    if (oldIndex == newIndex || amount == 0)
        return;
    // The sums are widened to 64 bits so that a large index plus amount cannot wrap past the
    // check.
    if (uint64_t(newIndex) + amount > m_uTotalQuads || uint64_t(oldIndex) + amount > m_uTotalQuads)
        return;
    // The block is copied out first because the memmove below overwrites its old place.
    m_vMoveScratch.assign(m_pQuads + oldIndex, m_pQuads + oldIndex + amount);
    // For example, with oldIndex 2, amount 3 and newIndex 5, quads 5 to 7 slide down to 2 to 4,
    // and the saved block lands at 5 to 7.
    if (newIndex < oldIndex)
        std::memmove(&m_pQuads[newIndex + amount], &m_pQuads[newIndex], kQuadSize * (oldIndex - newIndex));
    else
        std::memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount], kQuadSize * (newIndex - oldIndex));
    std::memcpy(&m_pQuads[newIndex], m_vMoveScratch.data(), kQuadSize * amount);
    m_bDirty = true;
}

void CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex)
{
    if (index > m_uTotalQuads)
        return;
    const unsigned int amount = m_uTotalQuads - index;
    if (uint64_t(newIndex) + amount > m_uCapacity)
        return;
    // memmove allows the source and destination to overlap. Only the capacity bounds the
    // destination.
    std::memmove(&m_pQuads[newIndex], &m_pQuads[index], kQuadSize * amount);
}

void CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount)
{
    if (uint64_t(index) + amount > m_uCapacity)
        return;
    // Zeroes the quads without changing the total.
    std::memset(&m_pQuads[index], 0, kQuadSize * amount);
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    // Only the count grows. The quads it adds must already have been written, for example by
    // updateQuad or through getQuads.
    if (uint64_t(m_uTotalQuads) + amount > m_uCapacity)
        return;
    m_uTotalQuads += amount;
}

bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity)
        return true;
    if (newCapacity > kMaxCapacity)
        return false;
    const unsigned int oldCapacity = m_uCapacity;
    // Quads beyond a smaller capacity are dropped from the total.
    m_uTotalQuads = std::min(m_uTotalQuads, newCapacity);
    m_uCapacity = newCapacity;

    ccV3F_C4B_T2F_Quad* quads = resizeArray(m_pQuads, oldCapacity, newCapacity);
    // A failed realloc leaves the old array, and freeArrays then releases it, so the atlas ends up
    // empty.
    if (!quads) {
        freeArrays();
        m_uCapacity = m_uTotalQuads = 0;
        return false;
    }
    m_pQuads = quads;
    // The vertex buffer is re-created at the new capacity. Every quad is then in it, so
    // m_uUploadedQuads equals the capacity.
    uploadBuffers();
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int count, unsigned int start)
{
    if (start >= m_uCapacity)
        return;
    // The count is clamped to the capacity, not to the total. For example, capacity 100, start 90
    // and count 50 draw 10 quads.
    count = std::min(count, m_uCapacity - start);
    if (count == 0)
        return;
    ccCachedBindTexture(m_pTexture ? m_pTexture->getName() : 0);

    // Every quad read by this draw must be in the vertex buffer.
    const unsigned int needed = start + count;
    // The upload covers quads 0 to start + count - 1. For example, with 20 uploaded, start 15 and
    // count 10 need 25, so 25 quads are copied.
    if (m_bDirty || needed > m_uUploadedQuads) {
        uploadQuads(needed);
        m_bDirty = false;
    }

    // The offset into the bound index buffer is in bytes: start quads of kIndicesPerQuad shorts at
    // 2 bytes each.
    const void* firstIndex = reinterpret_cast<const void*>(sizeof(GLushort) * kIndicesPerQuad * start);
    if (m_bUsesVAO) {
        ccCachedBindVertexArray(m_uVAOname);
        glDrawElements(GL_TRIANGLES, GLsizei(kIndicesPerQuad * count), GL_UNSIGNED_SHORT, firstIndex);
    } else {
        // Without a VAO, the attributes, layout and index buffer are set again on each draw and
        // unbound afterwards.
        ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_uVertexBuffer);
        ccSetQuadVertexLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ccQuadIndexBuffer());
        glDrawElements(GL_TRIANGLES, GLsizei(kIndicesPerQuad * count), GL_UNSIGNED_SHORT, firstIndex);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    CC_INCREMENT_GL_DRAWS(1);
}

} // namespace engine
