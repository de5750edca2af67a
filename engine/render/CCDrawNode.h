// CCDrawNode: dots, thick segments with round ends and polygons with an optional border,
// kept as triangles in one growing vertex buffer and drawn in a single call each frame until
// cleared. Every vertex carries a distance vector from the shape's centre line; the shader
// drops fragments where it is longer than 1, which rounds dots and caps and keeps edges hard.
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

  private:
    void ensureCapacity(unsigned int count);
    void append(const ccV2F_C4B_T2F& vertex) { m_buffer[m_nBufferCount++] = vertex; }
    void deleteGLObjects();

    GLuint m_uVao = 0;
    GLuint m_uVbo = 0;
    unsigned int m_uBufferCapacity = 0;
    unsigned int m_nBufferCount = 0;
    std::vector<ccV2F_C4B_T2F> m_buffer;
    ccBlendFunc m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_bDirty = false;
};

} // namespace engine
