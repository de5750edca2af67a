// Pose arithmetic of the skeletal animation: a pose (position, skews in radians, scales) to an
// affine matrix and back, a pose re-expressed in a parent pose's space, and pose sums. Works on
// the caller's values only, so the background loader may use it too.
#pragma once

#include "engine/base/CCAffineTransform.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {

class CCPoseMath
{
  public:
    static void poseToMatrix(const CCBaseData& pose, CCAffineTransform& matrix);
    static void matrixToPose(const CCAffineTransform& matrix, CCBaseData& pose);
    static void relativeToParent(CCBaseData& pose, const CCBaseData& parent);
    static void addPose(CCBaseData& target, const CCBaseData& source);
    static void subtractPose(CCBaseData& target, const CCBaseData& source);
};

} // namespace extension
} // namespace engine
