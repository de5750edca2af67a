// CCImage's text operations: measuring the lines, sizing the bitmap with its padding for
// stroke and shadow, placing the text block and rendering it through the host rasteriser.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/render/CCImage.h"
#include "engine/render/ccLabelFonts.h"
#include "host/TextRenderer.h"

namespace engine {

namespace {

// Stands for an unbounded width or height when measuring.
constexpr float kUnbounded = 2147483648.0f;
// Font size used when the caller gives none.
constexpr int kDefaultFontSize = 12;
// Largest bitmap side made for text; far beyond any texture the GPU could take.
constexpr int kMaxTextBitmapSide = 8192;
// No character that takes room is narrower than this share of the font size (hair spaces
// are about a tenth), so estimates built on it never refuse text that would fit.
constexpr double kMinAdvancePerFontSize = 1.0 / 12.0;

// True for code points that may take no room: controls, combining marks, zero-width and
// format characters, variation selectors.
bool mayTakeNoRoom(uint32_t cp)
{
    return cp < 0x20 || (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0xFEFF || (cp >= 0xE0000 && cp <= 0xE01EF);
}

// Characters of each paragraph that surely take room. Malformed UTF-8 counts a byte as
// one character, as the rasteriser draws it as a replacement glyph.
std::vector<size_t> roomTakingCharacters(const std::string& text)
{
    std::vector<size_t> counts(1, 0);
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == '\n') {
            counts.push_back(0);
            ++i;
            continue;
        }
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        int k = 1;
        for (; k <= extra && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        counts.back() += k == extra + 1 && !mayTakeNoRoom(cp);
        i += static_cast<size_t>(k);
    }
    return counts;
}

// Whether the text's bitmap is larger than any we make, judged from lower bounds of its
// width and height before anything is laid out (laying out a huge text takes seconds).
bool certainlyTooLarge(const std::string& text, int fontSize, int lineHeight, int width, int height)
{
    const double minAdvance = fontSize * kMinAdvancePerFontSize;
    const double linesThatFit = height > 0 ? std::max(1.0, std::floor(double(height) / lineHeight)) : 0.0;
    double widest = 0.0, lines = 0.0;
    for (size_t characters : roomTakingCharacters(text)) {
        const double paragraphWidth = double(characters) * minAdvance;
        double paragraphLines = 1.0;
        if (width > 0)
            paragraphLines = std::max(1.0, std::ceil(paragraphWidth / width));
        else
            widest = std::max(widest, paragraphWidth);
        lines += height > 0 ? std::min(paragraphLines, linesThatFit) : paragraphLines;
    }
    return widest > kMaxTextBitmapSide || lines * lineHeight > kMaxTextBitmapSide;
}

// Width of the widest line and the sum of the line heights, each line constrained.
host::TextSize measureTextLines(const host::TextFont& font, const std::string& text, float maxWidth, float maxHeight)
{
    host::TextSize total;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('\n', start);
        const std::string line = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        const host::TextSize size = font.measure(line, maxWidth, maxHeight);
        total.width = std::max(total.width, size.width);
        total.height += size.height;
        if (at == std::string::npos)
            return total;
        start = at + 1;
    }
}

host::TextHAlign horizontalAlignment(int align)
{
    switch (align & 0x0F) {
    case 2:
        return host::TextHAlign::Right;
    case 3:
        return host::TextHAlign::Center;
    default:
        return host::TextHAlign::Left;
    }
}

// Start of the text block from the top when the requested height leaves room.
int verticalStart(int align, int requestedHeight, int textHeight)
{
    if (requestedHeight <= textHeight)
        return 0;
    const int room = requestedHeight - textHeight;
    switch ((align >> 4) & 0x0F) {
    case 1:
        return 0;
    case 3:
        return room / 2;
    default:
        return room;
    }
}

} // namespace

bool CCImage::initWithString(const char* text, int width, int height, ETextAlign align, const char* fontName,
                             int fontSize)
{
    return initWithStyledString(text, width, height, align, fontName, fontSize, 1.0f, 1.0f, 1.0f, false, 0.0f, 0.0f,
                                0.0f, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f);
}

bool CCImage::initWithStyledString(const char* text, int width, int height, ETextAlign align, const char* fontName,
                                   int fontSize, float textRed, float textGreen, float textBlue, bool shadow,
                                   float shadowOffsetX, float shadowOffsetY, float shadowOpacity, float shadowBlur,
                                   bool stroke, float strokeRed, float strokeGreen, float strokeBlue, float strokeSize)
{
    if (!text)
        return false;
    const std::unique_ptr<host::TextFont> font = ccOpenLabelFont(fontName, fontSize > 0 ? fontSize : kDefaultFontSize);
    if (!font) {
        CCLogError("Image: no font found for '%s'", fontName ? fontName : "");
        return false;
    }

    const std::string content(text);
    if (certainlyTooLarge(content, fontSize > 0 ? fontSize : kDefaultFontSize, font->lineHeight(), width, height)) {
        CCLogError("Image: text bitmap too large");
        return false;
    }
    const host::TextSize textSize = measureTextLines(*font, content, width > 0 ? float(width) : kUnbounded,
                                                     height > 0 ? float(height) : kUnbounded);
    const int startV = verticalStart(align, height, textSize.height);

    int boxWidth = (width > 0 && width > textSize.width) ? width : textSize.width;
    int boxHeight = (height > 0 && height > textSize.height) ? height : textSize.height;
    int padX = stroke ? static_cast<int>(std::ceil(strokeSize)) : 0;
    int padY = padX;
    if (shadow) {
        padX = std::max(padX, std::abs(static_cast<int>(shadowOffsetX)));
        padY = std::max(padY, std::abs(static_cast<int>(shadowOffsetY)));
    }
    boxWidth += padX;
    boxHeight += padY;
    if (boxWidth <= 0 || boxHeight <= 0)
        return false; // nothing to draw on: empty text
    if (boxWidth > kMaxTextBitmapSide || boxHeight > kMaxTextBitmapSide) {
        CCLogError("Image: text bitmap too large");
        return false;
    }

    auto* pixels = new unsigned char[static_cast<size_t>(boxWidth) * boxHeight * 4]();
    // The text block sits at the top left; the padding goes on the side the shadow falls.
    // Rows grow downwards, so a shadow offset upwards (positive y) moves the text down.
    host::TextRect rect;
    rect.x = shadowOffsetX < 0 ? float(padX) : 0.0f;
    rect.y = shadowOffsetY > 0 ? float(startV + padY) : float(startV);
    rect.width = float(boxWidth - padX);
    rect.height = float(boxHeight - padY);

    host::TextStyle style;
    style.fillRed = textRed;
    style.fillGreen = textGreen;
    style.fillBlue = textBlue;
    style.stroke = stroke;
    style.strokeRed = strokeRed;
    style.strokeGreen = strokeGreen;
    style.strokeBlue = strokeBlue;
    style.strokeSize = strokeSize;
    style.shadow = shadow;
    style.shadowDx = shadowOffsetX;
    style.shadowDy = -shadowOffsetY;
    style.shadowBlur = shadowBlur;
    (void)shadowOpacity; // the shadow is drawn at its own fixed opacity

    font->draw(host::TextCanvas{pixels, boxWidth, boxHeight}, rect, horizontalAlignment(align), style, content);
    adoptPixels(pixels, boxWidth, boxHeight, true);
    return true;
}

} // namespace engine
