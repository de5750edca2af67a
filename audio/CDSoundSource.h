// CDSoundSource: one OpenAL source reserved for its holder (locked in its source group, so
// plays never take it) with pitch, gain, pan, looping and the transport operations. Made
// only by CDSoundEngine::soundSourceForSound; when the engine is gone every operation does
// nothing and answers as a stopped, silent source.
#pragma once

#include <AL/al.h>

#include <memory>

#include "audio/CDConfig.h"

namespace audio {

class CDSoundEngine;

class CDSoundSource : public CDAudioInterruptProtocol, public CDAudioTransportProtocol
{
  public:
    CDSoundSource(ALuint sourceId, int sourceIndex, std::weak_ptr<CDSoundEngine> engine);
    ~CDSoundSource() override;
    CDSoundSource(const CDSoundSource&) = delete;
    CDSoundSource& operator=(const CDSoundSource&) = delete;

    float pitch();
    void setPitch(float pitch);
    float gain();
    void setGain(float gain);
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();
    int soundId() const { return m_soundId; }
    // Attaches that loaded sound (stopping the source if it plays).
    void setSoundId(int soundId);
    float durationInSeconds();
    ALenum lastError() const { return m_lastError; }
    ALuint sourceId() const { return m_sourceId; }
    int sourceIndex() const { return m_sourceIndex; }

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;

    // For the engine: records the sound it attached.
    void storeSoundId(int soundId) { m_soundId = soundId; }

  private:
    bool live() const { return !m_engine.expired(); }
    bool transport(void (*operation)(ALuint));

    ALenum m_lastError = AL_NO_ERROR;
    ALuint m_sourceId;
    int m_sourceIndex;
    std::weak_ptr<CDSoundEngine> m_engine;
    int m_soundId = -1;
    float m_preMuteGain = 1.0f;
    bool m_enabled = true;
    bool m_mute = false;
};

} // namespace audio
