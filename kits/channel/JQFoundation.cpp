/*
 * Provides text helpers: a test for text made only of white space, plus single-line width and
 * wrapped height measured in the system font, both rounded up. spaceLength finds one white-space
 * character at a byte position and returns its length in bytes. That lets the test walk UTF-8 text
 * without decoding it.
 */
#include "kits/channel/JQFoundation.h"

#include <cmath>

#include "host/ui/TextMeasurer.h"

namespace {

// White space and line breaks, ASCII and the Unicode ones the platform trims.
size_t spaceLength(const std::string& text, size_t i)
{
    // Each entry is compared byte for byte at the position, and the first match decides the
    // length.
    static const char* const kSpaces[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
        "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    const char c = text[i];
    // A space and the ASCII control range from tab to carriage return each count as one byte.
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    for (const char* space : kSpaces)
        if (text.compare(i, std::char_traits<char>::length(space), space) == 0)
            return std::char_traits<char>::length(space);
    return 0;
}

} // namespace

// Empty text gives true; the first position where no white space starts gives false.
bool JQFoundation::stringIsnilOrEmptyOrSpace(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = spaceLength(text, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

float JQFoundation::measureSinglelineStringWidth(const std::string& text, float fontSize)
{
    if (text.empty())
        return 0.0f;
    const host::ui::TextMeasurer& measurer = host::ui::TextMeasurer::current();
    // Rounded up to a whole number, so a width of 17.2 becomes 18.
    return std::ceil(measurer.lineWidth(host::ui::validUtf8(text), host::ui::Font::system(fontSize)));
}

float JQFoundation::measureMutilineStringHeight(const std::string& text, float fontSize, float width)
{
    // A zero or negative width gives 0 without measuring.
    if (text.empty() || width <= 0.0f)
        return 0.0f;
    return std::ceil(host::ui::TextMeasurer::current().measure(text, host::ui::Font::system(fontSize), width).height);
}
