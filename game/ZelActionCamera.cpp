// ZelActionCamera.
#include "game/ZelActionCamera.h"

#include <cmath>

#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCNode.h"

using namespace engine;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = 3.1415927f;
constexpr float kTiny = 1.1920929e-7f; // stands in for a zero length

} // namespace

ZelActionCamera* ZelActionCamera::create(float duration, float radius, float deltaRadius, float angleZ,
                                         float deltaAngleZ, float angleX, float deltaAngleX)
{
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
    m_fRadDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_fRadDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

CCObject* ZelActionCamera::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    auto* copy = ccCopyTarget<ZelActionCamera>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ, m_fAngleX,
                           m_fDeltaAngleX);
    return copy;
}

void ZelActionCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) const
{
    float eyeX, eyeY, eyeZ, centerX, centerY, centerZ;
    CCCamera* camera = m_pTarget->getCamera();
    camera->getEyeXYZ(&eyeX, &eyeY, &eyeZ);
    camera->getCenterXYZ(&centerX, &centerY, &centerZ);
    const float x = eyeX - centerX, y = eyeY - centerY, z = eyeZ - centerZ;
    float r = std::sqrt(x * x + y * y + z * z);
    float s = std::sqrt(x * x + y * y);
    if (s == 0.0f)
        s = kTiny;
    if (r == 0.0f)
        r = kTiny;
    *zenith = std::acos(z / r);
    *azimuth = x < 0.0f ? kPi - std::asin(y / s) : std::asin(y / s);
    // The step uses the radius as a plain distance, so the distance is taken as it is (over
    // the tiny z eye it would throw the eye millions of units away).
    *radius = r;
}

void ZelActionCamera::startWithTarget(CCNode* target)
{
    CCActionCamera::startWithTarget(target);
    if (!target)
        return;
    float radius, zenith, azimuth;
    sphericalRadius(&radius, &zenith, &azimuth);
    if (std::isnan(m_fRadius))
        m_fRadius = radius;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kRadiansToDegrees;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kRadiansToDegrees;
    m_fRadZ = m_fAngleZ * kDegreesToRadians;
    m_fRadX = m_fAngleX * kDegreesToRadians;
}

void ZelActionCamera::update(float t)
{
    if (!m_pTarget)
        return;
    const float r = m_fRadius + m_fDeltaRadius * t;
    const float za = m_fRadZ + m_fRadDeltaZ * t;
    const float xa = m_fRadX + m_fRadDeltaX * t;
    const float i = std::sin(za) * std::cos(xa) * r + m_fCenterXOrig;
    const float j = std::sin(za) * std::sin(xa) * r + m_fCenterYOrig;
    const float k = std::cos(za) * r + m_fCenterZOrig;
    m_pTarget->getCamera()->setEyeXYZ(i, j, k);
}
