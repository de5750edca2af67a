// Rotation actions: CCRotateTo turns to an angle the short way round, CCRotateBy turns by
// an angle. Both drive the X- and Y-axis rotations separately.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCRotateTo : public CCActionInterval
{
  public:
    static CCRotateTo* create(float duration, float angle);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    virtual bool initWithDuration(float duration, float angleX, float angleY);

  protected:
    float m_fDstAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fDiffAngleX = 0.0f;
    float m_fDstAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
    float m_fDiffAngleY = 0.0f;
};

class CCRotateBy : public CCActionInterval
{
  public:
    static CCRotateBy* create(float duration, float angle);
    static CCRotateBy* create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angleX, float angleY);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    CCRotateBy* reverse() override;

  protected:
    float m_fAngleX = 0.0f;
    float m_fStartAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fStartAngleY = 0.0f;
};

} // namespace engine
