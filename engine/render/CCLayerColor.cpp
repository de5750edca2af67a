// CCLayerColor and CCLayerGradient: corner vertices and colours, and the draw.
#include "engine/render/CCLayerColor.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// Fills a rectangle with colour. CCLayerColor keeps four corner positions and four float corner
// colours, and draws them as one triangle strip with its own blend function. Content-size changes
// move the corners, and colour or opacity changes rebuild the corner colours through the virtual
// updateSquareColors. CCLayerGradient overrides that step to mix a start colour and an end colour
// at each corner along a direction vector, and each of its colour, opacity, vector and compression
// setters ends by recomputing the corners. Every creator goes through madeLayer, which returns
// null when the initialiser fails and an autoreleased layer otherwise.
template <typename Layer, typename Init> Layer* madeLayer(Init init)
{
    auto* layer = new Layer();
    if (!init(layer)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CCSize winSize()
{
    return CCDirector::sharedDirector()->getWinSize();
}

} // namespace

// ---- CCLayerColor ----

CCLayerColor* CCLayerColor::create()
{
    return madeLayer<CCLayerColor>([](CCLayerColor* l) { return l->init(); });
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, float width, float height)
{
    return madeLayer<CCLayerColor>([&](CCLayerColor* l) { return l->initWithColorAndSize(color, width, height); });
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    return madeLayer<CCLayerColor>([&](CCLayerColor* l) { return l->initWithColorInWindow(color); });
}

bool CCLayerColor::init()
{
    const CCSize size = winSize();
    // Transparent black: all four bytes are zero, so a plain layer draws nothing visible until a
    // colour or opacity is set.
    return initWithColorAndSize(ccColor4B{0, 0, 0, 0}, size.width, size.height);
}

bool CCLayerColor::initWithColorAndSize(const ccColor4B& color, float width, float height)
{
    if (!CCLayer::init())
        return false;
    // Replaces the member's default blend function with source-alpha blending.
    m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    // The colour's alpha becomes both the real and the displayed opacity; the corner colours are
    // built from the displayed values.
    _displayedColor = _realColor = ccColor3B{color.r, color.g, color.b};
    _displayedOpacity = _realOpacity = color.a;
    // All corners start at the origin; setContentSize below moves only the three that depend on
    // width or height, so bottom-left stays at (0, 0).
    for (ccVertex2F& vertex : m_pSquareVertices)
        vertex = vertex2(0.f, 0.f);
    // In a CCLayerGradient this runs the override, which reads gradient fields that
    // initWithColorsAndVector has already set.
    updateSquareColors();
    setContentSize(CCSize(width, height));
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

bool CCLayerColor::initWithColorInWindow(const ccColor4B& color)
{
    const CCSize size = winSize();
    initWithColorAndSize(color, size.width, size.height);
    return true;
}

void CCLayerColor::setContentSize(const CCSize& size)
{
    // Bottom-right and top-left each change one coordinate, and their other coordinate stays 0
    // from the initialiser. Example: 300 by 200 gives (0,0), (300,0), (0,200) and (300,200).
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3] = vertex2(size.width, size.height);
    CCLayerRGBA::setContentSize(size);
}

void CCLayerColor::changeWidth(float width)
{
    setContentSize(CCSize(width, m_obContentSize.height));
}

void CCLayerColor::changeHeight(float height)
{
    setContentSize(CCSize(m_obContentSize.width, height));
}

void CCLayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(CCSize(width, height));
}

void CCLayerColor::setColor(const ccColor3B& color)
{
    // The corners are rebuilt after the base call because they read the displayed colour that it
    // sets.
    CCLayerRGBA::setColor(color);
    updateSquareColors();
}

void CCLayerColor::setOpacity(unsigned char opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    updateSquareColors();
}

void CCLayerColor::updateSquareColors()
{
    // Bytes from 0 to 255 map to floats from 0 to 1; for example, opacity 128 gives alpha of about
    // 0.502. All four corners get the same colour.
    const ccColor4F colour{_displayedColor.r / 255.f, _displayedColor.g / 255.f, _displayedColor.b / 255.f,
                           _displayedOpacity / 255.f};
    for (ccColor4F& corner : m_pSquareColors)
        corner = colour;
}

