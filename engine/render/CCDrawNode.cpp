// CCDrawNode: shapes as triangles with distance vectors, one upload and one draw call.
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

GLubyte toByte(float channel)
{
    return static_cast<GLubyte>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

ccV2F_C4B_T2F vertex(const CCPoint& position, const ccColor4B& color, const CCPoint& distance)
{
    return ccV2F_C4B_T2F{{position.x, position.y}, color, {distance.x, distance.y}};
}

ccColor4B bytes(const ccColor4F& c)
{
    return ccColor4B{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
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
    const ccGLExtensions& extensions = ccGLGetExtensions();
    if (m_uVao && extensions.hasVertexArrays()) {
        ccCachedBindVertexArray(0);
        extensions.deleteVertexArrays(1, &m_uVao);
    }
    m_uVbo = 0;
    m_uVao = 0;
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
    ensureCapacity(kInitialCapacity);

    deleteGLObjects();  // a second init on the same context
    const ccGLExtensions& extensions = ccGLGetExtensions();
    if (extensions.hasVertexArrays()) {
        extensions.genVertexArrays(1, &m_uVao);
        ccCachedBindVertexArray(m_uVao);
    }
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(ccV2F_C4B_T2F) * m_uBufferCapacity), m_buffer.data(),
                 GL_STREAM_DRAW);
    if (m_uVao) {
        for (GLuint attrib : {kCCVertexAttrib_Position, kCCVertexAttrib_Color, kCCVertexAttrib_TexCoords})
            glEnableVertexAttribArray(attrib);
        ccSetV2FVertexLayout(nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_uVao)
        ccCachedBindVertexArray(0);
    m_bDirty = true;
    return true;
}

void CCDrawNode::ensureCapacity(unsigned int count)
{
    if (m_nBufferCount + count <= m_uBufferCapacity)
        return;
    m_uBufferCapacity += std::max(m_uBufferCapacity, count);
    m_buffer.resize(m_uBufferCapacity);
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

    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(ccV2F_C4B_T2F) * m_uBufferCapacity), m_buffer.data(),
                     GL_STREAM_DRAW);
        m_bDirty = false;
    }
    if (m_uVao) {
        ccCachedBindVertexArray(m_uVao);
    } else {
        ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        ccSetV2FVertexLayout(nullptr);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_nBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CC_INCREMENT_GL_DRAWS(1);
}

void CCDrawNode::drawDot(const CCPoint& pos, float radius, const ccColor4F& color)
{
    ensureCapacity(6);
    const ccColor4B c = bytes(color);
    const ccV2F_C4B_T2F a = vertex(CCPoint(pos.x - radius, pos.y - radius), c, CCPoint(-1, -1));
    const ccV2F_C4B_T2F b = vertex(CCPoint(pos.x - radius, pos.y + radius), c, CCPoint(-1, 1));
    const ccV2F_C4B_T2F cc = vertex(CCPoint(pos.x + radius, pos.y + radius), c, CCPoint(1, 1));
    const ccV2F_C4B_T2F d = vertex(CCPoint(pos.x + radius, pos.y - radius), c, CCPoint(1, -1));
    for (const ccV2F_C4B_T2F& v : {a, b, cc, a, cc, d})
        append(v);
    m_bDirty = true;
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    ensureCapacity(18);
    const ccColor4B c = bytes(color);
    const CCPoint a = from, b = to;
    const CCPoint n = ccpNormalize(ccpPerp(ccpSub(b, a)));
    const CCPoint t = ccpPerp(n);
    const CCPoint nw = ccpMult(n, radius), tw = ccpMult(t, radius);
    const CCPoint B1 = ccpSub(b, ccpAdd(nw, tw)), B2 = ccpAdd(b, ccpSub(nw, tw)), B3 = ccpSub(b, nw),
                  B4 = ccpAdd(b, nw), A1 = ccpSub(a, nw), A2 = ccpAdd(a, nw), A3 = ccpSub(a, ccpSub(nw, tw)),
                  A4 = ccpAdd(a, ccpAdd(nw, tw));
    const CCPoint nNeg = ccpNeg(n);
    const CCPoint corners[18][2] = {
        {B1, ccpNeg(ccpAdd(n, t))}, {B2, ccpSub(n, t)}, {B3, nNeg},             // cap at b
        {B4, n},                    {B2, ccpSub(n, t)}, {B3, nNeg},             // cap at b
        {B4, n},                    {A1, nNeg},         {B3, nNeg},             // body
        {B4, n},                    {A1, nNeg},         {A2, n},                // body
        {A3, ccpSub(t, n)},         {A1, nNeg},         {A2, n},                // cap at a
        {A3, ccpSub(t, n)},         {A4, ccpAdd(n, t)}, {A2, n},                // cap at a
    };
    for (const auto& corner : corners)
        append(vertex(corner[0], c, corner[1]));
    m_bDirty = true;
}

void CCDrawNode::drawPolygon(const CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (!verts || count < 2)
        return;
    struct Extrude {
        CCPoint offset;
        CCPoint normal;
    };
    std::vector<Extrude> extrude(count);
    for (unsigned int i = 0; i < count; ++i) {
        const CCPoint v0 = verts[(i + count - 1) % count], v1 = verts[i], v2 = verts[(i + 1) % count];
        const CCPoint n1 = ccpNormalize(ccpPerp(ccpSub(v1, v0)));
        const CCPoint n2 = ccpNormalize(ccpPerp(ccpSub(v2, v1)));
        extrude[i] = Extrude{ccpMult(ccpAdd(n1, n2), 1.0f / (ccpDot(n1, n2) + 1.0f)), n2};
    }
    const bool outline = borderWidth > 0 && borderColor.a > 0;
    const float inset = outline ? 0.0f : 0.5f;
    const unsigned int added = 9 * count - 6;
    ensureCapacity(added);

    const ccColor4B fill = bytes(fillColor);
    const CCPoint none(0, 0);
    auto inner = [&](unsigned int i) { return ccpSub(verts[i], ccpMult(extrude[i].offset, inset)); };
    for (unsigned int i = 0; i + 2 < count; ++i) {
        append(vertex(inner(0), fill, none));
        append(vertex(inner(i + 1), fill, none));
        append(vertex(inner(i + 2), fill, none));
    }

    const ccColor4B edge = outline ? bytes(borderColor) : fill;
    const float width = outline ? borderWidth : 0.5f;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const CCPoint ne = extrude[i].normal;
        const CCPoint innerNormal = outline ? ccpNeg(ne) : none;
        const CCPoint inner0 = ccpSub(verts[i], ccpMult(extrude[i].offset, width));
        const CCPoint inner1 = ccpSub(verts[j], ccpMult(extrude[j].offset, width));
        const CCPoint outer0 = ccpAdd(verts[i], ccpMult(extrude[i].offset, width));
        const CCPoint outer1 = ccpAdd(verts[j], ccpMult(extrude[j].offset, width));
        append(vertex(inner0, edge, innerNormal));
        append(vertex(inner1, edge, innerNormal));
        append(vertex(outer1, edge, ne));
        append(vertex(inner0, edge, innerNormal));
        append(vertex(outer0, edge, ne));
        append(vertex(outer1, edge, ne));
    }
    m_bDirty = true;
}

void CCDrawNode::clear()
{
    m_nBufferCount = 0;
    m_bDirty = true;
}

void CCDrawNode::listenBackToForeground(CCObject*)
{
    // The old names belonged to the lost context: deleting them now could hit objects of the
    // new one, so they are only forgotten.
    m_uVao = 0;
    m_uVbo = 0;
    init();
}

} // namespace engine
