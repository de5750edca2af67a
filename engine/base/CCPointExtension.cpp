// The point-vector helpers, intersections and the polyline-to-strip builder.
#include "engine/base/CCPointExtension.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "engine/render/ccVertexTypes.h"

namespace engine {

CCPoint ccpNeg(const CCPoint& v)
{
    return -v;
}
CCPoint ccpAdd(const CCPoint& a, const CCPoint& b)
{
    return a + b;
}
CCPoint ccpSub(const CCPoint& a, const CCPoint& b)
{
    return a - b;
}
CCPoint ccpMult(const CCPoint& v, float s)
{
    return v * s;
}
CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b)
{
    return (a + b) * 0.5f;
}
float ccpDot(const CCPoint& a, const CCPoint& b)
{
    return a.x * b.x + a.y * b.y;
}
float ccpCross(const CCPoint& a, const CCPoint& b)
{
    return a.x * b.y - a.y * b.x;
}
CCPoint ccpPerp(const CCPoint& v)
{
    return CCPoint(-v.y, v.x);
}
CCPoint ccpRPerp(const CCPoint& v)
{
    return CCPoint(v.y, -v.x);
}
CCPoint ccpProject(const CCPoint& a, const CCPoint& b)
{
    return b * (ccpDot(a, b) / ccpDot(b, b));
}
CCPoint ccpRotate(const CCPoint& a, const CCPoint& b)
{
    // Multiplies the points as complex numbers: (1,0) rotated by (0,1) gives (0,1). ccpUnrotate
    // multiplies by the conjugate of b instead.
    return CCPoint(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x);
}
CCPoint ccpUnrotate(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y);
}
float ccpLengthSQ(const CCPoint& v)
{
    return ccpDot(v, v);
}
float ccpLength(const CCPoint& v)
{
    return sqrtf(ccpLengthSQ(v));
}
float ccpDistanceSQ(const CCPoint& a, const CCPoint& b)
{
    return ccpLengthSQ(a - b);
}
float ccpDistance(const CCPoint& a, const CCPoint& b)
{
    return ccpLength(a - b);
}

CCPoint ccpNormalize(const CCPoint& v)
{
    float length = ccpLength(v);
    // A zero vector yields (1,0) rather than a division by zero, so the result always has unit
    // length.
    if (length == 0.0f)
        return CCPoint(1.0f, 0.0f);
    return v / length;
}

CCPoint ccpForAngle(float a)
{
    return CCPoint(cosf(a), sinf(a));
}
float ccpToAngle(const CCPoint& v)
{
    return atan2f(v.y, v.x);
}

float clampf(float value, float minInclusive, float maxInclusive)
{
    // The bounds may come in either order: clampf(5, 3, 1) clamps to 1…3 and returns 3.
    if (minInclusive > maxInclusive)
        std::swap(minInclusive, maxInclusive);
    return value < minInclusive ? minInclusive : value < maxInclusive ? value : maxInclusive;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& minInclusive, const CCPoint& maxInclusive)
{
    return CCPoint(clampf(p.x, minInclusive.x, maxInclusive.x), clampf(p.y, minInclusive.y, maxInclusive.y));
}

CCPoint ccpFromSize(const CCSize& s)
{
    return CCPoint(s.width, s.height);
}
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha)
{
    return a * (1.0f - alpha) + b * alpha;
}
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance)
{
    return a.equalsWithin(b, variance);
}
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b)
{
    return CCPoint(a.x * b.x, a.y * b.y);
}
float ccpAngleSigned(const CCPoint& a, const CCPoint& b)
{
    return a.signedAngleTo(b);
}

float ccpAngle(const CCPoint& a, const CCPoint& b)
{
    float angle = acosf(ccpDot(ccpNormalize(a), ccpNormalize(b)));
    return fabsf(angle) < FLT_EPSILON ? 0.0f : angle;
}

CCPoint ccpRotateByAngle(const CCPoint& p, const CCPoint& pivot, float angle)
{
    return p.rotatedAround(pivot, angle);
}

