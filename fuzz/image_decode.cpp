// Fuzz target: the image decoders (PNG and JPEG through the general decoder, WebP), fed the
// same bytes; every decoded pixel is touched so that a short buffer shows up.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/CCImage.h"

using engine::CCImage;

namespace {

void decodeAs(const uint8_t* data, size_t size, CCImage::EImageFormat format)
{
    std::vector<uint8_t> copy(data, data + size);
    CCImage* image = new CCImage();
    if (image->initWithImageData(copy.data(), static_cast<int>(copy.size()), format)) {
        const size_t bytes = size_t(image->getWidth()) * image->getHeight() * 4;
        if (!image->hasAlpha() || bytes == 0 || !image->getData())
            std::abort();
        volatile unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum = sum + image->getData()[i];
    }
    image->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    decodeAs(data, size, CCImage::kFmtUnKnown);
    decodeAs(data, size, CCImage::kFmtWebp);
    return 0;
}
