// Fuzz target: the view toolkit's PNG decoder on bytes held in memory; every pixel it reports
// is read back, and the image is drawn scaled onto a canvas.
#include <cstdint>

#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const host::ui::ImageRef image = host::ui::ImageStore::decode(data, size);
    if (!image)
        return 0;
    volatile unsigned sum = 0;
    for (uint8_t byte : image->pixels)
        sum = sum + byte;
    host::ui::Canvas canvas(16, 16);
    canvas.drawImage(*image, host::ui::Rect(-3, 2, 21, 9));
    return 0;
}
