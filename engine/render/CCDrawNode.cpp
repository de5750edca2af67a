// CCDrawNode: shapes as indexed triangles with distance vectors, one upload and a draw call
// per 65,536 vertices.
#include "engine/render/CCDrawNode.h"

#include <algorithm>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

constexpr unsigned int kInitialCapacity = 512;
// Indices are 16-bit and relative to each run's first vertex, so a single draw run can address at
// most 65,536 vertices.
constexpr unsigned int kMaxVerticesPerDraw = 65536; // reachable with 16-bit indices

GLubyte toByte(float channel)
{
    // The value is clamped first, then truncated: 0.5 becomes 127 and 1.0 becomes 255.
    return static_cast<GLubyte>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

ccV2F_C4B_T2F vertex(const CCPoint& position, const ccColor4B& color, const CCPoint& distance)
{
    // The distance vector goes into the texture-coordinate field of the vertex.
    return ccV2F_C4B_T2F{{position.x, position.y}, color, {distance.x, distance.y}};
}

ccColor4B bytes(const ccColor4F& c)
{
    return ccColor4B{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// Writes data at the start of the bound buffer, whose storage grows only.
void uploadInto(GLenum target, GLsizeiptr bytes, const void* data, GLsizeiptr& storage)
{
    // The buffer's storage never shrinks. A larger upload reallocates it and records the new size,
    // a smaller one overwrites its start, and an empty one does nothing. The caller must already
    // have the buffer bound to target.
    if (bytes > storage) {
        glBufferData(target, bytes, data, GL_DYNAMIC_DRAW);
        storage = bytes;
    } else if (bytes > 0) {
        glBufferSubData(target, 0, bytes, data);
    }
}

} // namespace

CCDrawNode::~CCDrawNode()
{
    deleteGLObjects();
}

void CCDrawNode::deleteGLObjects()
{
    if (m_uVbo)
        glDeleteBuffers(1, &m_uVbo);
    if (m_uIbo)
        glDeleteBuffers(1, &m_uIbo);
    const ccGLExtensions& extensions = ccGLGetExtensions();
    // The VAO is unbound through the cache before deletion so the cache does not keep a stale
    // binding.
    if (m_uVao && extensions.hasVertexArrays()) {
        ccCachedBindVertexArray(0);
        extensions.deleteVertexArrays(1, &m_uVao);
    }
    m_uVbo = 0;
    m_uIbo = 0;
    m_uVao = 0;
    // Zeroed sizes make the next upload into new buffers use glBufferData.
    m_nVboBytes = 0;
    m_nIboBytes = 0;
}

CCDrawNode* CCDrawNode::create()
{
    CCDrawNode* node = new CCDrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool CCDrawNode::init()
{
    m_sBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));
    // ensureCapacity grows the buffer only if the current contents plus 512 vertices do not fit.
    // When init runs again, the shape data is kept.
    ensureCapacity(kInitialCapacity);

    deleteGLObjects(); // a second init on the same context
    const ccGLExtensions& extensions = ccGLGetExtensions();
    if (extensions.hasVertexArrays()) {
        extensions.genVertexArrays(1, &m_uVao);
        ccCachedBindVertexArray(m_uVao);
    }
    glGenBuffers(1, &m_uVbo);
    glGenBuffers(1, &m_uIbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    // With a VAO, the enabled attributes, the layout and the element buffer binding are recorded
    // in it. It is unbound before the array buffer is, because the array buffer binding is not VAO
    // state.
    if (m_uVao) {
        for (GLuint attrib : {kCCVertexAttrib_Position, kCCVertexAttrib_Color, kCCVertexAttrib_TexCoords})
            glEnableVertexAttribArray(attrib);
        ccSetV2FVertexLayout(nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIbo);
        ccCachedBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Setting the dirty flag forces draw to upload everything into the fresh buffers.
    m_bDirty = true;
    return true;
}

void CCDrawNode::ensureCapacity(unsigned int count)
{
    if (m_nBufferCount + count <= m_uBufferCapacity)
        return;
    // Capacity grows by the larger of the current capacity and count. For example, capacity 512
    // with 500 used and 40 requested becomes 1024.
    m_uBufferCapacity += std::max(m_uBufferCapacity, count);
    m_buffer.resize(m_uBufferCapacity);
}

void CCDrawNode::bindBuffers()
{
    if (m_uVao) {
        ccCachedBindVertexArray(m_uVao); // holds the index buffer
    } else {
        ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        // Without a VAO, the attributes and the index buffer must be set up again on every draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uIbo);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
}

void CCDrawNode::uploadShapes()
{
    // Only the m_nBufferCount vertices in use are sent. This must follow bindBuffers, because
    // uploadInto writes to whatever buffer is bound.
    uploadInto(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(ccV2F_C4B_T2F) * m_nBufferCount), m_buffer.data(), m_nVboBytes);
    uploadInto(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(GLushort) * m_indices.size()), m_indices.data(), m_nIboBytes);
}

void CCDrawNode::draw()
{
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_uVbo)
        return;
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);

    bindBuffers();
    // Buffers are uploaded only after a shape change, a clear or an init.
    if (m_bDirty) {
        uploadShapes();
        m_bDirty = false;
    }
    for (const Draw& run : m_draws) {
        // The layout's base is moved to the run's first vertex so its relative indices resolve.
        // For example, a run starting at vertex 65534 is offset by 65534 times the vertex size.
        ccSetV2FVertexLayout(reinterpret_cast<const void*>(sizeof(ccV2F_C4B_T2F) * run.firstVertex));
        glDrawElements(GL_TRIANGLES, GLsizei(run.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(sizeof(GLushort) * run.firstIndex));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!m_uVao)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    CC_INCREMENT_GL_DRAWS(static_cast<unsigned int>(m_draws.size()));
}

void CCDrawNode::addShape(const ccV2F_C4B_T2F* vertices, unsigned int vertexCount, const GLushort* indices,
                          unsigned int indexCount)
{
    ensureCapacity(vertexCount);
    // A new run starts when none exists or the shape would push the current run past 65,536
    // vertices. For example, a run at 0 holding 65534 vertices plus a 4-vertex shape gives 65538,
    // so a new run starts at 65534. A shape is never split, so it must have at most 65,536
    // vertices.
    if (m_draws.empty() || m_nBufferCount - m_draws.back().firstVertex + vertexCount > kMaxVerticesPerDraw)
        m_draws.push_back(Draw{m_nBufferCount, static_cast<unsigned int>(m_indices.size()), 0});
    Draw& run = m_draws.back();
    // Shape indices are rebased onto the run by adding base.
    const unsigned int base = m_nBufferCount - run.firstVertex;
    for (unsigned int i = 0; i < indexCount; ++i)
        m_indices.push_back(static_cast<GLushort>(base + indices[i]));
    run.indexCount += indexCount;
    // ensureCapacity above has already sized m_buffer for these vertices.
    std::copy(vertices, vertices + vertexCount, m_buffer.begin() + m_nBufferCount);
    m_nBufferCount += vertexCount;
    m_bDirty = true;
}

// The triangles (0, i, i + 1) of the points; a fan longer than one draw reaches goes on in the
// next draw from its last edge, the centre repeated.
void CCDrawNode::addFan(const std::vector<ccV2F_C4B_T2F>& points)
{
    std::vector<ccV2F_C4B_T2F> piece;
    std::vector<GLushort> indices;
    for (size_t first = 1; first + 1 < points.size();) {
        // Each piece holds the centre plus points first through last, at most 65,536 vertices. For
        // 70,000 points the first piece covers points 1 to 65535, and the next piece starts again
        // at 65535. With fewer than three points, no triangle is added.
        const size_t last = std::min(points.size() - 1, first + kMaxVerticesPerDraw - 2);
        piece.assign(1, points[0]);
        piece.insert(piece.end(), points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(last + 1));
        indices.clear();
        for (unsigned int i = 1; i + 1 < piece.size(); ++i)
            indices.insert(indices.end(), {0, GLushort(i), GLushort(i + 1)});
        addShape(piece.data(), unsigned(piece.size()), indices.data(), unsigned(indices.size()));
        first = last;
    }
}

void CCDrawNode::drawDot(const CCPoint& pos, float radius, const ccColor4F& color)
{
    const ccColor4B c = bytes(color);
    // The distance vectors run from -1 to 1 across the square.
    const ccV2F_C4B_T2F corners[4] = {
        vertex(CCPoint(pos.x - radius, pos.y - radius), c, CCPoint(-1, -1)),
        vertex(CCPoint(pos.x - radius, pos.y + radius), c, CCPoint(-1, 1)),
        vertex(CCPoint(pos.x + radius, pos.y + radius), c, CCPoint(1, 1)),
        vertex(CCPoint(pos.x + radius, pos.y - radius), c, CCPoint(1, -1)),
    };
    static const GLushort triangles[6] = {0, 1, 2, 0, 2, 3};
    addShape(corners, 4, triangles, 6);
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    const ccColor4B c = bytes(color);
    const CCPoint a = from, b = to;
    // n is the unit normal of the segment. t = perp(n) points from b back toward a, so B1 and B2
    // lie one radius beyond b, and A3 and A4 lie one radius beyond a.
    const CCPoint n = ccpNormalize(ccpPerp(ccpSub(b, a)));
    const CCPoint t = ccpPerp(n);
    const CCPoint nw = ccpMult(n, radius), tw = ccpMult(t, radius);
    const CCPoint B1 = ccpSub(b, ccpAdd(nw, tw)), B2 = ccpAdd(b, ccpSub(nw, tw)), B3 = ccpSub(b, nw),
                  B4 = ccpAdd(b, nw), A1 = ccpSub(a, nw), A2 = ccpAdd(a, nw), A3 = ccpSub(a, ccpSub(nw, tw)),
                  A4 = ccpAdd(a, ccpAdd(nw, tw));
    const CCPoint nNeg = ccpNeg(n);
    const ccV2F_C4B_T2F corners[8] = {
        vertex(B1, c, ccpNeg(ccpAdd(n, t))),
        vertex(B2, c, ccpSub(n, t)),
        vertex(B3, c, nNeg),
        vertex(B4, c, n),
        vertex(A1, c, nNeg),
        vertex(A2, c, n),
        vertex(A3, c, ccpSub(t, n)),
        vertex(A4, c, ccpAdd(n, t)),
    };
    static const GLushort triangles[18] = {
        0, 1, 2, 3, 1, 2, // cap at b
        3, 4, 2, 3, 4, 5, // body
        6, 4, 5, 6, 7, 5, // cap at a
    };
    addShape(corners, 8, triangles, 18);
}

void CCDrawNode::drawPolygon(const CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (!verts || count < 2)
        return;
    struct Extrude
    {
        CCPoint offset;
        CCPoint normal;
    };
    // The offset (n1 + n2) / (n1·n2 + 1) projects to exactly 1 on both adjacent edge normals.
    // Moving a vertex by offset × w therefore shifts both of its edges by w. A square corner gives
    // (1,1); a straight run gives n.
    std::vector<Extrude> extrude(count);
    for (unsigned int i = 0; i < count; ++i) {
        const CCPoint v0 = verts[(i + count - 1) % count], v1 = verts[i], v2 = verts[(i + 1) % count];
        const CCPoint n1 = ccpNormalize(ccpPerp(ccpSub(v1, v0)));
        const CCPoint n2 = ccpNormalize(ccpPerp(ccpSub(v2, v1)));
        extrude[i] = Extrude{ccpMult(ccpAdd(n1, n2), 1.0f / (ccpDot(n1, n2) + 1.0f)), n2};
    }
    const bool outline = borderWidth > 0 && borderColor.a > 0;
    // Without an outline, the fill shrinks by half a unit and the edge quads below add a
    // fill-coloured band 0.5 wide on each side of the outline.
    const float inset = outline ? 0.0f : 0.5f;
    const ccColor4B fill = bytes(fillColor);
    const CCPoint none(0, 0);
    std::vector<ccV2F_C4B_T2F> fan(count);
    for (unsigned int i = 0; i < count; ++i)
        fan[i] = vertex(ccpSub(verts[i], ccpMult(extrude[i].offset, inset)), fill, none);
    addFan(fan);

    const ccColor4B edge = outline ? bytes(borderColor) : fill;
    const float width = outline ? borderWidth : 0.5f;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const CCPoint ne = extrude[i].normal;
        const CCPoint innerNormal = outline ? ccpNeg(ne) : none;
        // Inner vertices sit width inside the outline and outer ones width outside it. Their
        // distance vectors are -normal and normal with an outline, or zero and normal without one.
        const CCPoint inner0 = ccpSub(verts[i], ccpMult(extrude[i].offset, width));
        const CCPoint inner1 = ccpSub(verts[j], ccpMult(extrude[j].offset, width));
        const CCPoint outer0 = ccpAdd(verts[i], ccpMult(extrude[i].offset, width));
        const CCPoint outer1 = ccpAdd(verts[j], ccpMult(extrude[j].offset, width));
        const ccV2F_C4B_T2F quad[4] = {vertex(inner0, edge, innerNormal), vertex(inner1, edge, innerNormal),
                                       vertex(outer1, edge, ne), vertex(outer0, edge, ne)};
        static const GLushort triangles[6] = {0, 1, 2, 0, 3, 2};
        addShape(quad, 4, triangles, 6);
    }
}

void CCDrawNode::clear()
{
    // Capacity and GL storage are kept. The next draw uploads nothing and issues no draw calls.
    m_nBufferCount = 0;
    m_indices.clear();
    m_draws.clear();
    m_bDirty = true;
}

void CCDrawNode::listenBackToForeground(CCObject*)
{
    // The old names belonged to the lost context: deleting them now could hit objects of the
    // new one, so they are only forgotten.
    m_uVao = 0;
    m_uVbo = 0;
    m_uIbo = 0;
    // Because the names are zero, init's deleteGLObjects deletes nothing and only resets the
    // stored sizes. The vertex data and runs survive, and the dirty flag re-uploads them into the
    // new buffers.
    init();
}

} // namespace engine
