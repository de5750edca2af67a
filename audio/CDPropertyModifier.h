// Fades, pans and pitch bends: CDFloatInterpolator maps progress 0..1 to a value between a
// start and an end along a curve; CDPropertyModifier applies that value to one property of
// a target. Modifiers keep no clock: their owner calls modify with the progress, and
// progress 1 or more sets the end value exactly (and may stop the target).
#pragma once

#include <memory>

#include "audio/CDConfig.h"

namespace audio {

class CDLongAudioSource;
class CDSoundEngine;
class CDSoundSource;

class CDFloatInterpolator
{
  public:
    CDFloatInterpolator(int type, float startVal, float endVal) : start(startVal), end(endVal), interpolationType(type)
    {
    }
    float interpolate(float t) const;

    float start;
    float end;
    int interpolationType;
};

class CDPropertyModifier
{
  public:
    CDPropertyModifier(int interpolationType, float startVal, float endVal);
    virtual ~CDPropertyModifier() = default;

    void modify(float t);

    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }
    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    int interpolationType() const { return m_interpolator.interpolationType; }
    void setInterpolationType(int type) { m_interpolator.interpolationType = type; }

  protected:
    virtual void setTargetProperty(float value) {}
    virtual float getTargetProperty() { return 0.0f; }
    virtual void stopTarget() {}

  private:
    CDFloatInterpolator m_interpolator;
    float m_startValue;
    float m_endValue;
    bool m_stopTargetWhenComplete = false;
};

// Volume of a long-sound channel; stopping pauses it.
class CDLongAudioSourceFader : public CDPropertyModifier
{
  public:
    CDLongAudioSourceFader(std::shared_ptr<CDLongAudioSource> target, int type, float startVal, float endVal);

  protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;

  private:
    std::shared_ptr<CDLongAudioSource> m_target;
};

// Gain, pan or pitch of a sound source; stopping stops it.
class CDSoundSourceModifier : public CDPropertyModifier
{
  public:
    CDSoundSourceModifier(std::shared_ptr<CDSoundSource> target, int type, float startVal, float endVal);

  protected:
    void stopTarget() override;
    const std::shared_ptr<CDSoundSource> m_target;
};

class CDSoundSourceFader : public CDSoundSourceModifier
{
  public:
    using CDSoundSourceModifier::CDSoundSourceModifier;

  protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
};

class CDSoundSourcePanner : public CDSoundSourceModifier
{
  public:
    using CDSoundSourceModifier::CDSoundSourceModifier;

  protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
};

class CDSoundSourcePitchBender : public CDSoundSourceModifier
{
  public:
    using CDSoundSourceModifier::CDSoundSourceModifier;

  protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
};

// Master gain of the sound effect engine; stopping stops every effect.
class CDSoundEngineFader : public CDPropertyModifier
{
  public:
    CDSoundEngineFader(std::shared_ptr<CDSoundEngine> target, int type, float startVal, float endVal);

  protected:
    void setTargetProperty(float value) override;
    float getTargetProperty() override;
    void stopTarget() override;

  private:
    std::shared_ptr<CDSoundEngine> m_target;
};

} // namespace audio
