// CCFiniteTimeAction: the base of every action with a duration (interval and instant
// actions). It adds the duration, the reverse operation, the step by elapsed time that
// composites use while they are endless, and how deep actions nest. The rule for durations at
// the edges and the nesting bound live here.
#pragma once

#include <cfloat>
#include <cmath>

#include "engine/actions/CCAction.h"
#include "engine/base/ccDuration.h"

namespace engine {

// Durations at the edges follow one rule in every action, composite and transition:
// - Zero: NaN, negatives (-inf too) and anything up to FLT_EPSILON. A zero action ends on the
//   step after the one that started it. Interval actions store zero as FLT_EPSILON (their
//   ratio divides by it) and composites read their parts' durations back through
//   `ccSaneDuration` (engine/base/ccDuration.h), so zeros never add up to time: a sequence
//   or a repeat of zero-length actions is zero-length itself, whatever the count, and ends
//   all its rounds in that one step.
// - Endless: +inf, and any sum or product of durations too large for a float. The action
//   never ends, at any speed: its progress stays at 0, what follows it in a sequence never
//   runs, and a spawn, repeat, ease, speed or reverse holding it never ends either. While a
//   composite is endless it hands time to its parts in seconds (`updateElapsed`), so the
//   finite parts before or beside the endless one still play in their time.
// - Transitions hold the input while they run, so they take an endless duration as zero
//   (`ccSaneTransitionDuration`).
inline float ccSaneTransitionDuration(float duration)
{
    const float sane = ccSaneDuration(duration);
    return std::isinf(sane) ? 0.0f : sane;
}

// The progress (0..1) `elapsed` seconds into an action of `duration`: 0 all along for an
// endless one; for the others clamped, and 1 when the ratio is not a number.
inline float ccProgress(float elapsed, float duration)
{
    if (std::isinf(duration))
        return 0.0f;
    const float ratio = elapsed / (duration > FLT_EPSILON ? duration : FLT_EPSILON);
    if (ratio < 1.0f)
        return ratio > 0.0f ? ratio : 0.0f;
    return 1.0f;
}

// The most actions one action may hold inside each other, itself included. Starting, stepping,
// stopping, copying and reversing recurse once a level, so a composite that would nest deeper
// is refused where it would be made (a script's million-deep sequence overflowed the stack).
// Real actions nest a few levels; a sequence made from a list of n actions nests n deep.
constexpr unsigned int kCCMaxActionNesting = 1024;

class CCFiniteTimeAction : public CCAction
{
  public:
    CCFiniteTimeAction() = default;
    ~CCFiniteTimeAction() override = default;

    float getDuration() const { return m_fDuration; }
    // Stored as `ccSaneDuration` gives it: 0 stays 0 here (initialisers replace it, the step
    // and `isDone` guard it).
    void setDuration(float duration) { m_fDuration = ccSaneDuration(duration); }
    bool isEndless() const { return std::isinf(m_fDuration); }

    // Moves the action to `elapsed` seconds after its start: `update` with the progress, or
    // for an endless action its own step by time (a ratio cannot tell its moments apart).
    void updateElapsed(float elapsed);

    // A new autoreleased action playing this one backwards, or null when there is none.
    virtual CCFiniteTimeAction* reverse();

    // How many actions deep this one is: 1 when it holds no other.
    unsigned int getNesting() const { return m_uNesting; }

  protected:
    // For a composite's initialiser: takes the nesting of holding `inner` and `other` (either
    // may be null); false, with a log line naming `what`, past kCCMaxActionNesting.
    bool nestAround(const char* what, const CCFiniteTimeAction* inner, const CCFiniteTimeAction* other = nullptr);

    // The step of an endless action: a plain one stays at its start; composites play their
    // parts by time.
    virtual void updateEndless(float elapsed);
    // For an endless composite handed a ratio by a parent that only has ratios: 0 is its
    // start, anything later is past every finite moment. False (nothing done) when finite.
    bool updateEndlessAt(float t);

    float m_fDuration = 0.0f;
    unsigned int m_uNesting = 1;
};

} // namespace engine
