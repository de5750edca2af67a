// CCProgressTimer: the radial fan and the bar strips, built from the sprite's quad.
#include "engine/render/CCProgressTimer.h"

#include <GLES2/gl2.h>

#include <cfloat>
#include <cmath>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// Corners of the unit square in sweep order, two bits each: x then y.
constexpr unsigned int kCornerBits = 0x4B;

} // namespace

CCProgressTimer::~CCProgressTimer()
{
    if (m_pSprite)
        m_pSprite->release();
}

CCProgressTimer* CCProgressTimer::create(CCSprite* sprite)
{
    // initWithSprite fails for a null sprite and for one setSprite refuses; the half-built timer
    // is deleted rather than autoreleased.
    CCProgressTimer* timer = new CCProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool CCProgressTimer::initWithSprite(CCSprite* sprite)
{
    if (!sprite)
        return false;
    m_fPercentage = 0;
    m_vVertexData.clear();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(CCPoint(0.5f, 0.5f));
    setBarChangeRate(CCPoint(1, 1));
    setSprite(sprite);
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // setSprite may refuse the sprite, which shows here as m_pSprite not being the one passed.
    return m_pSprite == sprite;
}

void CCProgressTimer::setPercentage(float percentage)
{
    // The raw value is compared before clamping, so repeating an out-of-range value such as 150
    // rebuilds again although 100 is already stored.
    if (m_fPercentage == percentage)
        return;
    m_fPercentage = clampf(percentage, 0, 100);
    refreshProgress();
}

void CCProgressTimer::setSprite(CCSprite* sprite)
{
    if (!sprite || sprite == m_pSprite || !linkNode(m_pSprite, sprite, "ProgressTimer: the sprite"))
        return;
    sprite->retain();
    if (m_pSprite)
        m_pSprite->release();
    m_pSprite = sprite;
    setContentSize(sprite->getContentSize());
    // Dropping the vertices makes draw show nothing until refreshProgress runs again, which
    // happens only through a changed percentage.
    m_vVertexData.clear();
}

void CCProgressTimer::setType(CCProgressTimerType type)
{
    if (type == m_eType || (type != kCCProgressTimerTypeRadial && type != kCCProgressTimerTypeBar))
        return;
    m_vVertexData.clear();
    m_eType = type;
}

void CCProgressTimer::setReverseProgress(bool reverse)
{
    if (reverse == m_bReverseDirection)
        return;
    m_bReverseDirection = reverse;
    m_vVertexData.clear();
}

void CCProgressTimer::setMidpoint(const CCPoint& midpoint)
{
    m_tMidpoint = ccpClamp(midpoint, CCPointZero, CCPoint(1, 1));
}

void CCProgressTimer::setColor(const ccColor3B& color)
{
    if (!m_pSprite)
        return;
    m_pSprite->setColor(color);
    // The sprite's colour is the source; its top-left corner colour is copied into the vertices
    // already built.
    copySpriteColour();
}

void CCProgressTimer::setOpacity(unsigned char opacity)
{
    if (!m_pSprite)
        return;
    m_pSprite->setOpacity(opacity);
    copySpriteColour();
}

const ccColor3B& CCProgressTimer::getColor()
{
    return m_pSprite ? m_pSprite->getColor() : CCNodeRGBA::getColor();
}

unsigned char CCProgressTimer::getOpacity()
{
    return m_pSprite ? m_pSprite->getOpacity() : CCNodeRGBA::getOpacity();
}

ccTex2F CCProgressTimer::textureCoordFromAlphaPoint(CCPoint alpha) const
{
    const ccV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    // Alpha points run 0 … 1 across the sprite's quad and are mapped linearly between its
    // bottom-left and top-right texture coordinates; a rotated texture rectangle swaps the axes
    // first. Alpha (0.25, 0.5) with u 0 … 1 gives u 0.25.
    const ccTex2F min = quad.bl.texCoords, max = quad.tr.texCoords;
    if (m_pSprite->isTextureRectRotated())
        alpha = CCPoint(alpha.y, alpha.x);
    return ccTex2F{min.u * (1 - alpha.x) + max.u * alpha.x, min.v * (1 - alpha.y) + max.v * alpha.y};
}

ccVertex2F CCProgressTimer::vertexFromAlphaPoint(CCPoint alpha) const
{
    const ccV3F_C4B_T2F_Quad& quad = m_pSprite->getQuad();
    const ccVertex3F min = quad.bl.vertices, max = quad.tr.vertices;
    // Positions are interpolated the same way, between the quad's bottom-left and top-right
    // vertices.
    return ccVertex2F{min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y};
}

ccV2F_C4B_T2F CCProgressTimer::entryAt(const CCPoint& alpha) const
{
    // Every vertex takes the top-left corner colour, so colour is uniform across the shape.
    return ccV2F_C4B_T2F{vertexFromAlphaPoint(alpha), m_pSprite->getQuad().tl.colors,
                         textureCoordFromAlphaPoint(alpha)};
}

CCPoint CCProgressTimer::boundaryCorner(int index) const
{
    if (index < 0 || index > 3)
        return CCPointZero;
    // Corner i is read from bits 2i + 1 (x) and 2i (y). Reversed, it is read from bits 7 - 2i and
    // 6 - 2i, which is forward corner 3 - i, so the corners come in the opposite order.
    const int xBit = m_bReverseDirection ? 7 - 2 * index : 2 * index + 1;
    const int yBit = m_bReverseDirection ? 6 - 2 * index : 2 * index;
    return CCPoint(float((kCornerBits >> xBit) & 1), float((kCornerBits >> yBit) & 1));
}

void CCProgressTimer::copySpriteColour()
{
    if (!m_pSprite)
        return;
    const ccColor4B colour = m_pSprite->getQuad().tl.colors;
    for (ccV2F_C4B_T2F& entry : m_vVertexData)
        entry.colors = colour;
}

void CCProgressTimer::refreshProgress()
{
    if (!m_pSprite)
        return;
    if (m_eType == kCCProgressTimerTypeRadial)
        buildRadialFan();
    else
        buildBarStrips();
}

void CCProgressTimer::buildRadialFan()
{
    const float alpha = m_fPercentage / 100.0f;
    // Forward, the angle is the part left unswept, so 25% gives 1.5π; reversed, it is the swept
    // part itself.
    const float angle = 2.0f * float(M_PI) * (m_bReverseDirection ? alpha : 1.0f - alpha);
    const CCPoint topMid(m_tMidpoint.x, 1);
    const CCPoint swept = ccpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    CCPoint hit = topMid;
    // A full sweep passes all four corners and ends back at the top middle. Zero passes none and
    // ends there too, giving a degenerate three-entry fan.
    if (alpha == 1) {
        index = 4;
    } else if (alpha > 0) {
        float minT = FLT_MAX;
        // Edge i joins corner i and corner i - 1 (mod 4), and the sweep line from the midpoint is
        // cut against each edge. The nearest hit with t >= 0 wins, and its edge number is how many
        // corners the slice passes.
        for (int i = 0; i <= 4; ++i) {
            CCPoint edgeA = boundaryCorner(i % 4);
            CCPoint edgeB = boundaryCorner((i + 3) % 4);
            // The top edge is split at the midpoint: its right half first, its left half last.
            if (i == 0)
                edgeB = ccpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            else if (i == 4)
                edgeA = ccpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            float s = 0, t = 0;
            if (!ccpLineIntersect(edgeA, edgeB, m_tMidpoint, swept, &s, &t))
                continue;
            // s is the position along the edge; on the split halves of the top edge, a hit outside
            // the half does not count.
            if ((i == 0 || i == 4) && (s < 0 || s > 1))
                continue;
            if (t >= 0 && t < minT) {
                minT = t;
                index = i;
            }
        }
        // The hit point lies minT of the way from the midpoint towards the swept point.
        hit = ccpAdd(m_tMidpoint, ccpMult(ccpSub(swept, m_tMidpoint), minT));
    }

    // Fan order is the midpoint as hub, the top middle, each passed corner, then the hit point, so
    // the size is the passed corners plus three.
    m_vVertexData.resize(size_t(index) + 3);
    m_vVertexData[0] = entryAt(m_tMidpoint);
    m_vVertexData[1] = entryAt(topMid);
    for (int i = 0; i < index; ++i)
        m_vVertexData[size_t(i) + 2] = entryAt(boundaryCorner(i));
    m_vVertexData.back() = entryAt(hit);
    copySpriteColour();
}

void CCProgressTimer::buildBarStrips()
{
    const float alpha = m_fPercentage / 100.0f;
    // Per axis the bar size is (1 - rate) + alpha × rate, and offset is half of it. With rate (1,
    // 0), alpha 0.5 and midpoint (0.5, 0.5), offset is (0.25, 0.5), so the bar spans x 0.25 … 0.75
    // and the full height.
    const CCPoint offset = ccpMult(CCPoint((1 - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                           (1 - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y),
                                   0.5f);
    CCPoint min = ccpSub(m_tMidpoint, offset);
    CCPoint max = ccpAdd(m_tMidpoint, offset);
    // Shift into the unit square, keeping the size.
    auto shift = [](float& lo, float& hi) {
        // For example, lo -0.25 and hi 0.25 become 0 … 0.5.
        if (lo < 0) {
            hi += -lo;
            lo = 0;
        }
        if (hi > 1) {
            lo -= hi - 1;
            hi = 1;
        }
    };
    shift(min.x, max.x);
    shift(min.y, max.y);

    if (!m_bReverseDirection) {
        m_vVertexData.resize(4);
        // Strip order is top-left, bottom-left, top-right, bottom-right, giving two triangles.
        m_vVertexData[0] = entryAt(CCPoint(min.x, max.y));
        m_vVertexData[1] = entryAt(CCPoint(min.x, min.y));
        m_vVertexData[2] = entryAt(CCPoint(max.x, max.y));
        m_vVertexData[3] = entryAt(CCPoint(max.x, min.y));
    } else {
        // Two strips: the parts of the sprite left and right of the bar.
        m_vVertexData.resize(8);
        // The bar itself is the gap between the strips: the first covers x 0 … min.x, the second
        // max.x … 1.
        m_vVertexData[0] = entryAt(CCPoint(0, 1));
        m_vVertexData[1] = entryAt(CCPoint(0, 0));
        m_vVertexData[2] = entryAt(CCPoint(min.x, max.y));
        m_vVertexData[3] = entryAt(CCPoint(min.x, min.y));
        m_vVertexData[4] = entryAt(CCPoint(max.x, max.y));
        m_vVertexData[5] = entryAt(CCPoint(max.x, min.y));
        m_vVertexData[6] = entryAt(CCPoint(1, 1));
        m_vVertexData[7] = entryAt(CCPoint(1, 0));
    }
    copySpriteColour();
}

void CCProgressTimer::draw()
{
    CCGLProgram* program = getShaderProgram();
    if (m_vVertexData.empty() || !m_pSprite || !program)
        return;
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    const ccBlendFunc blend = m_pSprite->getBlendFunc();
    ccCachedBlendFunc(blend.src, blend.dst);
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    CCTexture2D* texture = m_pSprite->getTexture();
    ccCachedBindTexture(texture ? texture->getName() : 0);

    ccSetV2FVertexLayout(m_vVertexData.data());

    const GLsizei count = GLsizei(m_vVertexData.size());
    if (m_eType == kCCProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
        CC_INCREMENT_GL_DRAWS(1);
    } else if (!m_bReverseDirection) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
        CC_INCREMENT_GL_DRAWS(1);
    } else {
        // Reversed bars hold two four-vertex strips, drawn from entry 0 and from entry 4.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count / 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 4, count / 2);
        CC_INCREMENT_GL_DRAWS(2);
    }
}

} // namespace engine
