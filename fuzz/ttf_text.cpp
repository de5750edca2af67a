// Fuzz target: text drawn with a TrueType font, as labels draw it. The first eight bytes give
// the box (width, height), alignment, font size, stroke and shadow; the rest is the font name
// ('fonts/Marker.ttf' asks for the family 'Marker'), a line feed, and the text (any bytes,
// not necessarily UTF-8).
#include <cstdint>
#include <string>

#include "engine/render/CCImage.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 4096)
        return 0;
    const int width = data[0] * 4;
    const int height = data[1] * 4;
    static const CCImage::ETextAlign aligns[] = {
        CCImage::kAlignCenter,     CCImage::kAlignTop,         CCImage::kAlignTopRight,
        CCImage::kAlignRight,      CCImage::kAlignBottomRight, CCImage::kAlignBottom,
        CCImage::kAlignBottomLeft, CCImage::kAlignLeft,        CCImage::kAlignTopLeft,
    };
    const CCImage::ETextAlign align = aligns[data[2] % 9];
    const int fontSize = data[3] % 96;
    const bool stroke = data[4] & 1;
    const bool shadow = data[4] & 2;
    const float strokeSize = data[5] / 16.0f;
    const float shadowOffset = int8_t(data[6]) / 8.0f;
    const float shadowBlur = data[7] / 32.0f;

    const std::string rest(reinterpret_cast<const char*>(data) + 8, size - 8);
    const size_t feed = rest.find('\n');
    const std::string fontName = feed == std::string::npos ? std::string() : rest.substr(0, feed);
    const std::string text = feed == std::string::npos ? rest : rest.substr(feed + 1);

    auto* image = new CCImage();
    if (image->initWithStyledString(text.c_str(), width, height, align, fontName.c_str(), fontSize, 1.0f, 0.5f, 0.25f,
                                    shadow, shadowOffset, -shadowOffset, 0.5f, shadowBlur, stroke, 0.0f, 0.0f, 1.0f,
                                    strokeSize)) {
        volatile unsigned char first = image->getData()[0];
        (void)first;
    }
    image->release();
    return 0;
}