// On success the hit is A + S(B−A) = C + T(D−C); S and T may each be null. Either segment shrunk
// to a point gives false.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
        return false;
    const float BAx = B.x - A.x, BAy = B.y - A.y;
    const float DCx = D.x - C.x, DCy = D.y - C.y;
    const float ACx = A.x - C.x, ACy = A.y - C.y;
    const float denom = DCy * BAx - DCx * BAy;
    float s = DCx * ACy - DCy * ACx;
    float t = BAx * ACy - BAy * ACx;
    // Parallel lines. The result is true only if they are collinear, and S and T then hold the raw
    // numerators, not parameters. For A(0,0) B(1,0) C(0,1) D(1,1), s = t = −1 and the result is
    // false.
    if (denom == 0.0f) {
        if (S)
            *S = s;
        if (T)
            *T = t;
        return s == 0.0f || t == 0.0f;
    }
    // For A(0,0) B(2,0) C(1,−1) D(1,1): denom = 4 and s = t = 2, so S = T = 0.5, which is the
    // point (1,0).
    if (S)
        *S = s / denom;
    if (T)
        *T = t / denom;
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float s = 0.0f, t = 0.0f;
    // Both parameters must lie in 0…1 for the crossing to lie on both segments, endpoints
    // included.
    return ccpLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float s = 0.0f, t = 0.0f;
    // Parallel or degenerate lines give CCPointZero.
    if (!ccpLineIntersect(A, B, C, D, &s, &t))
        return CCPointZero;
    return A + (B - A) * s;
}

// Moves A to the origin and rotates AB onto the x axis, so line CD crosses AB where its y reaches
// 0. t is that x divided by |AB|. For A(0,0) B(2,0) C(1,−1) D(1,1), t = 0.5.
bool ccSegmentLineParameter(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* t)
{
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy))
        return false;
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;
    const float distAB = sqrtf(Bx * Bx + By * By);
    const float cosA = Bx / distAB;
    const float sinA = By / distAB;
    const float cx = Cx * cosA + Cy * sinA, cy = Cy * cosA - Cx * sinA;
    const float dx = Dx * cosA + Dy * sinA, dy = Dy * cosA - Dx * sinA;
    // CD is parallel to AB, so it never crosses y = 0.
    if (cy == dy)
        return false;
    *t = (dx + (cx - dx) * dy / (dy - cy)) / distAB;
    return true;
}

namespace {
// Unit direction across the strip at point i.
CCPoint stripDirection(const CCPoint* points, unsigned int i, unsigned int n)
{
    const CCPoint& p1 = points[i];
    // An end point uses the perpendicular of its single segment, which needs n ≥ 2; the caller
    // ensures that.
    if (i == 0)
        return ccpPerp(ccpNormalize(p1 - points[1]));
    if (i == n - 1)
        return ccpPerp(ccpNormalize(points[n - 2] - p1));
    const CCPoint u = ccpNormalize(points[i + 1] - p1);
    const CCPoint w = ccpNormalize(points[i - 1] - p1);
    // u and w point to the neighbours. Near 180° their midpoint shrinks toward zero, so a nearly
    // straight corner uses the perpendicular of the chord from i−1 to i+1 instead.
    const float angle = acosf(ccpDot(u, w));
    if (angle < 1.2217305f)
        return ccpPerp(ccpNormalize(ccpMidpoint(u, w))); // below 70 degrees
    if (angle < 2.9670596f)
        return ccpNormalize(ccpMidpoint(u, w)); // below 170 degrees
    return ccpPerp(ccpNormalize(points[i + 1] - points[i - 1]));
}
} // namespace

// points and out are the whole strip: out needs 2·(offset + count) vertices. Only the points from
// offset on are rewritten, but the direction at offset reads points[offset − 1].
void ccPolylineToStrip(const CCPoint* points, float strokeWidth, ccVertex2F* out, unsigned int offset,
                       unsigned int count)
{
    const unsigned int n = offset + count;
    if (n <= 1)
        return;
    const float half = strokeWidth * 0.5f;
    for (unsigned int i = offset; i < n; ++i) {
        const CCPoint q = stripDirection(points, i, n) * half;
        const CCPoint left = points[i] + q;
        const CCPoint right = points[i] - q;
        out[2 * i] = ccVertex2F{left.x, left.y};
        out[2 * i + 1] = ccVertex2F{right.x, right.y};
    }
    // Swap a pair whose sides cross the previous pair's, so the strip does not twist.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i + 1 < n; ++i) {
        const ccVertex2F& P = out[2 * i];
        const ccVertex2F& Q = out[2 * i + 1];
        const ccVertex2F& R = out[2 * i + 2];
        const ccVertex2F& S = out[2 * i + 3];
        float t = 0.0f;
        // In the strip, P R and Q S are the sides and P S and Q R the diagonals. If the diagonals
        // do not cross within P…S, the sides cross, so R and S are swapped. The next pass reads
        // the swapped values through its references.
        bool ok = ccSegmentLineParameter(P.x, P.y, S.x, S.y, Q.x, Q.y, R.x, R.y, &t);
        if (!ok || t < 0.0f || t > 1.0f)
            std::swap(out[2 * i + 2], out[2 * i + 3]);
    }
}

} // namespace engine
