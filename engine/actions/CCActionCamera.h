// Camera actions: CCActionCamera remembers the target camera's centre, eye and up at start;
// CCOrbitCamera swings the eye around the node on a sphere.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCActionCamera : public CCActionInterval
{
  public:
    void startWithTarget(CCNode* target) override;
    // Plays the camera move backwards in time.
    CCActionInterval* reverse() override;

  protected:
    // The target camera's eye about its centre: plain distance, zenith and azimuth (radians).
    // Needs a target.
    void eyeSpherical(float* distance, float* zenith, float* azimuth) const;

    float m_fCenterXOrig = 0, m_fCenterYOrig = 0, m_fCenterZOrig = 0;
    float m_fEyeXOrig = 0, m_fEyeYOrig = 0, m_fEyeZOrig = 0;
    float m_fUpXOrig = 0, m_fUpYOrig = 0, m_fUpZOrig = 0;
};

class CCOrbitCamera : public CCActionCamera
{
  public:
    // Angles in degrees; a NaN radius, angle Z or angle X starts from the camera's current value.
    static CCOrbitCamera* create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                          float deltaAngleX);

    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

    // The eye's distance (in camera units), zenith and azimuth about the centre, in radians;
    // the outputs stay as given while the action has no target.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

  protected:
    float m_fRadius = 0, m_fDeltaRadius = 0;
    float m_fAngleZ = 0, m_fDeltaAngleZ = 0;
    float m_fAngleX = 0, m_fDeltaAngleX = 0;
    float m_fRadZ = 0, m_fRadDeltaZ = 0;
    float m_fRadX = 0, m_fRadDeltaX = 0;
};

} // namespace engine
