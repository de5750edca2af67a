// CCActionCamera and CCOrbitCamera.
#include "engine/actions/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "engine/actions/CCReverseTime.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCNode.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

} // namespace

void CCActionCamera::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // Without a target there is no camera to read, so the saved centre, eye and up keep their zero
    // defaults.
    if (!target)
        return;
    CCCamera* camera = target->getCamera();
    camera->getCenterXYZ(&m_fCenterXOrig, &m_fCenterYOrig, &m_fCenterZOrig);
    camera->getEyeXYZ(&m_fEyeXOrig, &m_fEyeYOrig, &m_fEyeZOrig);
    camera->getUpXYZ(&m_fUpXOrig, &m_fUpYOrig, &m_fUpZOrig);
}

CCOrbitCamera* CCOrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    CCOrbitCamera* action = new CCOrbitCamera();
    // A failed init deletes the action directly because it is not yet autoreleased, and the caller
    // gets null.
    if (!action->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX)
{
    if (!initDuration(t))
        return false;
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // Only the deltas are turned into radians here. The start angles may still be NaN, so
    // startWithTarget converts them once the camera has been measured.
    m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

CCObject* CCOrbitCamera::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCOrbitCamera* copy = ccCopyTarget<CCOrbitCamera>(zone, local);
    // Zone now points at the copy, so the interval level writes its fields into that same object.
    // Init then sets the orbit fields and works out the radian deltas again.
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                           m_fDeltaAngleX);
    return copy;
}

void CCOrbitCamera::startWithTarget(CCNode* target)
{
    // Only the interval start: the orbit turns around the origin, not the saved centre.
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    float r = 0, zenith = 0, azimuth = 0;
    // This measures the camera as it stands. Only values given as NaN are taken from it, so an
    // orbit can begin from the eye's present place.
    sphericalRadius(&r, &zenith, &azimuth);
    if (std::isnan(m_fRadius))
        m_fRadius = r;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kRadiansToDegrees;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kRadiansToDegrees;
    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void CCOrbitCamera::update(float t)
{
    if (!m_pTarget)
        return;
    // The radius moves linearly with t and is counted in getZEye units; radius 1 with delta 1 at t
    // = 0.5 gives 1.5 * getZEye().
    const float r = (m_fRadius + m_fDeltaRadius * t) * CCCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * t;
    const float xa = m_fRadX + m_fRadDeltaX * t;
    // Spherical to Cartesian about the centre saved at start: the zenith is measured from +z and
    // the azimuth lies in the x-y plane.
    const float i = sinf(za) * cosf(xa) * r + m_fCenterXOrig;
    const float j = sinf(za) * sinf(xa) * r + m_fCenterYOrig;
    const float k = cosf(za) * r + m_fCenterZOrig;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}

CCActionInterval* CCActionCamera::reverse()
{
    return CCReverseTime::create(this);
}

void CCActionCamera::eyeSpherical(float* distance, float* zenith, float* azimuth) const
{
    float ex = 0, ey = 0, ez = 0, cx = 0, cy = 0, cz = 0;
    CCCamera* camera = m_pTarget->getCamera();
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getCenterXYZ(&cx, &cy, &cz);
    const float x = ex - cx, y = ey - cy, z = ez - cz;
    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // FLT_EPSILON stands in for zero lengths so the divisions stay finite; an eye on the centre
    // then reads zenith acos(0) = pi/2.
    if (s == 0.0f)
        s = FLT_EPSILON;
    if (r == 0.0f)
        r = FLT_EPSILON;
    *zenith = acosf(z / r);
    *azimuth = x < 0 ? float(M_PI) - asinf(y / s) : asinf(y / s);
    *distance = r;
}

void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    if (!m_pTarget)
        return;  // no camera to measure before the action has started
    // The distance is divided by getZEye so the radius is in the units that update multiplies
    // back.
    float distance = 0;
    eyeSpherical(&distance, zenith, azimuth);
    *newRadius = distance / CCCamera::getZEye();
}

} // namespace engine
