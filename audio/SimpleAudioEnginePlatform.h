// The platform side of the audio facade: owns a buffer manager on the audio manager's sound
// effect engine, sends music operations to the audio manager and effects to the engine,
// always in source group 0. Paths are full paths.
#pragma once

#include <memory>
#include <string>

#include "audio/CDConfig.h"

namespace audio {

class CDAudioManager;
class CDBufferManager;
class CDSoundEngine;
class CDSoundSource;

namespace platform {

class SimpleAudioEngine : public CDAudioInterruptProtocol
{
  public:
    // Created on first use, with the audio manager.
    static SimpleAudioEngine* sharedEngine();
    // Ends the audio manager (and with it the engine), then the facade.
    static void end();
    ~SimpleAudioEngine() override;

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    uint32_t playEffect(const std::string& filePath, bool loop);
    uint32_t playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(uint32_t soundId);
    void pauseEffect(uint32_t soundId);
    void resumeEffect(uint32_t soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    std::shared_ptr<CDSoundSource> soundSourceForFile(const std::string& filePath);

    bool mute() override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;

  private:
    SimpleAudioEngine();

    CDAudioManager* m_manager;
    CDSoundEngine* m_soundEngine;
    std::unique_ptr<CDBufferManager> m_bufferManager;
    bool m_mute = false;
    bool m_enabled = true;
};

} // namespace platform
} // namespace audio
