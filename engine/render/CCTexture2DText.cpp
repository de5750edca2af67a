// CCTexture2D's text initialisers: a font definition turned into a styled text image, then
// uploaded like any decoded image.
#include <algorithm>

#include "engine/base/ccUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccFontDefinition.h"

namespace engine {

namespace {

// NaN, negative or beyond any bitmap: kept within an int (converting more is undefined).
int dimensionInPixels(float size)
{
    return size > 0 ? static_cast<int>(std::min(size, 65535.0f)) : 0;
}

// Image alignment code for a label's horizontal and vertical alignment; false for a
// vertical alignment the image cannot express.
bool imageAlignment(int hAlignment, int vAlignment, CCImage::ETextAlign* out)
{
    static const CCImage::ETextAlign table[3][3] = {
        {CCImage::kAlignTopLeft, CCImage::kAlignTop, CCImage::kAlignTopRight},
        {CCImage::kAlignLeft, CCImage::kAlignCenter, CCImage::kAlignRight},
        {CCImage::kAlignBottomLeft, CCImage::kAlignBottom, CCImage::kAlignBottomRight},
    };
    if (vAlignment < kCCVerticalTextAlignmentTop || vAlignment > kCCVerticalTextAlignmentBottom)
        return false;
    // Left and right are kept; any other horizontal code centres.
    const int column = hAlignment == kCCTextAlignmentLeft ? 0 : hAlignment == kCCTextAlignmentRight ? 2 : 1;
    *out = table[vAlignment][column];
    return true;
}

} // namespace

bool CCTexture2D::initWithText(const char* text, const char* fontName, float fontSize)
{
    return initWithText(text, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop);
}

bool CCTexture2D::initWithText(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                               int hAlignment, int vAlignment)
{
    ccFontDefinition definition;
    definition.m_fontName = fontName ? fontName : "";
    definition.m_fontSize = ccIntOf(fontSize);
    definition.m_dimensions = dimensions;
    definition.m_alignment = hAlignment;
    definition.m_vertAlignment = vAlignment;
    definition.m_fontFillColor = ccColor3B{255, 255, 255};
    return initWithText(text, definition);
}

bool CCTexture2D::initWithText(const char* text, const ccFontDefinition& definition)
{
    CCImage::ETextAlign align;
    if (!imageAlignment(definition.m_alignment, definition.m_vertAlignment, &align))
        return false;
    const ccFontShadow& shadow = definition.m_shadow;
    const ccFontStroke& stroke = definition.m_stroke;
    const bool shadowOn = shadow.m_shadowEnabled;
    const bool strokeOn = stroke.m_strokeEnabled;

    CCImage* image = new CCImage();
    const bool rendered = image->initWithStyledString(
        text, dimensionInPixels(definition.m_dimensions.width), dimensionInPixels(definition.m_dimensions.height),
        align, definition.m_fontName.c_str(), definition.m_fontSize, definition.m_fontFillColor.r / 255.0f,
        definition.m_fontFillColor.g / 255.0f, definition.m_fontFillColor.b / 255.0f, shadowOn,
        shadowOn ? shadow.m_shadowOffset.width : 0.0f, shadowOn ? shadow.m_shadowOffset.height : 0.0f,
        shadowOn ? shadow.m_shadowOpacity : 0.0f, shadowOn ? shadow.m_shadowBlur : 0.0f, strokeOn,
        strokeOn ? stroke.m_strokeColor.r / 255.0f : 0.0f, strokeOn ? stroke.m_strokeColor.g / 255.0f : 0.0f,
        strokeOn ? stroke.m_strokeColor.b / 255.0f : 0.0f, strokeOn ? stroke.m_strokeSize : 0.0f);
    const bool ok = rendered && initFromImage(image);
    image->release();
    return ok;
}

} // namespace engine
