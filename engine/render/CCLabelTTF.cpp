// CCLabelTTF: settings, font definitions and rendering the text into the sprite's texture.
#include "engine/render/CCLabelTTF.h"

#include <algorithm>

#include "engine/base/CCString.h"
#include "engine/base/ccUtils.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// What init gives, and what a label made with a refused font size gets.
constexpr float kDefaultFontSize = 12;

// Shared body of every create: a new label runs the given init, and when init fails the label is
// released and null is returned; otherwise it is autoreleased before being handed back.
template <typename Init> CCLabelTTF* createLabel(Init init)
{
    auto* label = new CCLabelTTF();
    if (!init(label)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// Compares two colours channel by channel. The stroke and fill setters use it to skip a render
// when nothing changed.
bool sameColour(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

CCLabelTTF* CCLabelTTF::create()
{
    // Goes through init, so the label starts empty, in Helvetica at the default size,
    // left-aligned.
    return createLabel([](CCLabelTTF* label) { return label->init(); });
}

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize)
{
    return create(text, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                               int hAlignment)
{
    return create(text, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                               int hAlignment, int vAlignment)
{
    return createLabel([&](CCLabelTTF* label) {
        return label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

CCLabelTTF* CCLabelTTF::createWithFontDefinition(const char* text, ccFontDefinition& definition)
{
    return createLabel([&](CCLabelTTF* label) { return label->initWithStringAndTextDefinition(text, definition); });
}

bool CCLabelTTF::init()
{
    return initWithString("", "Helvetica", kDefaultFontSize);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize)
{
    return initWithString(text, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                                int hAlignment)
{
    return initWithString(text, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                                int hAlignment, int vAlignment)
{
    // The sprite base must initialise first. Every setting is stored before setString, because
    // setString is the step that renders and it reads them all.
    if (!CCSprite::init())
        return false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // A null font name is stored as an empty string.
    m_fontName = fontName ? fontName : "";
    // A size that ccIsFontSize refuses falls back to the default of 12 instead of failing the
    // init.
    m_fFontSize = ccIsFontSize(fontSize, "LabelTTF") ? fontSize : kDefaultFontSize;
    // setString renders only when the text differs from m_string, which is empty after
    // construction. An empty or null text therefore leaves the label without a rendered texture
    // here.
    setString(text);
    return true;
}

bool CCLabelTTF::initWithStringAndTextDefinition(const char* text, ccFontDefinition& definition)
{
    if (!CCSprite::init())
        return false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // The definition is applied without rendering. setString below renders at most once, and not
    // at all for empty text.
    applyTextDefinition(definition, false);
    setString(text);
    return true;
}

void CCLabelTTF::setString(const char* text)
{
    // Null text counts as empty. An unchanged text returns before rendering, so repeating the same
    // call renders nothing.
    const char* value = text ? text : "";
    if (m_string == value)
        return;
    m_string = value;
    renderTexture();
}

void CCLabelTTF::setHorizontalAlignment(int alignment)
{
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    // While the text is empty the new setting is only stored, and the next render picks it up.
    if (!m_string.empty())
        renderTexture();
}

void CCLabelTTF::setVerticalAlignment(int alignment)
{
    if (alignment == m_vAlignment)
        return;
    m_vAlignment = alignment;
    if (!m_string.empty())
        renderTexture();
}

void CCLabelTTF::setDimensions(const CCSize& dimensions)
{
    if (dimensions.width == m_tDimensions.width && dimensions.height == m_tDimensions.height)
        return;
    m_tDimensions = dimensions;
    if (!m_string.empty())
        renderTexture();
}

void CCLabelTTF::setFontSize(float fontSize)
{
    // A refused size is ignored without a log, and the old size stays.
    if (fontSize == m_fFontSize || !ccIsFontSize(fontSize, "LabelTTF"))
        return;
    m_fFontSize = fontSize;
    if (!m_string.empty())
        renderTexture();
}

void CCLabelTTF::setFontName(const char* fontName)
{
    const char* value = fontName ? fontName : "";
    if (m_fontName == value)
        return;
    m_fontName = value;
    if (!m_string.empty())
        renderTexture();
}

void CCLabelTTF::enableShadow(const CCSize& offset, float opacity, float blur, bool update)
{
    // changed starts true when the shadow was off, and each parameter that differs also sets it.
    // For example, calling again with the same offset, opacity and blur on an enabled shadow
    // renders nothing. Unlike the layout setters, a change renders even while the text is empty.
    bool changed = !m_shadowEnabled;
    m_shadowEnabled = true;
    if (offset.width != m_shadowOffset.width || offset.height != m_shadowOffset.height) {
        m_shadowOffset = offset;
        changed = true;
    }
    if (opacity != m_shadowOpacity) {
        m_shadowOpacity = opacity;
        changed = true;
    }
    if (blur != m_shadowBlur) {
        m_shadowBlur = blur;
        changed = true;
    }
    if (changed && update)
        renderTexture();
}

void CCLabelTTF::disableShadow(bool update)
{
    if (!m_shadowEnabled)
        return;
    m_shadowEnabled = false;
    // With update false only the flag changes, and the next render drops the shadow.
    if (update)
        renderTexture();
}

void CCLabelTTF::enableStroke(const ccColor3B& color, float size, bool update)
{
    // Same rule as enableShadow: going from off to on, or a different colour or size, counts as a
    // change.
    bool changed = !m_strokeEnabled;
    m_strokeEnabled = true;
    if (!sameColour(color, m_strokeColor)) {
        m_strokeColor = color;
        changed = true;
    }
    if (size != m_strokeSize) {
        m_strokeSize = size;
        changed = true;
    }
    if (changed && update)
        renderTexture();
}

void CCLabelTTF::disableStroke(bool update)
{
    if (!m_strokeEnabled)
        return;
    m_strokeEnabled = false;
    if (update)
        renderTexture();
}

void CCLabelTTF::setFontFillColor(const ccColor3B& color, bool update)
{
    if (sameColour(color, m_textFillColor))
        return;
    m_textFillColor = color;
    if (update)
        renderTexture();
}

void CCLabelTTF::setTextDefinition(ccFontDefinition* definition)
{
    // A null definition is ignored. Otherwise every setting is replaced and the label renders.
    if (definition)
        applyTextDefinition(*definition, true);
}

ccFontDefinition* CCLabelTTF::getTextDefinition()
{
    // Built with scaled false, so the values are those stored on the label, not multiplied by the
    // content scale factor.
    return new ccFontDefinition(buildTextDefinition(false));
}

CCString* CCLabelTTF::description()
{
    return CCString::createFormatted("<CCLabelTTF | FontName = %s, FontSize = %.1f>", m_fontName.c_str(),
                                     static_cast<double>(m_fFontSize));
}

void CCLabelTTF::renderTexture()
{
    // Each render makes a fresh texture from the whole text and the scaled definition. It then
    // sets the texture rect to the texture's content size so that all of it is shown.
    auto* texture = new CCTexture2D();
    texture->initWithText(m_string.c_str(), buildTextDefinition(true));
    setTexture(texture);
    texture->release();
    CCRect rect;
    rect.size = texture->getContentSize();
    setTextureRect(rect);
}

ccFontDefinition CCLabelTTF::buildTextDefinition(bool scaled) const
{
    // Only pixel sizes are multiplied by s: font size, dimensions, stroke size and shadow offset.
    // Shadow blur and opacity pass through unchanged. With a scale factor of 2, font size 12
    // becomes 24.
    const float s = scaled ? CCDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    ccFontDefinition d;
    // NaN, negative or beyond any drawable size: kept within an int (converting more is undefined).
    const float size = m_fFontSize * s;
    // Worked values: 12.7 truncates to 12 and 70000 clamps to 65535. A negative size becomes 0,
    // and so does NaN, because NaN fails the comparison.
    d.m_fontSize = size > 0 ? static_cast<int>(std::min(size, 65535.0f)) : 0;
    d.m_fontName = m_fontName;
    d.m_alignment = m_hAlignment;
    d.m_vertAlignment = m_vAlignment;
    d.m_dimensions = CCSize(m_tDimensions.width * s, m_tDimensions.height * s);
    // A disabled stroke or shadow leaves those fields of d at ccFontDefinition's own defaults.
    if (m_strokeEnabled) {
        d.m_stroke.m_strokeEnabled = true;
        d.m_stroke.m_strokeColor = m_strokeColor;
        d.m_stroke.m_strokeSize = m_strokeSize * s;
    }
    if (m_shadowEnabled) {
        d.m_shadow.m_shadowEnabled = true;
        d.m_shadow.m_shadowBlur = m_shadowBlur;
        d.m_shadow.m_shadowOpacity = m_shadowOpacity;
        d.m_shadow.m_shadowOffset = CCSize(m_shadowOffset.width * s, m_shadowOffset.height * s);
    }
    d.m_fontFillColor = m_textFillColor;
    return d;
}

void CCLabelTTF::applyTextDefinition(const ccFontDefinition& definition, bool render)
{
    // The font size is taken from the definition as an int, without the ccIsFontSize check. A
    // label of size 12.5 that round-trips through getTextDefinition therefore comes back at 12.
    m_tDimensions = definition.m_dimensions;
    m_hAlignment = definition.m_alignment;
    m_vAlignment = definition.m_vertAlignment;
    m_fontName = definition.m_fontName;
    m_fFontSize = static_cast<float>(definition.m_fontSize);
    // A definition whose shadow or stroke is off leaves the label's current shadow or stroke as it
    // is. update false keeps these calls from rendering, so at most one render happens at the end.
    if (definition.m_shadow.m_shadowEnabled)
        enableShadow(definition.m_shadow.m_shadowOffset, definition.m_shadow.m_shadowOpacity,
                     definition.m_shadow.m_shadowBlur, false);
    if (definition.m_stroke.m_strokeEnabled)
        enableStroke(definition.m_stroke.m_strokeColor, definition.m_stroke.m_strokeSize, false);
    m_textFillColor = definition.m_fontFillColor;
    if (render)
        renderTexture();
}

} // namespace engine
