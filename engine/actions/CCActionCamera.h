// CCActionCamera: base of the actions that move a node's camera. At start it records the
// camera's centre, eye and up vectors, so subclasses move the eye relative to them.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCActionCamera : public CCActionInterval
{
  public:
    CCActionCamera() = default;
    ~CCActionCamera() override = default;

    void startWithTarget(CCNode* target) override;
    // Plays this action backwards in time.
    CCActionInterval* reverse() override;

  protected:
    float m_fCenterXOrig = 0.0f, m_fCenterYOrig = 0.0f, m_fCenterZOrig = 0.0f;
    float m_fEyeXOrig = 0.0f, m_fEyeYOrig = 0.0f, m_fEyeZOrig = 0.0f;
    float m_fUpXOrig = 0.0f, m_fUpYOrig = 0.0f, m_fUpZOrig = 0.0f;
};

} // namespace engine
