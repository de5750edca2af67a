// Pose arithmetic (see CCPoseMath.h).
#include "extensions/armature/CCPoseMath.h"

#include <cmath>

namespace engine {
namespace extension {

// Column one is scaleX turned by skewY and column two is scaleY turned by skewX, measured from the
// y axis, so zero skews give a pure scale: scaleX 2, scaleY 3, both skews 0 give a 2, b 0, c 0, d
// 3.
void CCPoseMath::poseToMatrix(const CCBaseData& pose, CCAffineTransform& matrix)
{
    const double skewX = pose.skewX;
    const double skewY = pose.skewY;
    matrix.a = static_cast<float>(pose.scaleX * std::cos(skewY));
    matrix.b = static_cast<float>(pose.scaleX * std::sin(skewY));
    matrix.c = static_cast<float>(pose.scaleY * std::sin(skewX));
    matrix.d = static_cast<float>(pose.scaleY * std::cos(skewX));
    matrix.tx = pose.x;
    matrix.ty = pose.y;
}

void CCPoseMath::matrixToPose(const CCAffineTransform& matrix, CCBaseData& pose)
{
    constexpr float kHalfPi = 1.5707964f;
    const float a = matrix.a, b = matrix.b, c = matrix.c, d = matrix.d;
    // atan2f(d, c) is pi/2 minus skewX when scaleY is positive, so this recovers skewX. The scales
    // come back as column lengths, never negative, so a negative scale returns positive with its
    // skew turned by pi.
    pose.skewX = -(atan2f(d, c) - kHalfPi);
    pose.skewY = atan2f(b, a);
    pose.scaleX = std::sqrt(a * a + b * b);
    pose.scaleY = std::sqrt(c * c + d * d);
    pose.x = matrix.tx;
    pose.y = matrix.ty;
}

void CCPoseMath::relativeToParent(CCBaseData& pose, const CCBaseData& parent)
{
    CCAffineTransform own;
    CCAffineTransform parentMatrix;
    poseToMatrix(pose, own);
    poseToMatrix(parent, parentMatrix);
    // The pose's own matrix is applied first, then the inverse of the parent's, and the product is
    // written back over the same pose.
    matrixToPose(CCAffineTransformConcat(own, CCAffineTransformInvert(parentMatrix)), pose);
}

void CCPoseMath::addPose(CCBaseData& target, const CCBaseData& source)
{
    // Scales are summed like the other fields, so adding two poses of scale 1 gives scale 2, not
    // 1.
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void CCPoseMath::subtractPose(CCBaseData& target, const CCBaseData& source)
{
    // A pose minus itself leaves scales of 0; CCTween::play adds 1 back after subtracting the bone
    // data.
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

} // namespace extension
} // namespace engine
