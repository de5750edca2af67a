// Text measuring: UTF-8 repair, word wrapping shared by every measurer, the tests'
// block measurer and the font measurer over host::TextFont.
#include "host/ui/TextMeasurer.h"

#include <cmath>
#include <map>
#include <mutex>

#include "host/TextRenderer.h"
#include "host/ui/Canvas.h"

namespace host::ui {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
size_t sequenceLength(const std::string& text, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    unsigned min = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        n = 2, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        n = 4, min = 0x10000;
    else
        return 0;
    if (i + n > text.size())
        return 0;
    unsigned code = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (d & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

// The characters of valid UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = std::max<size_t>(1, sequenceLength(text, i));
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::mutex s_measurerMutex;
std::shared_ptr<TextMeasurer> s_measurer;

} // namespace

std::string validUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(text, i);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::vector<std::string> TextMeasurer::wrap(const std::string& text, const Font& font, float maxWidth) const
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth <= 0.0f || lineWidth(paragraph, font) <= maxWidth) {
            lines.push_back(paragraph);
        } else {
            // Greedy: add characters while the line fits; on overflow break after the last
            // space of the line, or before the character that overflowed.
            std::string line;
            size_t lastSpace = std::string::npos;
            for (const std::string& ch : characters(paragraph)) {
                std::string tried = line + ch;
                if (!line.empty() && lineWidth(tried, font) > maxWidth && ch != " ") {
                    if (lastSpace != std::string::npos) {
                        lines.push_back(line.substr(0, lastSpace));
                        line = line.substr(lastSpace + 1) + ch;
                    } else {
                        lines.push_back(line);
                        line = ch;
                    }
                    lastSpace = std::string::npos;
                    continue;
                }
                if (ch == " ")
                    lastSpace = line.size();
                line = std::move(tried);
            }
            lines.push_back(line);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

Size TextMeasurer::measure(const std::string& text, const Font& font, float maxWidth) const
{
    const std::vector<std::string> lines = wrap(validUtf8(text), font, maxWidth);
    float width = 0.0f;
    for (const std::string& line : lines)
        width = std::max(width, lineWidth(line, font));
    return {width, lineHeight(font) * lines.size()};
}

Font TextMeasurer::fittingFont(const std::string& text, const Font& font, Size box, int maxLines) const
{
    constexpr float kSmallest = 6.0f;
    const std::string valid = validUtf8(text);
    Font fitted = font;
    while (fitted.size > kSmallest) {
        const size_t lines = wrap(valid, fitted, box.width).size();
        if ((maxLines <= 0 || static_cast<int>(lines) <= maxLines) && lineHeight(fitted) * lines <= box.height)
            break;
        fitted.size = std::max(kSmallest, fitted.size - 0.5f);
    }
    return fitted;
}

const TextMeasurer& TextMeasurer::current()
{
    std::lock_guard<std::mutex> lock(s_measurerMutex);
    if (!s_measurer)
        s_measurer = std::make_shared<FontTextMeasurer>();
    return *s_measurer;
}

void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer)
{
    std::lock_guard<std::mutex> lock(s_measurerMutex);
    s_measurer = std::move(measurer);
}

// ---------------------------------------------------------------------------------------

float TestTextMeasurer::lineWidth(const std::string& text, const Font& font) const
{
    float width = 0.0f;
    for (const std::string& ch : characters(text))
        width += static_cast<unsigned char>(ch[0]) < 0x80 ? 0.5f * font.size : font.size;
    return width;
}

float TestTextMeasurer::lineHeight(const Font& font) const
{
    return std::ceil(1.2f * font.size);
}

void TestTextMeasurer::drawLine(Canvas& canvas, const std::string& text, Point origin, const Font& font,
                                const Color& color) const
{
    float x = origin.x;
    for (const std::string& ch : characters(text)) {
        const float advance = static_cast<unsigned char>(ch[0]) < 0x80 ? 0.5f * font.size : font.size;
        if (ch != " ")
            canvas.fillRect(Rect(x + advance * 0.1f, origin.y + font.size * 0.2f, advance * 0.8f, font.size * 0.8f),
                            color);
        x += advance;
    }
}

// ---------------------------------------------------------------------------------------

struct FontTextMeasurer::Fonts
{
    std::mutex mutex;
    std::map<int, std::unique_ptr<TextFont>> bySize;

    // The system font at a pixel size (at least 1), or null without fonts.
    const TextFont* at(float pixelSize)
    {
        const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
        std::lock_guard<std::mutex> lock(mutex);
        auto it = bySize.find(size);
        if (it == bySize.end())
            it = bySize.emplace(size, TextFont::open("", size)).first;
        return it->second.get();
    }

    // Layout measures in points at the font's size, but glyphs are drawn at the canvas's
    // pixel size, where hinting can make a line a few per cent wider than its measure scaled
    // up: it would then cross the edge of the box it was fitted into. Such a line is drawn a
    // pixel size smaller until it is no wider than measured.
    const TextFont* fitting(const std::string& text, float pixelSize, float maxWidth, TextSize* size)
    {
        for (int pixels = std::max(1, static_cast<int>(std::lround(pixelSize)));; --pixels) {
            const TextFont* f = at(static_cast<float>(pixels));
            if (!f)
                return nullptr;
            *size = f->measure(text, 0, 0);
            if (size->width <= maxWidth || pixels == 1)
                return f;
        }
    }
};

FontTextMeasurer::FontTextMeasurer() : fonts_(std::make_unique<Fonts>()) {}
FontTextMeasurer::~FontTextMeasurer() = default;

float FontTextMeasurer::lineWidth(const std::string& text, const Font& font) const
{
    const TextFont* f = fonts_->at(font.size);
    return f ? static_cast<float>(f->measure(text, 0, 0).width) : 0.0f;
}

float FontTextMeasurer::lineHeight(const Font& font) const
{
    const TextFont* f = fonts_->at(font.size);
    return f ? static_cast<float>(f->lineHeight()) : std::ceil(1.2f * font.size);
}

void FontTextMeasurer::drawLine(Canvas& canvas, const std::string& text, Point origin, const Font& font,
                                const Color& color) const
{
    // Glyphs are drawn white at the canvas's pixel size into a buffer of their own, then
    // blended tinted, so the canvas's clip and opacity apply to them as to any shape.
    if (text.empty())
        return;
    TextSize size{};
    const float measured = std::ceil(lineWidth(text, font) * canvas.scale());
    const TextFont* f = fonts_->fitting(text, font.size * canvas.scale(), measured, &size);
    if (!f || size.width <= 0 || size.height <= 0)
        return;
    std::vector<uint8_t> glyphs(static_cast<size_t>(size.width) * size.height * 4, 0);
    f->draw(TextCanvas{glyphs.data(), size.width, size.height},
            TextRect{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)}, TextHAlign::Left,
            TextStyle{}, text);
    canvas.blendPixels(glyphs.data(), size.width, size.height, origin, color);
}

} // namespace host::ui
