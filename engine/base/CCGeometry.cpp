// Points, sizes, rectangles and the parsers of their text forms.
#include "engine/base/CCGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
// Uses an absolute tolerance, not a relative one: at 1000.0f neighbouring floats are about 6e-5
// apart, far more than FLT_EPSILON, so there the test is an exact comparison.
bool nearlyEqual(float a, float b)
{
    return fabsf(a - b) < FLT_EPSILON;
}

// The vector scaled to length 1; (1, 0) for the zero vector.
CCPoint normalized(const CCPoint& v)
{
    float length = sqrtf(v.x * v.x + v.y * v.y);
    // An exact test: only a true zero vector takes the fallback, and tiny vectors are still
    // divided.
    if (length == 0.0f)
        return CCPoint(1.0f, 0.0f);
    return CCPoint(v.x / length, v.y / length);
}
} // namespace

bool CCPoint::equals(const CCPoint& target) const
{
    return nearlyEqual(x, target.x) && nearlyEqual(y, target.y);
}

bool CCPoint::equalsWithin(const CCPoint& target, float variance) const
{
    // Compares against a square around this point, not a circle, so a diagonal offset of (v, v)
    // still passes; a negative variance makes both ranges empty and the result false.
    return x - variance <= target.x && target.x <= x + variance && y - variance <= target.y && target.y <= y + variance;
}

float CCPoint::signedAngleTo(const CCPoint& other) const
{
    CCPoint a = normalized(*this);
    CCPoint b = normalized(other);
    // For unit vectors, the cross product is the sine and the dot product the cosine, so atan2f
    // gives the angle in (-pi, pi], positive counterclockwise; (1,0) to (0,1) gives 1 and 0, so
    // pi/2.
    float angle = atan2f(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    return fabsf(angle) < FLT_EPSILON ? 0.0f : angle;
}

CCPoint CCPoint::rotatedAround(const CCPoint& pivot, float angle) const
{
    float dx = x - pivot.x;
    float dy = y - pivot.y;
    float cosA = cosf(angle);
    float sinA = sinf(angle);
    // The standard rotation of the offset from pivot, counterclockwise for positive angles: (2,1)
    // around (1,1) by pi/2 has offset (1,0), which becomes (0,1), so the result is (1,2).
    return CCPoint(pivot.x + dx * cosA - dy * sinA, pivot.y + dx * sinA + dy * cosA);
}

bool CCSize::equals(const CCSize& target) const
{
    return nearlyEqual(width, target.width) && nearlyEqual(height, target.height);
}

void CCRect::setOriginSize(float x, float y, float w, float h)
{
    origin.setXY(x, y);
    size.setWidthHeight(w, h);
}

bool CCRect::equals(const CCRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

bool CCRect::containsPoint(const CCPoint& point) const
{
    // With a negative width or height the max is below the min, so no point is contained.
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& rect) const
{
    // Two rectangles miss only when one lies wholly past the other on some axis; equal edges do
    // not count as a gap.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

bool ccSplitBracedPair(const char* text, std::vector<std::string>& parts)
{
    // Cleared first, so every false return leaves parts empty.
    parts.clear();
    if (!text || !*text)
        return false;
    std::string content(text);
    size_t open = content.find('{');
    size_t close = content.find('}');
    // Only the first '{' and first '}' count, and text outside them is ignored: "ab{1,2}cd" splits
    // as "1" and "2".
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    std::string inner = content.substr(open + 1, close - open - 1);
    // Nested braces are refused: "{{1,2}}" has the inner text "{1,2", which holds '{'.
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos)
        return false;
    size_t comma = inner.find(',');
    // Exactly one comma: "{1,2,3}" is refused.
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos)
        return false;
    std::string first = inner.substr(0, comma);
    std::string second = inner.substr(comma + 1);
    if (first.empty() || second.empty())
        return false;
    parts.push_back(first);
    parts.push_back(second);
    return true;
}

CCPoint CCPointParseString(const char* text)
{
    std::vector<std::string> parts;
    if (!ccSplitBracedPair(text, parts))
        return CCPointZero;
    // atof skips leading spaces and gives 0 for non-numeric text, so "{ 1, x}" parses as (1, 0).
    return CCPoint(static_cast<float>(atof(parts[0].c_str())), static_cast<float>(atof(parts[1].c_str())));
}

CCSize CCSizeParseString(const char* text)
{
    std::vector<std::string> parts;
    if (!ccSplitBracedPair(text, parts))
        return CCSizeZero;
    return CCSize(static_cast<float>(atof(parts[0].c_str())), static_cast<float>(atof(parts[1].c_str())));
}

CCRect CCRectParseString(const char* text)
{
    if (!text)
        return CCRectZero;
    std::string content(text);
    size_t open = content.find('{');
    size_t close = content.find('}');
    // Moves close to the third '}' of the text: for "{{1,2},{3,4}}" the first is at 5, the second
    // at 11 and the third at 12, so inner becomes "{1,2},{3,4}".
    if (close != std::string::npos)
        close = content.find('}', close + 1);
    if (close != std::string::npos)
        close = content.find('}', close + 1);
    if (open == std::string::npos || close == std::string::npos || close < open)
        return CCRectZero;

    std::string inner = content.substr(open + 1, close - open - 1);
    size_t pointEnd = inner.find('}');
    if (pointEnd == std::string::npos)
        return CCRectZero;
    // Searching from the point's '}' skips the comma inside the point; in "{1,2},{3,4}" it finds
    // the comma at 5.
    size_t comma = inner.find(',', pointEnd);
    if (comma == std::string::npos)
        return CCRectZero;

    std::vector<std::string> point;
    std::vector<std::string> size;
    // Each half must itself be exactly one braced pair, or the whole rectangle is zero.
    if (!ccSplitBracedPair(inner.substr(0, comma).c_str(), point) ||
        !ccSplitBracedPair(inner.substr(comma + 1).c_str(), size)) {
        return CCRectZero;
    }
    return CCRect(static_cast<float>(atof(point[0].c_str())), static_cast<float>(atof(point[1].c_str())),
                  static_cast<float>(atof(size[0].c_str())), static_cast<float>(atof(size[1].c_str())));
}

} // namespace engine
