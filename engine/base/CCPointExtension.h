// The point-vector helpers (ccp...), clampf, line and segment intersection, and the
// polyline-to-triangle-strip builder of the motion streak.
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {

struct ccVertex2F;

inline CCPoint ccp(float x, float y)
{
    return CCPoint(x, y);
}

CCPoint ccpNeg(const CCPoint& v);
CCPoint ccpAdd(const CCPoint& a, const CCPoint& b);
CCPoint ccpSub(const CCPoint& a, const CCPoint& b);
CCPoint ccpMult(const CCPoint& v, float s);
CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b);
float ccpDot(const CCPoint& a, const CCPoint& b);
float ccpCross(const CCPoint& a, const CCPoint& b);
CCPoint ccpPerp(const CCPoint& v);
CCPoint ccpRPerp(const CCPoint& v);
CCPoint ccpProject(const CCPoint& a, const CCPoint& b);
CCPoint ccpRotate(const CCPoint& a, const CCPoint& b);
CCPoint ccpUnrotate(const CCPoint& a, const CCPoint& b);
float ccpLengthSQ(const CCPoint& v);
float ccpLength(const CCPoint& v);
float ccpDistanceSQ(const CCPoint& a, const CCPoint& b);
float ccpDistance(const CCPoint& a, const CCPoint& b);
// (1, 0) for the zero vector.
CCPoint ccpNormalize(const CCPoint& v);
CCPoint ccpForAngle(float a);
float ccpToAngle(const CCPoint& v);
// The bounds are swapped first when min > max.
float clampf(float value, float minInclusive, float maxInclusive);
CCPoint ccpClamp(const CCPoint& p, const CCPoint& minInclusive, const CCPoint& maxInclusive);
CCPoint ccpFromSize(const CCSize& s);
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b);
float ccpAngleSigned(const CCPoint& a, const CCPoint& b);
float ccpAngle(const CCPoint& a, const CCPoint& b);
CCPoint ccpRotateByAngle(const CCPoint& p, const CCPoint& pivot, float angle);

// Lines A-B and C-D: on success S and T place the crossing at A + S (B - A) = C + T (D - C).
// Coinciding lines succeed with the raw numerators in S and T; parallel lines fail.
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T);
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);
// The crossing of the two lines, or the zero point.
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

// Position (in units of |AB|) where line C-D crosses segment A-B; false when degenerate or parallel.
bool ccSegmentLineParameter(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* t);

// Two strip vertices per polyline point (2i and 2i + 1 for point i), for points
// [offset, offset + count); out holds at least 2 (offset + count) vertices.
void ccPolylineToStrip(const CCPoint* points, float strokeWidth, ccVertex2F* out, unsigned int offset,
                       unsigned int count);

} // namespace engine
