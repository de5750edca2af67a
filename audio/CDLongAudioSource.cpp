// Long-sound channels over the platform's audio player.
#include "audio/CDLongAudioSource.h"

#include "audio/CDSoundEngine.h"
#include "engine/base/CCLog.h"

namespace audio {

CDLongAudioSource::~CDLongAudioSource() = default;

void CDLongAudioSource::load(const std::string& filePath)
{
    // Loading the file that is already loaded reuses its player and only pauses and rewinds it,
    // instead of reopening the file.
    if (m_state == kCDLongSourceLoaded && filePath == m_filePath) {
        // The same file again: start it over with the player it has.
        if (m_player) {
            m_player->pause();
            m_player->setCurrentTime(0.0);
        }
    } else {
        // The old player is released before the new one is created, so two players never exist at
        // once.
        m_player.reset();
        m_filePath = filePath;
        std::string error;
        m_player = host::AudioPlayer::create(CDUtilities::fullPathFromRelativePath(filePath), &error);
        if (m_player) {
            m_player->prepareToPlay();
            // Registering this object as the player's delegate routes the finish and
            // end-of-interruption callbacks back to this source.
            m_player->setDelegate(this);
            if (m_delegate)
                m_delegate->cdAudioSourceFileDidChange(this);
        } else {
            engine::CCLogError("audio: cannot play %s: %s", filePath.c_str(), error.c_str());
        }
    }
    // This runs after either branch, so a newly created player picks up the current mute state,
    // volume and loop count.
    if (m_player) {
        m_player->setVolume(m_mute ? 0.0f : m_volume);
        m_player->setNumberOfLoops(m_numberOfLoops);
    }
    // The state is set even when no player could be made; isPlaying then stays false and the
    // transport calls do nothing.
    m_state = kCDLongSourceLoaded;
}

void CDLongAudioSource::play()
{
    // A disabled source ignores play. Otherwise both pause flags are cleared before playback
    // starts.
    if (!m_enabled)
        return;
    m_systemPaused = false;
    m_paused = false;
    if (m_player)
        m_player->play();
}

void CDLongAudioSource::stop()
{
    m_paused = false;
    if (m_player)
        m_player->stop();
}

void CDLongAudioSource::pause()
{
    m_paused = true;
    if (m_player)
        m_player->pause();
}

void CDLongAudioSource::rewind()
{
    m_paused = false;
    if (m_player)
        m_player->setCurrentTime(0.0);
}

void CDLongAudioSource::resume()
{
    m_paused = false;
    if (m_player)
        m_player->play();
}

bool CDLongAudioSource::isPlaying()
{
    return m_state != kCDLongSourceUnloaded && m_player && m_player->isPlaying();
}

void CDLongAudioSource::setVolume(float volume)
{
    m_volume = volume;
    // While muted, only the stored volume changes; setMute applies it to the player on unmute.
    if (m_player && !m_mute)
        m_player->setVolume(volume);
}

void CDLongAudioSource::setNumberOfLoops(int loops)
{
    if (m_player)
        m_player->setNumberOfLoops(loops);
    m_numberOfLoops = loops;
}

void CDLongAudioSource::setMute(bool mute)
{
    if (mute == m_mute)
        return;
    // Unmuting restores the stored volume, which may have changed while the source was muted.
    if (m_player)
        m_player->setVolume(mute ? 0.0f : m_volume);
    m_mute = mute;
}

void CDLongAudioSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // Pausing and then rewinding leaves the player at the start with m_paused false, because
        // rewind clears it. Enabling the source again does not restart playback.
        pause();
        rewind();
    }
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(host::AudioPlayer* player, bool successfully)
{
    if (m_delegate)
        m_delegate->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerEndInterruption(host::AudioPlayer* player)
{
    // Only a background-music source with a callback can be held back here; any other source
    // resumes playing after the interruption.
    if (m_backgroundMusic && m_musicAllowed && !m_musicAllowed())
        return;
    player->play();
}

} // namespace audio
