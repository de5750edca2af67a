// Window sizes for the desktop: a device's screen shown on a display that may be smaller.
#pragma once

namespace host {

struct PixelSize
{
    int width = 0;
    int height = 0;
};

// `wanted` when it fits in `available`; otherwise the largest size of the same proportions
// that does (never below one pixel a side). An empty `available` (unknown display) fits all.
PixelSize fitInside(PixelSize wanted, PixelSize available);

} // namespace host
