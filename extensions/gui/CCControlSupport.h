// Helpers shared by the controls: a sprite from a sheet frame placed on a node, the union of
// two rectangles, and the colour conversions of the colour picker.
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {
class CCNode;
class CCSprite;

namespace extension {

// Hue in degrees [0, 360), saturation and value in [0, 1]; a hue of -1 marks black.
struct HsvColour
{
    double h, s, v;
};
struct RgbaColour
{
    double r, g, b, a;
};

class CCControlSupport
{
  public:
    // The frame's sprite placed on the target, or null when the frame is missing.
    static CCSprite* addSpriteToTarget(const char* frameName, CCNode* target, const CCPoint& position,
                                       const CCPoint& anchor);
    static CCRect unionOfRects(const CCRect& rect1, const CCRect& rect2);
    static HsvColour hsvFromRgb(const RgbaColour& colour);
    static RgbaColour rgbFromHsv(const HsvColour& colour);
};

} // namespace extension
} // namespace engine