void CCLayerColor::draw()
{
    CCGLProgram* program = getShaderProgram();
    // Without a shader nothing is drawn.
    if (!program)
        return;
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    // Only the position and colour attributes are enabled, matching the two pointers set next.
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    // The attributes read straight from the member arrays, tightly packed (stride 0): two floats
    // per vertex and four floats per colour.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    ccCachedBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The strip order bottom-left, bottom-right, top-left, top-right makes two triangles that
    // cover the rectangle.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

// ---- CCLayerGradient ----

CCLayerGradient* CCLayerGradient::create()
{
    return madeLayer<CCLayerGradient>([](CCLayerGradient* l) { return l->init(); });
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end)
{
    return madeLayer<CCLayerGradient>([&](CCLayerGradient* l) { return l->initWithColors(start, end); });
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector)
{
    return madeLayer<CCLayerGradient>(
        [&](CCLayerGradient* l) { return l->initWithColorsAndVector(start, end, vector); });
}

bool CCLayerGradient::init()
{
    return initWithColors(ccColor4B{0, 0, 0, 255}, ccColor4B{0, 0, 0, 255});
}

bool CCLayerGradient::initWithColors(const ccColor4B& start, const ccColor4B& end)
{
    return initWithColorsAndVector(start, end, CCPoint(0.f, -1.f));
}

bool CCLayerGradient::initWithColorsAndVector(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector)
{
    // These fields are set before initWithColorAndSize because that call runs updateSquareColors,
    // which here is the gradient override that reads them.
    m_endColor = ccColor3B{end.r, end.g, end.b};
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = vector;
    m_bCompressedInterpolation = true;
    const CCSize size = winSize();
    // The start colour is passed fully opaque, so the displayed opacity starts at 255 and the
    // start alpha comes only from m_cStartOpacity. A later setOpacity scales both ends.
    return initWithColorAndSize(ccColor4B{start.r, start.g, start.b, 255}, size.width, size.height);
}

void CCLayerGradient::setEndColor(const ccColor3B& color)
{
    m_endColor = color;
    updateSquareColors();
}

void CCLayerGradient::setStartOpacity(unsigned char opacity)
{
    m_cStartOpacity = opacity;
    updateSquareColors();
}

void CCLayerGradient::setEndOpacity(unsigned char opacity)
{
    m_cEndOpacity = opacity;
    updateSquareColors();
}

void CCLayerGradient::setVector(const CCPoint& vector)
{
    m_AlongVector = vector;
    updateSquareColors();
}

void CCLayerGradient::setCompressedInterpolation(bool compressed)
{
    m_bCompressedInterpolation = compressed;
    updateSquareColors();
}

void CCLayerGradient::updateSquareColors()
{
    // The base call first fills every corner with the start colour. That fill stays when the
    // vector has zero length, since no direction can be taken from it.
    CCLayerColor::updateSquareColors();
    const float h = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    if (h == 0.f)
        return;
    // With d as the dot product of a corner (±1, ±1) with the vector, each t below is (c − d) /
    // (2c). A corner toward the vector's tail gets more of the start colour.
    const float c = std::sqrt(2.f);
    float ux = m_AlongVector.x / h;
    float uy = m_AlongVector.y / h;
    // Compression scales the unit vector so that |ux| + |uy| = c, which lets the extreme corners
    // reach t of exactly 0 and 1. Example (0, -1): uy becomes -1.414, the bottom corners get t = 0
    // (pure end colour) and the top corners t = 1; uncompressed they would get about 0.146 and
    // 0.854.
    if (m_bCompressedInterpolation) {
        const float scale = c / (std::fabs(ux) + std::fabs(uy));
        ux *= scale;
        uy *= scale;
    }
    // The displayed opacity scales each end's own opacity. For example, displayed 128 with start
    // opacity 255 gives a start alpha of about 0.502.
    const float f = _displayedOpacity / 255.f;
    const ccColor4F start{_displayedColor.r / 255.f, _displayedColor.g / 255.f, _displayedColor.b / 255.f,
                          m_cStartOpacity * f / 255.f};
    // The end colour is taken from m_endColor as stored, not from the displayed colour.
    const ccColor4F end{m_endColor.r / 255.f, m_endColor.g / 255.f, m_endColor.b / 255.f, m_cEndOpacity * f / 255.f};
    // Share of the start colour at each corner: bottom-left, bottom-right, top-left, top-right.
    const float t[4] = {(c + ux + uy) / (2 * c), (c - ux + uy) / (2 * c), (c + ux - uy) / (2 * c),
                        (c - ux - uy) / (2 * c)};
    for (int k = 0; k < 4; ++k) {
        // Linear mix per channel: t = 1 gives the start colour and t = 0 the end colour.
        m_pSquareColors[k] = ccColor4F{end.r + (start.r - end.r) * t[k], end.g + (start.g - end.g) * t[k],
                                       end.b + (start.b - end.b) * t[k], end.a + (start.a - end.a) * t[k]};
    }
}

} // namespace engine
