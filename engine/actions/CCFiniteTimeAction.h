// CCFiniteTimeAction: the base of every action with a duration (interval and instant
// actions). It adds the duration and the reverse operation.
#pragma once

#include "engine/actions/CCAction.h"

namespace engine {

class CCFiniteTimeAction : public CCAction
{
  public:
    CCFiniteTimeAction() = default;
    ~CCFiniteTimeAction() override = default;

    float getDuration() const { return m_fDuration; }
    // Stored as given: 0 stays 0 here (initialisers replace it, the step guards it).
    void setDuration(float duration) { m_fDuration = duration; }

    // A new autoreleased action playing this one backwards, or null when there is none.
    virtual CCFiniteTimeAction* reverse();

  protected:
    float m_fDuration = 0.0f;
};

} // namespace engine
