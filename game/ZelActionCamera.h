// ZelActionCamera: swings the eye of a node's camera over a sphere around the camera's
// centre, from a start radius and angles by given changes. A radius or angle passed as NaN is
// taken from where the camera's eye is at start.
#pragma once

#include "engine/actions/CCActionCamera.h"

class ZelActionCamera : public engine::CCActionCamera
{
  public:
    // Angles in degrees: angleZ from the z axis (zenith), angleX around it (azimuth).
    static ZelActionCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                   float angleX, float deltaAngleX);
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    engine::CCObject* copyInto(engine::CCCopyZone* zone) override;
    void startWithTarget(engine::CCNode* target) override;
    void update(float t) override;

  private:
    float m_fRadius = 0.0f;
    float m_fDeltaRadius = 0.0f;
    float m_fAngleZ = 0.0f;
    float m_fDeltaAngleZ = 0.0f;
    float m_fAngleX = 0.0f;
    float m_fDeltaAngleX = 0.0f;
    float m_fRadZ = 0.0f;
    float m_fRadDeltaZ = 0.0f;
    float m_fRadX = 0.0f;
    float m_fRadDeltaX = 0.0f;
};
