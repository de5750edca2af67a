// The engine side of the audio facade: path resolution and volume clamps.
#include "audio/SimpleAudioEngine.h"

#include <string>
#include <typeinfo>

#include "audio/SimpleAudioEnginePlatform.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace audio {

namespace {

// Created by sharedEngine and deleted by end; it is separate from the platform singleton.
SimpleAudioEngine* s_engine = nullptr;

platform::SimpleAudioEngine* platformEngine()
{
    return platform::SimpleAudioEngine::sharedEngine();
}

// A missing name (a script's nil) is the empty name, which names no file.
std::string fullPath(const char* path)
{
    // Each method that takes a file name resolves it here before the platform side sees it.
    // Preload, play and unload therefore hand over the same path for the same name, which is the
    // key the buffer manager looks files up by.
    return engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(path ? path : "");
}

// 1 and above (and not-a-number) give 1, below 0 gives 0.
float clampVolume(float volume)
{
    // The negated test is what sends NaN to 1, because every comparison with NaN is false. For
    // example, 1.5 gives 1, NaN gives 1, -0.2 gives 0 and 0.3 stays 0.3.
    if (!(volume < 1.0f))
        return 1.0f;
    return volume < 0.0f ? 0.0f : volume;
}

} // namespace

// Returns the same object on every call until end() deletes it; the next call after that builds a
// new one.
SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (!s_engine)
        s_engine = new SimpleAudioEngine;
    return s_engine;
}

void SimpleAudioEngine::end()
{
    // The facade is deleted first, then the platform end tears down the audio manager. A later
    // sharedEngine starts from nothing.
    delete s_engine;
    s_engine = nullptr;
    platform::SimpleAudioEngine::end();
}

uint32_t SimpleAudioEngine::getClassTypeInfo()
{
    // Derived once from the compiler's type name and cached in a function-local static.
    static const uint32_t id = engine::ccClassTypeId(typeid(SimpleAudioEngine).name());
    return id;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    const std::string path = fullPath(pszFilePath);
    platformEngine()->preloadBackgroundMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    const std::string path = fullPath(pszFilePath);
    platformEngine()->playBackgroundMusic(path, bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool)
{
    platformEngine()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    platformEngine()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    platformEngine()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    platformEngine()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return platformEngine()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return platformEngine()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    // Answers whatever the platform holds. Only the setters clamp.
    return platformEngine()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    platformEngine()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return platformEngine()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    platformEngine()->setEffectsVolume(clampVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    const std::string path = fullPath(pszFilePath);
    // The id is passed through unchanged from the platform side, including its sentinel values.
    return platformEngine()->playEffect(path, bLoop);
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    platformEngine()->stopEffect(nSoundId);
}

void SimpleAudioEngine::pauseEffect(unsigned int nSoundId)
{
    platformEngine()->pauseEffect(nSoundId);
}

void SimpleAudioEngine::resumeEffect(unsigned int nSoundId)
{
    platformEngine()->resumeEffect(nSoundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    platformEngine()->pauseAllEffects();
}

void SimpleAudioEngine::resumeAllEffects()
{
    platformEngine()->resumeAllEffects();
}

void SimpleAudioEngine::stopAllEffects()
{
    platformEngine()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    const std::string path = fullPath(pszFilePath);
    // Loading ahead of time spares the first playEffect of this file the load.
    platformEngine()->preloadEffect(path);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    const std::string path = fullPath(pszFilePath);
    platformEngine()->unloadEffect(path);
}

} // namespace audio
