// Control helpers (see the header).
#include "extensions/gui/CCControlSupport.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CCSprite.h"

namespace engine {
namespace extension {

CCSprite* CCControlSupport::addSpriteToTarget(const char* frameName, CCNode* target, const CCPoint& position,
                                              const CCPoint& anchor)
{
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frameName);
    // A missing frame gives null. A null target still returns the sprite, unattached.
    if (!sprite)
        return nullptr;
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    if (target)
        target->addChild(sprite);
    return sprite;
}

CCRect CCControlSupport::unionOfRects(const CCRect& rect1, const CCRect& rect2)
{
    // Builds the smallest box holding both; for example, (0,0,10,10) and (5,5,10,10) give
    // (0,0,15,15).
    const float left = std::min(rect1.getMinX(), rect2.getMinX());
    const float bottom = std::min(rect1.getMinY(), rect2.getMinY());
    const float right = std::max(rect1.getMaxX(), rect2.getMaxX());
    const float top = std::max(rect1.getMaxY(), rect2.getMaxY());
    return CCRect(left, bottom, right - left, top - bottom);
}

HsvColour CCControlSupport::hsvFromRgb(const RgbaColour& c)
{
    const double max = std::max({c.r, c.g, c.b});
    // This test is also true for a max that is not a number. Black and such input get hue -1 and
    // saturation 0.
    if (!(max > 0.0))
        return HsvColour{-1.0, 0.0, max};
    const double min = std::min({c.r, c.g, c.b});
    const double delta = max - min;
    // For a grey with a positive max, delta is 0, and the division gives 0/0, a hue that is not a
    // number; rgbFromHsv turns that back into the grey. Example: (1, 0.5, 0) has red as max, so h
    // = 0.5 × 60 = 30, s = 1 and v = 1.
    double h;
    if (c.r >= max)
        h = (c.g - c.b) / delta;
    else if (c.g >= max)
        h = 2.0 + (c.b - c.r) / delta;
    else
        h = 4.0 + (c.r - c.g) / delta;
    h *= 60.0;
    if (h < 0.0)
        h += 360.0;
    return HsvColour{h, delta / max, max};
}

RgbaColour CCControlSupport::rgbFromHsv(const HsvColour& c)
{
    // With no saturation, only a hue that is not a number keeps v as the grey level; any other hue
    // gives black.
    if (c.s <= 0.0) {
        const double grey = std::isnan(c.h) ? c.v : 0.0;
        return RgbaColour{grey, grey, grey, 1.0};
    }
    const double hh = c.h >= 360.0 ? 0.0 : c.h / 60.0;
    // Sectors past the sixth (and hues that are no number) fall to the last case.
    const int i = hh > -1.0 && hh < 6.0 ? static_cast<int>(hh) : 5;
    // f is the place within the sector. For example, (30, 1, 1) gives hh 0.5, sector 0, p 0 and q
    // and t 0.5, so (1, 0.5, 0) comes back.
    const double f = hh - std::trunc(hh);
    const double p = c.v * (1.0 - c.s);
    const double q = c.v * (1.0 - c.s * f);
    const double t = c.v * (1.0 - c.s * (1.0 - f));
    switch (i) {
    case 0:
        return RgbaColour{c.v, t, p, 1.0};
    case 1:
        return RgbaColour{q, c.v, p, 1.0};
    case 2:
        return RgbaColour{p, c.v, t, 1.0};
    case 3:
        return RgbaColour{p, q, c.v, 1.0};
    case 4:
        return RgbaColour{t, p, c.v, 1.0};
    default:
        return RgbaColour{c.v, p, q, 1.0};
    }
}

} // namespace extension
} // namespace engine
