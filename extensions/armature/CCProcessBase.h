// The frame clock shared by a bone's tween and an armature's animation: elapsed seconds become
// a fractional frame position against a frame count, through blend-in, single and repeating
// passes.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {
namespace extension {

// Phases of a play; compared numerically (blend phases are negative).
enum CCAnimationType {
    LOOP_SINGLE_FRAME = -4,
    LOOP_BLEND_THEN_ONCE = -3,
    LOOP_BLEND_THEN_REPEAT = -2,
    LOOP_REPEAT = 0,
    LOOP_ONCE = 2,
};

class CCProcessBase : public CCObject
{
  public:
    CCProcessBase() = default;

    // Advances by dt seconds (a frame longer than one second is dropped), then handleProgress.
    void update(float dt) override;
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual int getCurrentFrameIndex();
    virtual void gotoFrame(int frameIndex);

    virtual float getProcessScale() { return m_processScale; }
    virtual void setProcessScale(float scale) { m_processScale = scale; }
    virtual bool isPaused() { return m_paused; }
    virtual void setPaused(bool paused) { m_paused = paused; }
    virtual bool isComplete() { return m_complete; }
    virtual void setComplete(bool complete) { m_complete = complete; }
    virtual bool isPlaying() { return m_playing; }
    virtual void setPlaying(bool playing) { m_playing = playing; }
    virtual float getCurrentPercent() { return m_currentPercent; }
    virtual void setCurrentPercent(float percent) { m_currentPercent = percent; }
    virtual int getRawDuration() { return m_rawDuration; }
    virtual void setRawDuration(int duration) { m_rawDuration = duration; }
    virtual int getLoopType() { return m_loopType; }
    virtual void setLoopType(int type) { m_loopType = type; }
    virtual int getTweenEasing() { return m_tweenEasing; }
    virtual void setTweenEasing(int easing) { m_tweenEasing = easing; }
    virtual float getAnimationInternal() { return m_animationInternal; }
    virtual void setAnimationInternal(float seconds) { m_animationInternal = seconds; }

  protected:
    virtual void handleProgress() {}
    // currentFrameIndex / (rawDuration - 1), or 0 for a track too short to divide.
    float percentOfFrameIndex() const;
    // Frames the clock moves in dt seconds. Seconds per frame are a duration: a zero-like one
    // ends the pass in this step, an endless one holds. A count that is not a number or is
    // below 0 (a speed or scale a file or script made negative) leaves the clock alone; an
    // endless count (an endless speed) is held to the largest float, so the pass ends in this
    // step and the frame position stays a number.
    float framesIn(float dt) const;

    float m_processScale = 1.f;
    bool m_paused = true;
    bool m_complete = true;
    bool m_playing = false;
    float m_currentPercent = 0.f;
    int m_rawDuration = 0;
    int m_loopType = 1;
    int m_tweenEasing = 0;
    float m_animationInternal = 1.f / 60.f;
    int m_durationTween = 0;
    float m_currentFrame = 0.f;
    int m_currentFrameIndex = 0;
    int m_nextFrameIndex = 0;
};

} // namespace extension
} // namespace engine
