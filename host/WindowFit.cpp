// Scaling a window down to a display's usable area.
#include "host/WindowFit.h"

#include <algorithm>

namespace host {

PixelSize fitInside(PixelSize wanted, PixelSize available)
{
    if (available.width <= 0 || available.height <= 0 || wanted.width <= 0 || wanted.height <= 0)
        return wanted;
    if (wanted.width <= available.width && wanted.height <= available.height)
        return wanted;
    const double scale = std::min(static_cast<double>(available.width) / wanted.width,
                                  static_cast<double>(available.height) / wanted.height);
    // Rounded down, so the result never spills over the side that limits it.
    PixelSize fitted;
    fitted.width = std::max(1, static_cast<int>(wanted.width * scale));
    fitted.height = std::max(1, static_cast<int>(wanted.height * scale));
    return fitted;
}

} // namespace host
