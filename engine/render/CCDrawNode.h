// CCDrawNode: dots, thick segments with round ends and polygons with an optional border,
// kept as indexed triangles over shared vertices in one growing vertex buffer and drawn in one
// call per 65,536 vertices each frame until cleared. Every vertex carries a distance vector
// from the shape's centre line; the shader drops fragments where it is longer than 1, which
// rounds dots and caps and keeps edges hard. Indexed, because a software driver sends a
// non-indexed draw with any vertex outside the window through a per-draw path that costs in
// proportion to the whole draw's vertices.
#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/ccTypes.h"
#include "engine/render/ccVertexTypes.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCDrawNode : public CCNode
{
  public:
    CCDrawNode() = default;
    ~CCDrawNode() override;

    static CCDrawNode* create();
    bool init() override;
    void draw() override;

    void drawDot(const CCPoint& pos, float radius, const ccColor4F& color);
    void drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color);
    // A convex polygon; fewer than 2 points are refused.
    void drawPolygon(const CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    void clear();

    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    // After the GL context was recreated: new GL objects holding the current shapes.
    void listenBackToForeground(CCObject* event);

    unsigned int getCapacity() const { return m_uBufferCapacity; }
    unsigned int getVertexCount() const { return m_nBufferCount; }
    const ccV2F_C4B_T2F* getVertices() const { return m_buffer.data(); }
    unsigned int getIndexCount() const { return static_cast<unsigned int>(m_indices.size()); }
    // Indices into the vertices of their draw (see getDrawCount).
    const GLushort* getIndices() const { return m_indices.data(); }
    // Draw calls a frame of the current shapes: one per 65,536 vertices.
    unsigned int getDrawCount() const { return static_cast<unsigned int>(m_draws.size()); }

  private:
    // A run of shapes whose vertices 16-bit indices reach from the run's first vertex.
    struct Draw
    {
        unsigned int firstVertex;
        unsigned int firstIndex;
        unsigned int indexCount;
    };

    void ensureCapacity(unsigned int count);
    // Appends a shape's vertices and its triangles as indices into them.
    void addShape(const ccV2F_C4B_T2F* vertices, unsigned int vertexCount, const GLushort* indices,
                  unsigned int indexCount);
    void addFan(const std::vector<ccV2F_C4B_T2F>& points);
    void bindBuffers();
    void uploadShapes();
    void deleteGLObjects();

    GLuint m_uVao = 0;
    GLuint m_uVbo = 0;
    GLuint m_uIbo = 0;
    // Bytes of storage the GL buffers have: they only grow, so a node redrawn every frame
    // replaces their contents without the driver reallocating them.
    GLsizeiptr m_nVboBytes = 0;
    GLsizeiptr m_nIboBytes = 0;
    unsigned int m_uBufferCapacity = 0;
    unsigned int m_nBufferCount = 0;
    std::vector<ccV2F_C4B_T2F> m_buffer;
    std::vector<GLushort> m_indices;
    std::vector<Draw> m_draws;
    ccBlendFunc m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_bDirty = false;
};

} // namespace engine
