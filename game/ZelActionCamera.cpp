// ZelActionCamera.
#include "game/ZelActionCamera.h"

#include <cmath>

#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCNode.h"

using namespace engine;

namespace {

// Conversion factors between degrees and radians (pi/180 and its inverse).
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

ZelActionCamera* ZelActionCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                         float deltaAngleZ, float angleX, float deltaAngleX)
{
    // initWithDuration always returns true, so its result is not checked; autorelease hands the
    // new action to the pool.
    auto* action = new ZelActionCamera();
    action->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    action->autorelease();
    return action;
}

bool ZelActionCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                       float angleX, float deltaAngleX)
{
    initDuration(duration);
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // Only the changes are converted here: a start value may still be NaN until startWithTarget
    // takes it from the eye.
    m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

CCObject* ZelActionCamera::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    auto* copy = ccCopyTarget<ZelActionCamera>(zone, local);
    CCActionInterval::copyInto(zone);
    // Copies the degree values as they stand now; once start has run, NaN start values have been
    // replaced, so such a copy starts from the resolved values.
    copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                           m_fDeltaAngleX);
    return copy;
}

void ZelActionCamera::startWithTarget(CCNode* target)
{
    CCActionCamera::startWithTarget(target);
    if (!target)
        return;
    // The step uses the radius as a plain distance, so the distance is taken as it is (over
    // the tiny z eye it would throw the eye millions of units away).
    float radius, zenith, azimuth;
    eyeSpherical(&radius, &zenith, &azimuth);
    // NaN marks a value to take from the eye; eyeSpherical gives the angles in radians, which are
    // turned into degrees to match the stored fields.
    if (std::isnan(m_fRadius))
        m_fRadius = radius;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kRadiansToDegrees;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kRadiansToDegrees;
    // Start angles in radians, as update needs them.
    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void ZelActionCamera::update(float t)
{
    if (!m_pTarget)
        return;
    // Linear in t from 0 to 1: radius 10, change 4, t 0.5 gives r 12.
    const float r = m_fRadius + m_fDeltaRadius * t;
    const float za = m_fRadZ + m_fRadDeltaZ * t;
    const float xa = m_fRadX + m_fRadDeltaX * t;
    // Spherical to Cartesian with za measured from the z axis, offset by the centre kept in the
    // base fields: za 90° and xa 0 put the eye at (r, 0, 0) from the centre, za 0 puts it r along
    // z.
    const float i = std::sin(za) * std::cos(xa) * r + m_fCenterXOrig;
    const float j = std::sin(za) * std::sin(xa) * r + m_fCenterYOrig;
    const float k = std::cos(za) * r + m_fCenterZOrig;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}
