// Fuzz target: the TGA reader on a whole file held in memory; every pixel byte it reports is
// read back.
#include <cstdint>
#include <cstdlib>

#include "engine/render/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::TgaImage* image = engine::loadTgaImageFromData(data, size);
    if (!image)
        std::abort();
    if (image->imageData) {
        const size_t bytes = size_t(image->width) * size_t(image->height) * (image->pixelDepth / 8);
        volatile unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum = sum + image->imageData[i];
    }
    engine::destroyTgaImage(image);
    return 0;
}
