// 2-D affine transforms and their conversion to GL matrices.
#include "engine/base/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

const CCAffineTransform CCAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

CCAffineTransform CCAffineTransformMakeIdentity()
{
    return CCAffineTransformIdentity;
}

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t)
{
    return CCPoint(t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty);
}

CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t)
{
    return CCSize(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t)
{
    // The names top and bottom do not matter, because all four corners are transformed whatever
    // the axis direction.
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();
    CCPoint corners[4] = {
        CCPointApplyAffineTransform(CCPoint(left, top), t),
        CCPointApplyAffineTransform(CCPoint(right, top), t),
        CCPointApplyAffineTransform(CCPoint(left, bottom), t),
        CCPointApplyAffineTransform(CCPoint(right, bottom), t),
    };
    // Starting from the first corner and folding in all four gives the bounding box. For example,
    // corners (0,0), (2,1), (-1,3) and (1,4) give origin (-1,0) and size 3 by 4.
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CCPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float x, float y)
{
    // The offset is applied in t's own space, so it passes through t's linear part first: if t
    // scales by 2, translating by (1,0) moves tx by 2.
    return CCAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy)
{
    // The scale is applied before t: sx multiplies the x-column (a,b), sy multiplies the y-column
    // (c,d), and the translation is left untouched.
    return CCAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle)
{
    const float s = static_cast<float>(sin(angle));
    const float k = static_cast<float>(cos(angle));
    // The rotation is applied before t, so tx and ty stay the same. With t as the identity this
    // gives a = cos, b = sin, c = -sin, d = cos, so (1,0) maps to (cos, sin).
    return CCAffineTransform{t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // A point goes through t1 and then t2, so t1's translation is itself mapped by t2's linear
    // part before t2's translation is added.
    return CCAffineTransform{t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2)
{
    // Floats are compared exactly, so transforms that are equal only up to rounding count as
    // different.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t)
{
    // k is the reciprocal of the determinant. For example, a scale of (2,4) with translation (6,8)
    // inverts to a scale of (0.5,0.25) with translation (-3,-2).
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return CCAffineTransform{
        k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

void ccAffineToGLMatrix(const CCAffineTransform& t, float* m)
{
    // All 16 entries are zeroed first. Then a,b fill column 0, c,d fill column 1 and tx,ty go into
    // column 3, while the z and w diagonal entries are 1 so that z passes through.
    for (int i = 0; i < 16; ++i)
        m[i] = 0.0f;
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[12] = t.tx;
    m[13] = t.ty;
    m[10] = 1.0f;
    m[15] = 1.0f;
}

} // namespace engine
