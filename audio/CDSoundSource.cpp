// Sound sources: per-source properties and transport over OpenAL.
#include "audio/CDSoundSource.h"

#include <AL/alc.h>

#include "audio/CDSoundEngine.h"
#include "host/NotificationCenter.h"

namespace audio {

// Reads the source's current OpenAL gain as the value to restore on unmute, so muting before any
// setGain call brings back the gain the source already had.
CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, std::weak_ptr<CDSoundEngine> engine)
    : m_sourceId(sourceId), m_sourceIndex(sourceIndex), m_engine(std::move(engine))
{
    alGetSourcef(m_sourceId, AL_GAIN, &m_preMuteGain);
}

// Gives the engine a chance, through soundSourcePreRelease, to undo this object's reservation of
// the source. If the engine has already been destroyed, nothing is called.
CDSoundSource::~CDSoundSource()
{
    if (auto engine = m_engine.lock())
        engine->soundSourcePreRelease(this);
}

void CDSoundSource::setPitch(float pitch)
{
    // Once the engine has expired, live() is false, so every setter does nothing and lastError
    // keeps its previous value.
    if (!live())
        return;
    alSourcef(m_sourceId, AL_PITCH, pitch);
    m_lastError = alGetError();
}

void CDSoundSource::setLooping(bool looping)
{
    if (!live())
        return;
    alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    m_lastError = alGetError();
}

void CDSoundSource::setPan(float pan)
{
    if (!live())
        return;
    alSource3f(m_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    m_lastError = alGetError();
}

void CDSoundSource::setGain(float gain)
{
    // While muted, the gain is only recorded and the source stays at zero. For example, mute, then
    // setGain(0.5), then unmute: OpenAL gets 0.5 only at the unmute.
    if (m_mute) {
        m_preMuteGain = gain;
        return;
    }
    if (!live())
        return;
    alSourcef(m_sourceId, AL_GAIN, gain);
    m_lastError = alGetError();
}

float CDSoundSource::pitch()
{
    ALfloat value = 1.0f;
    if (live()) {
        alGetSourcef(m_sourceId, AL_PITCH, &value);
        m_lastError = alGetError();
    }
    return value;
}

bool CDSoundSource::looping()
{
    ALint value = AL_FALSE;
    if (live()) {
        alGetSourcei(m_sourceId, AL_LOOPING, &value);
        m_lastError = alGetError();
    }
    return value == AL_TRUE;
}

float CDSoundSource::gain()
{
    // Answers the stored gain rather than the zero the muted source actually holds.
    if (m_mute)
        return m_preMuteGain;
    ALfloat value = 0.0f;
    if (live()) {
        alGetSourcef(m_sourceId, AL_GAIN, &value);
        m_lastError = alGetError();
    }
    return value;
}

float CDSoundSource::pan()
{
    // Pan is just the x coordinate that setPan writes; y and z are read and dropped.
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    if (live()) {
        alGetSource3f(m_sourceId, AL_POSITION, &x, &y, &z);
        m_lastError = alGetError();
    }
    return x;
}

bool CDSoundSource::isPlaying()
{
    ALint state = AL_STOPPED;
    if (live())
        alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void CDSoundSource::setSoundId(int soundId)
{
    if (auto engine = m_engine.lock())
        engine->soundSourceAttachToBuffer(this, soundId);
}

float CDSoundSource::durationInSeconds()
{
    auto engine = m_engine.lock();
    return engine ? engine->bufferDurationInSeconds(m_soundId) : -1.0f;
}

bool CDSoundSource::play()
{
    if (!m_enabled || !live())
        return false;
    alSourcePlay(m_sourceId);
    m_lastError = alGetError();
    if (m_lastError == AL_NO_ERROR)
        return true;
    // When a play fails and no OpenAL context is current, kCDN_BadAlContext is posted. Any other
    // failure only returns false, with lastError set.
    if (!alcGetCurrentContext())
        host::NotificationCenter::post(kCDN_BadAlContext);
    return false;
}

// Shared by pause, stop and rewind: it runs the given OpenAL call on this source and reports
// whether alGetError stayed clean.
bool CDSoundSource::transport(void (*operation)(ALuint))
{
    if (!live())
        return false;
    operation(m_sourceId);
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

bool CDSoundSource::pause()
{
    return transport(alSourcePause);
}

bool CDSoundSource::stop()
{
    return transport(alSourceStop);
}

bool CDSoundSource::rewind()
{
    return transport(alSourceRewind);
}

void CDSoundSource::setMute(bool mute)
{
    if (mute == m_mute)
        return;
    if (mute) {
        // The order matters. gain() and setGain(0) run before m_mute is set, so they read and
        // write the real source; setGain would only store the value once the source is muted.
        m_preMuteGain = gain();
        setGain(0.0f);
        m_mute = true;
    } else {
        // Clearing m_mute first lets setGain reach OpenAL instead of only storing the value.
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

void CDSoundSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling stops the source. Re-enabling does not restart it.
    if (!enabled)
        stop();
}

} // namespace audio
