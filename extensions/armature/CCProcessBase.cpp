// The frame clock (see CCProcessBase.h).
#include "extensions/armature/CCProcessBase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/ccDuration.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {

void CCProcessBase::update(float dt)
{
    // A completed or paused clock, a track shorter than one frame or a step over one second leaves
    // every field as it is and skips handleProgress.
    if (m_complete || m_paused || m_rawDuration < 1 || dt > 1.f)
        return;
    // A pass shorter than one frame jumps straight to its end, so handleProgress sees percent 1
    // and ends the phase.
    if (m_nextFrameIndex < 1) {
        m_currentPercent = 1.f;
        m_currentFrame = 0.f;
    } else {
        m_currentFrame += framesIn(dt);
        // The percent is taken before the wrap and may exceed 1, which is how handleProgress
        // learns the pass ended: a 10-frame pass at 9.5 stepped 1 frame gives percent 1.05 and
        // frame 0.5.
        m_currentPercent = m_currentFrame / static_cast<float>(m_nextFrameIndex);
        // fmod is the identity inside the pass; skip its cost on the common frame.
        if (m_currentFrame >= static_cast<float>(m_nextFrameIndex))
            m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
    }
    handleProgress();
}

float CCProcessBase::framesIn(float dt) const
{
    // For example, scale 1, dt 1/30 s and 1/60 s per frame give 2 frames.
    const float frames = m_processScale * (dt / ccSaneDuration(m_animationInternal));
    if (!(frames > 0.f))
        return 0.f;
    return std::min(frames, FLT_MAX);
}

void CCProcessBase::play(int durationTo, int, int, int tweenEasing)
{
    m_complete = false;
    m_paused = false;
    m_playing = true;
    m_currentFrame = 0.f;
    // The tween length and loop arguments are not used here; the pass length is durationTo.
    m_nextFrameIndex = durationTo;
    m_tweenEasing = tweenEasing;
}

void CCProcessBase::pause()
{
    m_paused = true;
    m_playing = false;
}

void CCProcessBase::resume()
{
    m_paused = false;
    m_playing = true;
}

void CCProcessBase::stop()
{
    m_complete = true;
    m_playing = false;
}

int CCProcessBase::getCurrentFrameIndex()
{
    // With percent 0.5 and rawDuration 11 this gives frameCountOf(5).
    m_currentFrameIndex = frameCountOf(m_currentPercent * static_cast<float>(m_rawDuration - 1));
    return m_currentFrameIndex;
}

void CCProcessBase::gotoFrame(int frameIndex)
{
    // A jump skips the blend-in: each blend phase becomes its plain counterpart, and the pass
    // becomes the tween length.
    if (m_loopType == LOOP_BLEND_THEN_REPEAT)
        m_loopType = LOOP_REPEAT;
    else if (m_loopType == LOOP_BLEND_THEN_ONCE)
        m_loopType = LOOP_ONCE;
    m_currentFrameIndex = frameIndex;
    m_nextFrameIndex = m_durationTween;
}

float CCProcessBase::percentOfFrameIndex() const
{
    if (m_rawDuration <= 1)
        return 0.f;
    return static_cast<float>(m_currentFrameIndex) / static_cast<float>(m_rawDuration - 1);
}

} // namespace extension
} // namespace engine
