// Points, sizes, rectangles and colours of the view toolkit. Coordinates are points with the
// origin at the top left and y growing downwards, as the kits' screens are laid out.
#pragma once

#include <algorithm>

namespace host::ui {

struct Point
{
    float x = 0.0f, y = 0.0f;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Size
{
    float width = 0.0f, height = 0.0f;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect
{
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}

    float x() const { return origin.x; }
    float y() const { return origin.y; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool isZero() const { return *this == Rect(); }
    bool contains(Point p) const { return p.x >= origin.x && p.x < maxX() && p.y >= origin.y && p.y < maxY(); }
    Rect offset(float dx, float dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    // The common part of two rectangles; empty (zero size) when they do not meet.
    Rect intersection(const Rect& o) const
    {
        const float left = std::max(x(), o.x()), top = std::max(y(), o.y());
        const float right = std::min(maxX(), o.maxX()), bottom = std::min(maxY(), o.maxY());
        if (right <= left || bottom <= top)
            return Rect(left, top, 0, 0);
        return Rect(left, top, right - left, bottom - top);
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// A colour with components from 0 to 1, not premultiplied.
struct Color
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;

    // Components from 0 to 255 and an opacity from 0 to 1.
    static Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
    static Color white(float w, float a = 1.0f) { return {w, w, w, a}; }
    static Color clear() { return {}; }
    Color withAlpha(float a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0.0f; }
    bool operator==(const Color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};

// Corners of a rectangle, as a bit set.
enum Corner : unsigned {
    CornerTopLeft = 1,
    CornerTopRight = 2,
    CornerBottomLeft = 4,
    CornerBottomRight = 8,
    CornerAll = 15,
};

enum class TextAlignment { Left, Center, Right };

// The system font at a size in points.
struct Font
{
    float size = 17.0f;
    static Font system(float size) { return {size}; }
    bool operator==(const Font& o) const { return size == o.size; }
};

} // namespace host::ui
