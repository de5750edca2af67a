// CCTextureAtlas: an array of textured quads of one texture with their 16-bit triangle
// indices and the GL buffers that draw any run of them in one call. The atlas does not grow
// by itself: owners call resizeCapacity before they need more room.
//
// Quad operations check their indices against the atlas's size and ignore calls that would
// reach outside it.
#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/CCObject.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

class CCTexture2D;

class CCTextureAtlas : public CCObject
{
  public:
    // 16-bit indices address 65536 vertices: 16384 quads of 4.
    static constexpr unsigned int kMaxCapacity = kCCMaxQuadsPerDraw;

    CCTextureAtlas();
    ~CCTextureAtlas() override;

    static CCTextureAtlas* create(const char* file, unsigned int capacity);
    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithFileAndCapacity(const char* file, unsigned int capacity);
    // False for a capacity above kMaxCapacity or when memory runs out.
    bool initWithTextureAndCapacity(CCTexture2D* texture, unsigned int capacity);

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual CCTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(CCTexture2D* texture);
    // The caller may write into the quads: the atlas counts as changed.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    // Replaces the array pointer; no ownership changes.
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    // The index pattern of the quads (shared by every atlas).
    const GLushort* getIndices() const { return ccQuadIndices(); }
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    // Moves one quad to a new place; the quads between shift towards the old place.
    void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    void removeQuadRange(unsigned int index, unsigned int amount);
    void removeAllQuads() { m_uTotalQuads = 0; }
    // Moves a block of amount quads so that it starts at newIndex.
    void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    // Moves the quads from index to the end so that they start at newIndex (counts untouched).
    void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);
    void increaseTotalQuadsWith(unsigned int amount);
    // False for a capacity above kMaxCapacity (the atlas stays as it was) or when memory runs
    // out (the atlas is left empty with capacity 0).
    bool resizeCapacity(unsigned int newCapacity);

    void drawQuads() { drawNumberOfQuads(m_uTotalQuads, 0); }
    void drawNumberOfQuads(unsigned int count) { drawNumberOfQuads(count, 0); }
    // Draws quads start .. start + count - 1 with one glDrawElements. The caller has made its
    // program current, applied the built-in uniforms and set the blend function.
    void drawNumberOfQuads(unsigned int count, unsigned int start);

  private:
    void createBuffers();
    void uploadBuffers();
    void uploadQuads(unsigned int count);
    void freeArrays();

    GLuint m_uVAOname = 0;
    GLuint m_uVertexBuffer = 0;
    bool m_bDirty = false;
    unsigned int m_uTotalQuads = 0;
    unsigned int m_uCapacity = 0;
    CCTexture2D* m_pTexture = nullptr;
    ccV3F_C4B_T2F_Quad* m_pQuads = nullptr;
    // Whether the context gave a vertex array object, and how many leading quads of the vertex
    // buffer (which always has room for the capacity) match the quads here.
    bool m_bUsesVAO = false;
    unsigned int m_uUploadedQuads = 0;
    // Holds a moved block of quads; kept so that reordering allocates only when it grows.
    std::vector<ccV3F_C4B_T2F_Quad> m_vMoveScratch;
};

} // namespace engine
