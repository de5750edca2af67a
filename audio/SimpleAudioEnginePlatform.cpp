// The platform side of the audio facade.
#include "audio/SimpleAudioEnginePlatform.h"

#include <mutex>

#include "audio/CDAudioManager.h"
#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"

namespace audio {
namespace platform {

namespace {

// Guards creating and deleting s_instance, so sharedEngine and end called from different threads
// do not interleave.
std::mutex s_classLock;
SimpleAudioEngine* s_instance = nullptr;

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    std::lock_guard<std::mutex> lock(s_classLock);
    if (!s_instance)
        s_instance = new SimpleAudioEngine;
    return s_instance;
}

void SimpleAudioEngine::end()
{
    std::lock_guard<std::mutex> lock(s_classLock);
    // The buffer manager goes with the facade, after the engine it loaded into.
    CDAudioManager::end();
    delete s_instance;
    s_instance = nullptr;
}

// m_soundEngine is a raw pointer borrowed from the manager's shared engine, and the buffer manager
// is given that same pointer to load its buffers into.
SimpleAudioEngine::SimpleAudioEngine()
    : m_manager(CDAudioManager::sharedManager()), m_soundEngine(m_manager->soundEngine().get()),
      m_bufferManager(std::make_unique<CDBufferManager>(m_soundEngine))
{
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    m_manager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    m_manager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    m_manager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    m_manager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    m_manager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    m_manager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return m_manager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return m_manager->willPlayBackgroundMusic();
}

float SimpleAudioEngine::backgroundMusicVolume()
{
    // Background music volume belongs to the manager's background music object, not to the effects
    // engine.
    return m_manager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    m_manager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume()
{
    // The effects volume is the sound engine's master gain. It is stored even when there is no
    // OpenAL device.
    return m_soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    m_soundEngine->setMasterGain(volume);
}

uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    // The defaults are pitch 1, pan 0 (centre) and gain 1.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    const int soundId = m_bufferManager->bufferForFile(filePath, true);
    // A negative id means the file gave no buffer. This is reported as kCDSoundIdMuted, not
    // kCDSoundIdNoSource.
    if (soundId < 0)
        return kCDSoundIdMuted;
    // Every effect plays in source group 0. The result is the source name, or the engine's
    // sentinel when nothing plays.
    return m_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(uint32_t soundId)
{
    m_soundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(uint32_t soundId)
{
    m_soundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(uint32_t soundId)
{
    m_soundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    m_soundEngine->stopAllSounds();
}

void SimpleAudioEngine::pauseAllEffects()
{
    m_soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    m_soundEngine->resumeAllSounds();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The id is dropped; the buffer stays registered under this path for later plays.
    m_bufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    m_bufferManager->releaseBufferForFile(filePath);
}

std::shared_ptr<CDSoundSource> SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    // Uses the same lookup as playEffect. The result is null when the file gives no buffer or the
    // engine has no free source.
    const int soundId = m_bufferManager->bufferForFile(filePath, true);
    if (soundId < 0)
        return nullptr;
    return m_soundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::setMute(bool mute)
{
    // Repeated settings are ignored, so the manager is only told about changes.
    if (mute == m_mute)
        return;
    m_mute = mute;
    m_manager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled)
{
    // As with mute, only a change is forwarded to the manager.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_manager->setEnabled(enabled);
}

} // namespace platform
} // namespace audio
