// CDAudioManager: the process-wide owner of everything audible: the audio session
// (category by mode, activation, interruptions), the sound effect engine and two long-sound
// channels, of which channel 0 plays the background music. Created on first use through
// sharedManager and released by end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/CDConfig.h"
#include "audio/CDLongAudioSource.h"
#include "host/AudioSession.h"

namespace audio {

class CDSoundEngine;

class CDAudioManager : public CDLongAudioSourceDelegate,
                       public CDAudioInterruptProtocol,
                       public host::AudioSessionDelegate
{
  public:
    static CDAudioManager* sharedManager();
    static tAudioManagerState sharedManagerState();
    // The mode of the next manager to be created (default kCDModeEffectsAndMusicUnlessOtherAudio).
    static void configure(tAudioManagerMode mode);
    // Creates the manager on a thread of its own; kCDN_AudioManagerInitialised follows.
    static void initAsynchronously(tAudioManagerMode mode);
    static void end();

    ~CDAudioManager() override;
    CDAudioManager(const CDAudioManager&) = delete;
    CDAudioManager& operator=(const CDAudioManager&) = delete;

    void setMode(int mode);
    int mode() const { return m_mode; }
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();

    const std::shared_ptr<CDSoundEngine>& soundEngine() const { return m_soundEngine; }
    const std::shared_ptr<CDLongAudioSource>& backgroundMusic() const { return m_channels[0]; }
    // Channel 0 or 1; null for any other index.
    std::shared_ptr<CDLongAudioSource> audioSourceForChannel(int channel) const;
    std::shared_ptr<CDLongAudioSource> audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }
    // Called on the main thread when the music ends; none at start.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);

    bool mute() override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;

    // With autoHandle, the first call starts observing the application's resign, return
    // and terminate notifications.
    void setResignBehavior(tAudioManagerResignBehavior behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    void beginInterruption() override { audioSessionInterrupted(); }
    void endInterruption() override { audioSessionResumed(); }
    void audioSessionInterrupted();
    void audioSessionResumed();

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* source) override;

  private:
    explicit CDAudioManager(int mode);
    void badAlContextHandler();

    std::shared_ptr<CDSoundEngine> m_soundEngine;
    std::shared_ptr<CDLongAudioSource> m_channels[2];
    std::string m_audioSessionCategory;
    int m_mode = 0;
    std::function<void()> m_completionListener;
    bool m_willPlayBackgroundMusic = false;
    bool m_mute = false;
    bool m_resigned = false;
    bool m_interrupted = false;
    bool m_audioSessionActive = false;
    bool m_enabled = true;
    bool m_isObservingAppEvents = false;
    int m_resignBehavior = kCDResignKeepPlaying;
    int m_observerTokens[4] = {};
};

} // namespace audio
