// CDLongAudioSource: one long-sound channel (the background music is channel 0 of the
// audio manager) over the platform's audio player, which streams the file. A file that
// cannot be opened leaves the channel loaded without a player: it then stays silent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/CDConfig.h"
#include "host/AudioPlayer.h"

namespace audio {

class CDLongAudioSource;

class CDLongAudioSourceDelegate
{
  public:
    virtual ~CDLongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) {}
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* source) {}
};

class CDLongAudioSource : public CDAudioInterruptProtocol, public host::AudioPlayerDelegate
{
  public:
    CDLongAudioSource() = default;
    ~CDLongAudioSource() override;
    CDLongAudioSource(const CDLongAudioSource&) = delete;
    CDLongAudioSource& operator=(const CDLongAudioSource&) = delete;

    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying();

    float volume() const { return m_volume; }
    void setVolume(float volume);
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);
    bool mute() override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;

    host::AudioPlayer* audioSourcePlayer() const { return m_player.get(); }
    const std::string& audioSourceFilePath() const { return m_filePath; }
    CDLongAudioSourceDelegate* delegate() const { return m_delegate; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { m_backgroundMusic = backgroundMusic; }
    bool paused() const { return m_paused; }
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool systemPaused) { m_systemPaused = systemPaused; }
    int state() const { return m_state; }

    // Whether the music may start again after an interruption (the manager's
    // willPlayBackgroundMusic); only asked of the music source.
    void setMusicAllowed(std::function<bool()> allowed) { m_musicAllowed = std::move(allowed); }

    void audioPlayerDidFinishPlaying(host::AudioPlayer* player, bool successfully) override;
    void audioPlayerEndInterruption(host::AudioPlayer* player) override;

  private:
    std::unique_ptr<host::AudioPlayer> m_player;
    std::string m_filePath;
    int m_numberOfLoops = 0;
    float m_volume = 1.0f;
    CDLongAudioSourceDelegate* m_delegate = nullptr;
    bool m_mute = false;
    bool m_enabled = true;
    bool m_backgroundMusic = false;
    bool m_paused = false;
    bool m_systemPaused = false;
    int m_state = kCDLongSourceUnloaded;
    std::function<bool()> m_musicAllowed;
};

} // namespace audio
