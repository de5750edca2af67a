// CCSpriteRun: the queue of eye-space quads and its one draw, from a small ring of vertex
// buffers (client-memory vertices would make the driver allocate a staging copy of every
// run) and one static index buffer.
#include "engine/render/CCSpriteRun.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

void toEyeSpace(ccVertex3F& vertex, const kmScalar* m)
{
    const float x = vertex.x, y = vertex.y, z = vertex.z;
    vertex.x = m[0] * x + m[4] * y + m[8] * z + m[12];
    vertex.y = m[1] * x + m[5] * y + m[9] * z + m[13];
    vertex.z = m[2] * x + m[6] * y + m[10] * z + m[14];
}

// Whether m moves points only within their plane and shifts z: true of every parent in a
// 2-D scene (the eye's own matrix is a translation), false under a camera or 3-D rotation.
bool keepsPlanes(const kmScalar* m)
{
    return m[2] == 0 && m[3] == 0 && m[6] == 0 && m[7] == 0 && m[8] == 0 && m[9] == 0 && m[10] == 1 && m[11] == 0 &&
           m[15] == 1;
}

// An affine map of the plane and a z offset: what a sprite's placement comes to under a
// parent that keeps planes, at a third of the cost of the full matrix per vertex.
struct PlanarPlacement
{
    CCAffineTransform xy;
    float dz;

    void apply(ccVertex3F& vertex) const
    {
        const float x = vertex.x, y = vertex.y;
        vertex.x = xy.a * x + xy.c * y + xy.tx;
        vertex.y = xy.b * x + xy.d * y + xy.ty;
        vertex.z += dz;
    }
};

PlanarPlacement planarPlacement(const CCAffineTransform& local, float vertexZ, const kmScalar* p)
{
    const CCAffineTransform parent{p[0], p[1], p[4], p[5], p[12], p[13]};
    return PlanarPlacement{CCAffineTransformConcat(local, parent), vertexZ + p[14]};
}

// Moves a quad from a sprite's own space into eye space.
void placeQuad(ccV3F_C4B_T2F_Quad& quad, const CCAffineTransform& local, float vertexZ, const kmMat4& parentToEye,
               bool keepsPlanes)
{
    if (keepsPlanes) {
        const PlanarPlacement placement = planarPlacement(local, vertexZ, parentToEye.mat);
        placement.apply(quad.tl.vertices);
        placement.apply(quad.bl.vertices);
        placement.apply(quad.tr.vertices);
        placement.apply(quad.br.vertices);
        return;
    }
    kmMat4 localMatrix;
    ccAffineToGLMatrix(local, localMatrix.mat);
    localMatrix.mat[14] = vertexZ;
    kmMat4 toEye;
    kmMat4Multiply(&toEye, &parentToEye, &localMatrix);
    toEyeSpace(quad.tl.vertices, toEye.mat);
    toEyeSpace(quad.bl.vertices, toEye.mat);
    toEyeSpace(quad.tr.vertices, toEye.mat);
    toEyeSpace(quad.br.vertices, toEye.mat);
}

} // namespace

CCSpriteRun& CCSpriteRun::shared()
{
    // Never destroyed: nodes may be visited during static destruction of a test harness.
    static CCSpriteRun* run = new CCSpriteRun();
    return *run;
}

bool CCSpriteRun::accepts(CCGLProgram* program) const
{
    if (!program)
        return false;
    return program == m_pProgram ||
           program == CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
}

CCSpriteRun::ParentScope::ParentScope()
{
    kmGLGetMatrix(KM_GL_MODELVIEW, &m_toEye);
    m_bKeepsPlanes = keepsPlanes(m_toEye.mat);
    CCSpriteRun& run = shared();
    m_pOuter = run.m_pParent;
    run.m_pParent = this;
}

CCSpriteRun::ParentScope::~ParentScope()
{
    shared().m_pParent = m_pOuter;
}

void CCSpriteRun::add(CCGLProgram* program, GLuint texture, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad& quad,
                      const CCAffineTransform& local, float vertexZ)
{
    const bool sameState =
        program == m_pProgram && texture == m_uTexture && blend.src == m_sBlend.src && blend.dst == m_sBlend.dst;
    if (!sameState || queuedQuads() == kCCMaxQuadsPerDraw) {
        flush();
        m_pProgram = program;
        m_uTexture = texture;
        m_sBlend = blend;
    }
    kmMat4 ownRead;
    if (!m_pParent)
        kmGLGetMatrix(KM_GL_MODELVIEW, &ownRead);
    const kmMat4& parentToEye = m_pParent ? m_pParent->m_toEye : ownRead;
    const bool planar = m_pParent ? m_pParent->m_bKeepsPlanes : keepsPlanes(ownRead.mat);
    // Placed here and stored once: mapped memory may be slow to read back.
    ccV3F_C4B_T2F_Quad placed = quad;
    placeQuad(placed, local, vertexZ, parentToEye, planar);
    if (m_pMapped && m_uMappedCount < m_uMappedCapacity)
        m_pMapped[m_uMappedCount++] = placed;
    else
        queue(placed);
}

