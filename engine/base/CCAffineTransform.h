// 2-D affine transforms: (x, y) -> (a x + c y + tx, b x + d y + ty). Node-to-parent transforms
// are built from these and converted to GL matrices.
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {

struct CCAffineTransform
{
    float a, b, c, d;
    float tx, ty;
};

// The identity, a shared constant.
extern const CCAffineTransform CCAffineTransformIdentity;

inline CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return CCAffineTransform{a, b, c, d, tx, ty};
}
inline CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return __CCAffineTransformMake(a, b, c, d, tx, ty);
}
CCAffineTransform CCAffineTransformMakeIdentity();

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
// Without the translation.
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
// Axis-aligned bounding rectangle of the four transformed corners.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float x, float y);
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// angle in radians.
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle);
// t1 followed by t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// A singular transform gives infinities.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

// Column-major 4x4 GL matrix of the transform.
void ccAffineToGLMatrix(const CCAffineTransform& t, float* out16);

} // namespace engine
