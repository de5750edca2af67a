// The audio facade that the engine and the scripts use: background music and sound
// effects by file name. Names are resolved through the engine's file utilities (update
// folder first); volumes are clamped to 0..1. Main thread only.
#pragma once

#include <cstdint>

#include "engine/base/TypeInfo.h"

namespace audio {

using engine::TypeInfo;

class SimpleAudioEngine : public TypeInfo
{
  public:
    // Created on first use.
    static SimpleAudioEngine* sharedEngine();
    // Ends the facade and every audio service; a later call builds them anew.
    static void end();

    uint32_t getClassTypeInfo() override;

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // The flag is not used.
    void stopBackgroundMusic(bool bReleaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    // The id of the playing effect (an OpenAL source name, reused in rotation), or
    // kCDSoundIdMuted / kCDSoundIdNoSource when nothing plays.
    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    void stopEffect(unsigned int nSoundId);
    void pauseEffect(unsigned int nSoundId);
    void resumeEffect(unsigned int nSoundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);

  private:
    SimpleAudioEngine() = default;
};

} // namespace audio
