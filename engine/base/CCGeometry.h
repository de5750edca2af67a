// Points, sizes and rectangles: plain float records passed by value and laid out exactly as
// declared (they go to GL unconverted), plus the parsers of their "{x,y}" text forms.
#pragma once

#include <string>
#include <vector>

namespace engine {

class CCSize;

class CCPoint
{
  public:
    float x;
    float y;

    constexpr CCPoint() : x(0), y(0) {}
    constexpr CCPoint(float px, float py) : x(px), y(py) {}
    constexpr CCPoint(const CCPoint& other) = default;
    CCPoint& operator=(const CCPoint& other) = default;

    static CCPoint fromSize(const CCSize& size);
    void setXY(float px, float py)
    {
        x = px;
        y = py;
    }

    CCPoint operator+(const CCPoint& right) const { return CCPoint(x + right.x, y + right.y); }
    CCPoint operator-(const CCPoint& right) const { return CCPoint(x - right.x, y - right.y); }
    CCPoint operator-() const { return CCPoint(-x, -y); }
    CCPoint operator*(float a) const { return CCPoint(x * a, y * a); }
    CCPoint operator/(float a) const { return CCPoint(x / a, y / a); }

    // Both components within FLT_EPSILON.
    bool equals(const CCPoint& target) const;
    // Both components within variance, inclusive.
    bool equalsWithin(const CCPoint& target, float variance) const;
    // Angle from this vector to the other (radians), 0 when below FLT_EPSILON.
    float signedAngleTo(const CCPoint& other) const;
    // This point rotated around pivot by angle radians.
    CCPoint rotatedAround(const CCPoint& pivot, float angle) const;
};

class CCSize
{
  public:
    float width;
    float height;

    constexpr CCSize() : width(0), height(0) {}
    constexpr CCSize(float w, float h) : width(w), height(h) {}
    constexpr CCSize(const CCSize& other) = default;
    constexpr explicit CCSize(const CCPoint& point) : width(point.x), height(point.y) {}
    CCSize& operator=(const CCSize& other) = default;

    void setWidthHeight(float w, float h)
    {
        width = w;
        height = h;
    }
    bool equals(const CCSize& target) const;
};

class CCRect
{
  public:
    CCPoint origin;
    CCSize size;

    constexpr CCRect() {}
    constexpr CCRect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr CCRect(const CCRect& other) = default;
    CCRect& operator=(const CCRect& other) = default;

    void setOriginSize(float x, float y, float w, float h);
    bool equals(const CCRect& rect) const;

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }

    // Edges inclusive.
    bool containsPoint(const CCPoint& point) const;
    // Touching edges intersect.
    bool intersectsRect(const CCRect& rect) const;
};

inline CCPoint CCPoint::fromSize(const CCSize& size)
{
    return CCPoint(size.width, size.height);
}

// Zero constants, one copy per source file.
constexpr CCPoint CCPointZero;
constexpr CCSize CCSizeZero;
constexpr CCRect CCRectZero;

constexpr CCPoint CCPointMake(float x, float y)
{
    return CCPoint(x, y);
}
constexpr CCSize CCSizeMake(float w, float h)
{
    return CCSize(w, h);
}
constexpr CCRect CCRectMake(float x, float y, float w, float h)
{
    return CCRect(x, y, w, h);
}

// "{x,y}" -> point; malformed text gives the zero point.
CCPoint CCPointParseString(const char* text);
// "{w,h}" -> size; malformed text gives the zero size.
CCSize CCSizeParseString(const char* text);
// "{{x,y},{w,h}}" -> rectangle; malformed text gives the zero rectangle.
CCRect CCRectParseString(const char* text);
// Splits "{a,b}" into its two non-empty parts; false (and parts emptied) for any other form.
bool ccSplitBracedPair(const char* text, std::vector<std::string>& parts);

} // namespace engine
