// CDSoundEngine: short sound effects through OpenAL. It owns the device and context, up to
// 32 sources handed out in rotation through source groups, and a growable table of buffers
// addressed by small integer ids. Plays answer the OpenAL source name, or kCDSoundIdMuted /
// kCDSoundIdNoSource when nothing plays. Also here: CDUtilities (resource paths) and
// CDBufferLoadRequest (one file of an asynchronous load).
//
// Main thread, except asynchronous loads, whose loads run on a thread of their own; the
// tables are guarded by one lock so that such a load may run while the game plays.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/CDConfig.h"

namespace audio {

class CDSoundSource;

class CDUtilities
{
  public:
    // An absolute path as it stands; a relative one is looked up in the application bundle
    // (the file utilities' bundle root) and returned unchanged when it is not there.
    static std::string fullPathFromRelativePath(const std::string& path);
};

class CDBufferLoadRequest
{
  public:
    CDBufferLoadRequest(int soundId, std::string filePath) : m_soundId(soundId), m_filePath(std::move(filePath)) {}
    int soundId() const { return m_soundId; }
    const std::string& filePath() const { return m_filePath; }

  private:
    int m_soundId;
    std::string m_filePath;
};

class CDSoundEngine : public CDAudioInterruptProtocol, public std::enable_shared_from_this<CDSoundEngine>
{
  public:
    // Brings OpenAL up; the engine exists (not functioning) when there is no device.
    static std::shared_ptr<CDSoundEngine> create();
    ~CDSoundEngine() override;
    CDSoundEngine(const CDSoundEngine&) = delete;
    CDSoundEngine& operator=(const CDSoundEngine&) = delete;

    // The output rate asked of the platform by the next engine to start.
    static void setMixerSampleRate(float rate);

    // Replaces the groups: group i takes counts[i] consecutive sources. False (no groups)
    // for a definition that needs more sources than there are or has a negative count.
    bool defineSourceGroups(const std::vector<int>& counts);
    void setSourceGroupNonInterruptible(int group, bool nonInterruptible);
    void setSourceGroupEnabled(int group, bool silenced);
    // The group's silenced flag (false for a group that does not exist).
    bool sourceGroupEnabled(int group);
    ALCcontext* openALContext() const { return m_context; }

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, const void* data, ALenum format, ALsizei size, ALsizei frequency);
    // Loads the files on a thread of its own; progress in asynchLoadProgress, then
    // kCDN_AsynchLoadComplete is posted from that thread.
    void loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> requests);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    float bufferDurationInSeconds(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);

    ALuint playSound(int soundId, int groupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int group);

    // A source reserved for the caller until the object goes; null when none is free.
    std::shared_ptr<CDSoundSource> soundSourceForSound(int soundId, int groupId);

    // Kept whether or not a device exists; reaches the listener when one does.
    float masterGain();
    void setMasterGain(float gain);
    bool mute() override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;

    ALenum lastErrorCode() const { return m_lastErrorCode; }
    bool functioning() const { return m_functioning; }
    bool getGainWorks() const { return m_getGainWorks; }
    int sourceTotal() const { return m_sourceTotal; }
    int sourceGroupTotal() const { return int(m_sourceGroups.size()); }
    int bufferTotal();
    float asynchLoadProgress() const { return m_asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { m_asynchLoadProgress.store(progress); }

    // For CDSoundSource.
    bool soundSourceAttachToBuffer(CDSoundSource* source, int soundId);
    void soundSourcePreRelease(CDSoundSource* source);

  private:
    struct BufferInfo
    {
        ALuint alBufferName = 0;
        int loadState = kCDBufferEmpty;
        ALenum alFormat = 0;
        ALsizei byteSize = 0;
        ALsizei sampleRate = 0;
    };
    struct SourceInfo
    {
        bool isUsable = false;
        ALuint alSourceName = 0;
        ALuint boundBufferName = 0;
    };
    struct SourceGroup
    {
        int nextScanStart = 0;
        int scanPosition = 0;
        bool silenced = false;
        bool nonInterruptible = false;
        std::vector<int> sourceSlots; // source index << 1, bit 0 while locked to a CDSoundSource
    };

    CDSoundEngine() = default;
    void startOpenAL();
    void generateSources();
    void generateBuffers(int first, int last);
    bool setUpSourceGroups(const std::vector<int>& counts);
    int sourceIndexForSourceGroup(int group);
    bool unloadBufferLocked(int soundId);
    bool validBufferLocked(int soundId) const;
    void lockSource(int sourceIndex, bool lock);
    void setListenerGain(float gain);
    void clearError() { alGetError(); }
    ALenum readError() { return m_lastErrorCode = alGetError(); }

    std::vector<BufferInfo> m_buffers;
    SourceInfo m_sources[CD_MAX_SOURCES];
    std::vector<SourceGroup> m_sourceGroups;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    // The gain the listener has, kept here too: without a device there is no listener to ask.
    float m_masterGain = 1.0f;
    float m_preMuteGain = 1.0f;
    std::recursive_mutex m_mutexBufferLoad;
    bool m_mute = false;
    bool m_enabled = false;
    ALenum m_lastErrorCode = AL_NO_ERROR;
    bool m_functioning = false;
    std::atomic<float> m_asynchLoadProgress{0.0f};
    bool m_getGainWorks = false;
    int m_sourceTotal = 0;
};

} // namespace audio