// Where add() cannot store into the mapped buffer: a run starts, outgrows its buffer or
// collects in memory of its own.
void CCSpriteRun::queue(const ccV3F_C4B_T2F_Quad& placed)
{
    if (m_pMapped) {
        leaveMappedBuffer();
    } else if (m_vQuads.empty() && mapNextBuffer()) {
        m_pMapped[m_uMappedCount++] = placed;
        return;
    }
    m_vQuads.push_back(placed);
}

void CCSpriteRun::flush()
{
    const size_t count = queuedQuads();
    if (count == 0)
        return;
    draw();
    m_uLargestRun = std::max(m_uLargestRun, count);
    m_vQuads.clear(); // keeps the storage: later frames queue without allocating
    m_uMappedCount = 0;
    // The next run vets its program afresh: this one may be gone by then.
    m_pProgram = nullptr;
}

void CCSpriteRun::draw()
{
    const size_t count = queuedQuads();
    if (!m_pMapped) {
        uploadQuads();
    } else if (!unmapBuffer()) {
        // The driver lost the contents while the buffer was mapped: nothing to draw.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    // The quads are in eye space already: the program gets the projection alone.
    kmGLPushMatrix();
    kmGLLoadIdentity();
    m_pProgram->activate();
    m_pProgram->applyBuiltinUniforms();
    kmGLPopMatrix();
    ccCachedBlendFunc(m_sBlend.src, m_sBlend.dst);
    ccCachedBindTexture(m_uTexture);

    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccSetQuadVertexLayout();
    bindIndices();
    glDrawElements(GL_TRIANGLES, GLsizei(kCCIndicesPerQuad * count), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CC_INCREMENT_GL_DRAWS(1);
}

// Binds the next buffer of the ring, at least `bytes` large; its storage only grows, so
// steady frames replace contents without reallocating.
CCSpriteRun::VertexBuffer& CCSpriteRun::bindNextBuffer(size_t bytes)
{
    VertexBuffer& buffer = m_aVertexBuffers[m_uNextBuffer];
    m_uNextBuffer = (m_uNextBuffer + 1) % kRingSize;
    if (!buffer.name)
        glGenBuffers(1, &buffer.name);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    if (bytes > buffer.capacity) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_DYNAMIC_DRAW);
        buffer.capacity = bytes;
    }
    return buffer;
}

// Starts a run in the next buffer of the ring, mapped for writing, sized for the largest
// run so far. Nothing else draws while a run collects, so the buffer stays unbound meanwhile.
bool CCSpriteRun::mapNextBuffer()
{
    const ccGLExtensions& extensions = ccGLGetExtensions();
    if (!extensions.hasMapBuffer() || m_uLargestRun == 0)
        return false;
    VertexBuffer& buffer = bindNextBuffer(m_uLargestRun * sizeof(ccV3F_C4B_T2F_Quad));
    void* memory = extensions.mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!memory)
        return false;
    m_pMapped = static_cast<ccV3F_C4B_T2F_Quad*>(memory);
    m_uMappedCapacity = buffer.capacity / sizeof(ccV3F_C4B_T2F_Quad);
    m_uMappedBuffer = buffer.name;
    m_pUnmap = extensions.unmapBuffer;
    return true;
}

// A run larger than any before it: what the mapped buffer holds moves to memory of our own,
// and the run goes on there.
void CCSpriteRun::leaveMappedBuffer()
{
    m_vQuads.assign(m_pMapped, m_pMapped + m_uMappedCount);
    unmapBuffer();
    m_uMappedCount = 0;
}

// Leaves the mapped buffer bound and unmapped; false when its contents were lost.
bool CCSpriteRun::unmapBuffer()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_uMappedBuffer);
    m_pMapped = nullptr;
    return m_pUnmap(GL_ARRAY_BUFFER) == GL_TRUE;
}

// Leaves the next buffer of the ring bound with the queued quads in it.
void CCSpriteRun::uploadQuads()
{
    const size_t bytes = m_vQuads.size() * sizeof(ccV3F_C4B_T2F_Quad);
    bindNextBuffer(bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), m_vQuads.data());
}

void CCSpriteRun::bindIndices()
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ccQuadIndexBuffer());
}

} // namespace engine
