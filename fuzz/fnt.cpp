// Fuzz target: the bitmap-font description parser, then lookups of every glyph and a few
// kerning pairs of what it read.
#include "engine/render/CCBMFontConfiguration.h"

#include <cstdint>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    CCBMFontConfiguration configuration;
    std::set<unsigned int>* characters =
        configuration.parseFntContents(std::string(reinterpret_cast<const char*>(data), size), "fonts/fuzz.fnt");
    unsigned int previous = 0;
    volatile int sink = configuration.getCommonHeight();
    for (unsigned int ch : *characters) {
        if (const ccBMFontGlyph* glyph = configuration.glyphForChar(ch))
            sink = sink + glyph->xAdvance + int(glyph->rect.size.width);
        sink = sink + configuration.kerningBetween(previous, ch);
        previous = ch;
    }
    delete characters;
    return 0;
}
