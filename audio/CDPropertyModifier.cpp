// Interpolation curves and the property modifiers.
#include "audio/CDPropertyModifier.h"

#include <cmath>

#include "audio/CDLongAudioSource.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"

namespace audio {

float CDFloatInterpolator::interpolate(float t) const
{
    // Progress at or past 1 returns the end value exactly, so the exponential curve's offset never
    // shows at the finish.
    if (t >= 1.0f)
        return end;
    switch (interpolationType) {
    case kCDInterpolationLinear:
        return start + t * (end - start);
    case kCDInterpolationSmooth: {
        // This is smoothstep, 3t² − 2t³: t = 0.5 gives 0.5 and t = 0.25 gives 0.15625, so the
        // change eases in and out.
        const float eased = float(double(t * t) * (3.0 - 2.0 * double(t)));
        return start + eased * (end - start);
    }
    case kCDInterpolationExponential:
        if (end > start) {
            // The curve never quite reaches its start: t = 0 is pinned to it.
            if (t == 0.0f)
                return start;
            // The rising curve is slow at first: t = 0.5 gives 2^−5 − 0.001 = 0.03025 of the way,
            // and almost all of the change comes near the end.
            return start + (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * (end - start);
        }
        // The falling curve front-loads the change: t = 0.1 already gives 1 − 2^−1 = 0.5 of the
        // way.
        return start + (end - start) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        // An unknown type yields 0, whatever the start and end values are.
        return 0.0f;
    }
}

CDPropertyModifier::CDPropertyModifier(int interpolationType, float startVal, float endVal)
    : m_interpolator(interpolationType, startVal, endVal), m_startValue(startVal), m_endValue(endVal)
{
}

void CDPropertyModifier::modify(float t)
{
    // Below 1, the interpolated value goes to the target and nothing else happens.
    if (t < 1.0f) {
        setTargetProperty(m_interpolator.interpolate(t));
        return;
    }
    // On completion the stored end value is written first, so the target holds its final value
    // even when it is then stopped.
    setTargetProperty(m_endValue);
    if (m_stopTargetWhenComplete)
        stopTarget();
}

void CDPropertyModifier::setStartValue(float value)
{
    // Start and end are kept both here and in the interpolator. Each setter updates both copies,
    // so modify and the getters stay in agreement.
    m_startValue = value;
    m_interpolator.start = value;
}

void CDPropertyModifier::setEndValue(float value)
{
    m_endValue = value;
    m_interpolator.end = value;
}

CDLongAudioSourceFader::CDLongAudioSourceFader(std::shared_ptr<CDLongAudioSource> target, int type, float startVal,
                                               float endVal)
    : CDPropertyModifier(type, startVal, endVal), m_target(std::move(target))
{
}

void CDLongAudioSourceFader::setTargetProperty(float value)
{
    // Each target accessor tolerates a null target: setting does nothing and reading gives 0.
    if (m_target)
        m_target->setVolume(value);
}

float CDLongAudioSourceFader::getTargetProperty()
{
    return m_target ? m_target->volume() : 0.0f;
}

void CDLongAudioSourceFader::stopTarget()
{
    // A finished fade pauses the long-sound channel rather than stopping it.
    if (m_target)
        m_target->pause();
}

CDSoundSourceModifier::CDSoundSourceModifier(std::shared_ptr<CDSoundSource> target, int type, float startVal,
                                             float endVal)
    : CDPropertyModifier(type, startVal, endVal), m_target(std::move(target))
{
}

void CDSoundSourceModifier::stopTarget()
{
    // A finished gain, pan or pitch change stops the sound source.
    if (m_target)
        m_target->stop();
}

void CDSoundSourceFader::setTargetProperty(float value)
{
    if (m_target)
        m_target->setGain(value);
}

float CDSoundSourceFader::getTargetProperty()
{
    return m_target ? m_target->gain() : 0.0f;
}

void CDSoundSourcePanner::setTargetProperty(float value)
{
    if (m_target)
        m_target->setPan(value);
}

float CDSoundSourcePanner::getTargetProperty()
{
    return m_target ? m_target->pan() : 0.0f;
}

void CDSoundSourcePitchBender::setTargetProperty(float value)
{
    if (m_target)
        m_target->setPitch(value);
}

float CDSoundSourcePitchBender::getTargetProperty()
{
    return m_target ? m_target->pitch() : 0.0f;
}

CDSoundEngineFader::CDSoundEngineFader(std::shared_ptr<CDSoundEngine> target, int type, float startVal, float endVal)
    : CDPropertyModifier(type, startVal, endVal), m_target(std::move(target))
{
}

void CDSoundEngineFader::setTargetProperty(float value)
{
    if (m_target)
        m_target->setMasterGain(value);
}

float CDSoundEngineFader::getTargetProperty()
{
    return m_target ? m_target->masterGain() : 0.0f;
}

void CDSoundEngineFader::stopTarget()
{
    // A finished engine fade stops every effect source at once.
    if (m_target)
        m_target->stopAllSounds();
}

} // namespace audio
