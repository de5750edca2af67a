// CCFiniteTimeAction: the base of every action with a duration (interval and instant
// actions). It adds the duration and the reverse operation.
#pragma once

#include "engine/actions/CCAction.h"

namespace engine {

// A duration as actions and transitions keep it: a negative one, or one that is not a number,
// is taken as 0, which ends like every zero-length action instead of never.
inline float ccSaneDuration(float duration)
{
    return duration > 0.0f ? duration : 0.0f;
}

class CCFiniteTimeAction : public CCAction
{
  public:
    CCFiniteTimeAction() = default;
    ~CCFiniteTimeAction() override = default;

    float getDuration() const { return m_fDuration; }
    // Stored as `ccSaneDuration` gives it: 0 stays 0 here (initialisers replace it, the step
    // and `isDone` guard it).
    void setDuration(float duration) { m_fDuration = ccSaneDuration(duration); }

    // A new autoreleased action playing this one backwards, or null when there is none.
    virtual CCFiniteTimeAction* reverse();

  protected:
    float m_fDuration = 0.0f;
};

} // namespace engine
