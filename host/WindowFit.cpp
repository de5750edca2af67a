// Scaling a window down to a display's usable area.
#include "host/WindowFit.h"

#include <algorithm>
#include <cstdint>

namespace host {

PixelSize fitInside(PixelSize wanted, PixelSize available)
{
    if (available.width <= 0 || available.height <= 0 || wanted.width <= 0 || wanted.height <= 0)
        return wanted;
    if (wanted.width <= available.width && wanted.height <= available.height)
        return wanted;
    // Whole-number arithmetic: the limiting side gets exactly the room there is (a scale in
    // floating point can land a hair below it and lose a pixel), the other side is rounded down.
    const int64_t widthByHeight = static_cast<int64_t>(wanted.width) * available.height;
    const int64_t heightByWidth = static_cast<int64_t>(wanted.height) * available.width;
    PixelSize fitted = available;
    if (widthByHeight <= heightByWidth)
        fitted.width = static_cast<int>(widthByHeight / wanted.height);
    else
        fitted.height = static_cast<int>(heightByWidth / wanted.width);
    fitted.width = std::max(1, fitted.width);
    fitted.height = std::max(1, fitted.height);
    return fitted;
}

} // namespace host
