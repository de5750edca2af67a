// The sound effect engine: OpenAL start-up, source groups, buffers and plays.
#include "audio/CDSoundEngine.h"

#include <sys/stat.h>

#include <thread>

#include "audio/CDDecodeSoundFile.h"
#include "audio/CDSoundSource.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "host/AudioPlayer.h"
#include "host/NotificationCenter.h"
#include "host/SoundCards.h"

namespace audio {

namespace {

// This is read only in startOpenAL, as ALC_FREQUENCY, so setMixerSampleRate takes effect only for
// engines created after the call.
float s_mixerOutputRate = 44100.0f;

bool fileExists(const std::string& path)
{
    // Only an existing regular file counts; a directory with the same name does not.
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    // Absolute paths are returned unchanged.
    if (!path.empty() && path[0] == '/')
        return path;
    const std::string bundle = engine::CCFileUtils::getBundleRoot();
    if (path.empty() || bundle.empty())
        return path;
    const std::string inBundle = bundle + (bundle.back() == '/' ? "" : "/") + path;
    // A relative path is tried under the bundle root, adding a slash only when the root lacks one.
    // "sfx/hit.wav" with root "/app" becomes "/app/sfx/hit.wav" if that file exists; otherwise the
    // path is returned as given.
    return fileExists(inBundle) ? inBundle : path;
}

void CDSoundEngine::setMixerSampleRate(float rate)
{
    s_mixerOutputRate = rate;
}

std::shared_ptr<CDSoundEngine> CDSoundEngine::create()
{
    std::shared_ptr<CDSoundEngine> engine(new CDSoundEngine);
    // The buffer table must have its starting entries before startOpenAL generates buffer names
    // into them.
    engine->m_buffers.resize(CD_BUFFERS_START);
    engine->startOpenAL();
    return engine;
}

void CDSoundEngine::startOpenAL()
{
    // The platform's mixer-rate setting is, on this host, the device's output frequency.
    const ALCint attributes[] = {ALC_FREQUENCY, ALCint(s_mixerOutputRate), 0};
    host::avoidHardwareOutputsWithoutSoundCard();
    m_device = alcOpenDevice(nullptr);
    if (!m_device)
        return; // no output: nothing plays, nothing fails
    m_context = alcCreateContext(m_device, attributes);
    if (m_context) {
        alcMakeContextCurrent(m_context);
        generateBuffers(0, CD_BUFFERS_START - 1);
        generateSources();
    }
    clearError();
    host::AudioPlayer::setOutputDevice(m_device);

    // A device without a context has no sources: the engine then answers every play with
    // kCDSoundIdNoSource and never touches a source.
    setUpSourceGroups({m_sourceTotal});
    m_functioning = true;
    m_preMuteGain = masterGain();
    m_mute = false;
    m_enabled = true;
    if (m_sourceTotal > 0) {
        const ALuint first = m_sources[0].alSourceName;
        // The gain is written as 0 and then 0.7 and read back. m_getGainWorks is true only when
        // alGetSourcef returns exactly 0.7, which shows whether gain reads can be relied on.
        alSourcef(first, AL_GAIN, 0.0f);
        alSourcef(first, AL_GAIN, 0.7f);
        ALfloat gain = 0.0f;
        alGetSourcef(first, AL_GAIN, &gain);
        m_getGainWorks = gain == 0.7f;
    }
}

void CDSoundEngine::generateSources()
{
    m_sourceTotal = 0;
    clearError();
    // Sources are generated one at a time, up to CD_MAX_SOURCES, and generation stops at the first
    // error. m_sourceTotal is the count that worked; the remaining slots are marked unusable.
    while (m_sourceTotal < CD_MAX_SOURCES) {
        SourceInfo& info = m_sources[m_sourceTotal];
        alGenSources(1, &info.alSourceName);
        if (alGetError() != AL_NO_ERROR)
            break;
        // Detaching all buffers doubles as a check that the new source name really works.
        alSourcei(info.alSourceName, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR)
            break;
        info.isUsable = true;
        ++m_sourceTotal;
    }
    for (int i = m_sourceTotal; i < CD_MAX_SOURCES; ++i)
        m_sources[i].isUsable = false;
}

void CDSoundEngine::generateBuffers(int first, int last)
{
    clearError();
    for (int i = first; i <= last; ++i) {
        alGenBuffers(1, &m_buffers[size_t(i)].alBufferName);
        // A failed name generation marks the entry kCDBufferFailed, so the buffer is never
        // reported as loaded.
        m_buffers[size_t(i)].loadState = alGetError() == AL_NO_ERROR ? kCDBufferEmpty : kCDBufferFailed;
    }
}

CDSoundEngine::~CDSoundEngine()
{
    stopAllSounds();
    m_sourceGroups.clear();
    if (m_context) {
        for (int i = 0; i < m_sourceTotal; ++i) {
            // Sources are detached and deleted before the buffers, because OpenAL refuses to
            // delete a buffer that is still attached to a source.
            alSourcei(m_sources[i].alSourceName, AL_BUFFER, 0);
            alDeleteSources(1, &m_sources[i].alSourceName);
            readError();
        }
        for (BufferInfo& buffer : m_buffers)
            alDeleteBuffers(1, &buffer.alBufferName);
        // The context is made non-current before it is destroyed. The player's output device is
        // cleared only if it is this engine's device.
        if (alcGetCurrentContext() == m_context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device) {
        if (host::AudioPlayer::outputDevice() == m_device)
            host::AudioPlayer::setOutputDevice(nullptr);
        alcCloseDevice(m_device);
    }
}

// ---- source groups ----

bool CDSoundEngine::defineSourceGroups(const std::vector<int>& counts)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    // Sounds are stopped before the groups are redefined, so no source keeps playing under the old
    // grouping.
    if (!m_sourceGroups.empty()) {
        stopAllSounds();
        m_sourceGroups.clear();
    }
    return setUpSourceGroups(counts);
}

bool CDSoundEngine::setUpSourceGroups(const std::vector<int>& counts)
{
    // Negative counts, or a total above the available sources, are refused before any group
    // changes.
    int total = 0;
    for (int count : counts) {
        if (count < 0)
            return false;
        total += count;
    }
    if (total > m_sourceTotal)
        return false;
    int first = 0;
    m_sourceGroups.resize(counts.size());
    for (size_t g = 0; g < counts.size(); ++g) {
        SourceGroup& group = m_sourceGroups[g];
        group.sourceSlots.resize(size_t(counts[g]));
        for (int j = 0; j < counts[g]; ++j)
            group.sourceSlots[size_t(j)] = (first + j) << 1;
        first += counts[g];
    }
    return true;
}

void CDSoundEngine::setSourceGroupNonInterruptible(int group, bool nonInterruptible)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (group >= 0 && group < sourceGroupTotal())
        m_sourceGroups[size_t(group)].nonInterruptible = nonInterruptible;
}

void CDSoundEngine::setSourceGroupEnabled(int group, bool silenced)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (group < 0 || group >= sourceGroupTotal())
        return;
    // playSound checks the flag stored here. Setting it to true also stops the group's sources
    // immediately.
    m_sourceGroups[size_t(group)].silenced = silenced;
    if (silenced)
        stopSourceGroup(group);
}

bool CDSoundEngine::sourceGroupEnabled(int group)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return group >= 0 && group < sourceGroupTotal() && m_sourceGroups[size_t(group)].silenced;
}

int CDSoundEngine::sourceIndexForSourceGroup(int groupId)
{
    if (groupId < 0 || groupId >= sourceGroupTotal())
        return -1;
    SourceGroup& group = m_sourceGroups[size_t(groupId)];
    const int count = int(group.sourceSlots.size());
    if (count == 0)
        return -1;
    // The scan starts just after the last source handed out, which makes reuse round-robin. With
    // three slots and position 1 just taken, the next scan starts at position 2.
    const int start = group.nextScanStart;
    group.scanPosition = start;
    do {
        const int slot = group.sourceSlots[size_t(group.scanPosition)];
        // A slot with its low bit set is locked, because a sound source object holds it, and is
        // skipped.
        if ((slot & 1) == 0) {
            const int index = slot >> 1;
            // An interruptible group takes the next unlocked source even if it is playing, cutting
            // that sound off. A non-interruptible group takes only a source that is not playing.
            bool take = !group.nonInterruptible;
            if (!take) {
                ALint state = AL_PLAYING;
                alGetSourcei(m_sources[index].alSourceName, AL_SOURCE_STATE, &state);
                take = state != AL_PLAYING;
            }
            if (take) {
                group.nextScanStart = (group.scanPosition + 1) % count;
                return index;
            }
        }
        group.scanPosition = (group.scanPosition + 1) % count;
    } while (group.scanPosition != start);
    // The result is -1 when every slot is locked or, in a non-interruptible group, when every
    // source is busy.
    return -1;
}

void CDSoundEngine::lockSource(int sourceIndex, bool locked)
{
    for (SourceGroup& group : m_sourceGroups)
        for (int& slot : group.sourceSlots)
            if ((slot >> 1) == sourceIndex) {
                // Only the lock bit changes; the index in the upper bits stays intact. The search
                // stops at the first match, since a source sits in at most one group.
                slot = locked ? (slot | 1) : (slot & ~1);
                return;
            }
}

// ---- buffers ----

bool CDSoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    const std::string path = CDUtilities::fullPathFromRelativePath(filePath);
    CDDecodedSound sound;
    // A decode failure still passes through loadBufferFromData, with null data, so that the buffer
    // entry is marked kCDBufferFailed.
    if (!CDDecodeSoundFile(path, &sound))
        return loadBufferFromData(soundId, nullptr, 0, 0, 0);
    return loadBufferFromData(soundId, sound.data.data(), sound.format, ALsizei(sound.data.size()), sound.frequency);
}

bool CDSoundEngine::loadBufferFromData(int soundId, const void* data, ALenum format, ALsizei size, ALsizei frequency)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    // Nothing loads without a working context or with a negative id.
    if (!m_functioning || !m_context || soundId < 0)
        return false;
    if (soundId >= int(m_buffers.size())) {
        // Ids past the end of the table grow it to the next multiple of CD_BUFFERS_INCREMENT above
        // the id. Id 70 gives (70/16 + 1) × 16 = 80 entries, and names are generated for the 16
        // new ones.
        const int total = (soundId / CD_BUFFERS_INCREMENT + 1) * CD_BUFFERS_INCREMENT;
        const int first = int(m_buffers.size());
        m_buffers.resize(size_t(total));
        generateBuffers(first, total - 1);
    }
    BufferInfo& buffer = m_buffers[size_t(soundId)];
    if (!data) {
        buffer.loadState = kCDBufferFailed;
        return false;
    }
    // A loaded or failed buffer is unloaded first, which also gives it a fresh OpenAL name before
    // the new data arrives.
    if (buffer.loadState != kCDBufferEmpty && !unloadBufferLocked(soundId))
        return false;
    alBufferData(buffer.alBufferName, format, data, size, frequency);
    if (readError() != AL_NO_ERROR) {
        buffer.loadState = kCDBufferFailed;
        return false;
    }
    // Format, size and rate are kept for the duration, size and frequency queries.
    buffer.alFormat = format;
    buffer.byteSize = size;
    buffer.sampleRate = frequency;
    buffer.loadState = kCDBufferLoaded;
    return true;
}

void CDSoundEngine::loadBuffersAsynchronously(std::vector<CDBufferLoadRequest> requests)
{
    m_asynchLoadProgress = 0.0f;
    // The loader keeps the engine alive until it is done.
    std::shared_ptr<CDSoundEngine> engine = shared_from_this();
    // The requests are moved into the thread. Decoding in loadBuffer runs outside the mutex; only
    // loadBufferFromData takes it.
    std::thread([engine, requests = std::move(requests)] {
        engine->setAsynchLoadProgress(0.0f);
        // Progress rises by 1/n per request, for example 0.25 each for four requests. It is set to
        // exactly 1 at the end to absorb float rounding; with no requests it jumps straight to 1.
        const float step = requests.empty() ? 0.0f : 1.0f / float(requests.size());
        for (const CDBufferLoadRequest& request : requests) {
            engine->loadBuffer(request.soundId(), request.filePath());
            engine->setAsynchLoadProgress(engine->asynchLoadProgress() + step);
        }
        engine->setAsynchLoadProgress(1.0f);
        // The completion notification is posted from the loader thread, not the caller's thread.
        host::NotificationCenter::post(kCDN_AsynchLoadComplete);
    }).detach();
}

bool CDSoundEngine::unloadBuffer(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return unloadBufferLocked(soundId);
}

bool CDSoundEngine::unloadBufferLocked(int soundId)
{
    if (soundId < 0 || soundId >= int(m_buffers.size()) || !m_context)
        return false;
    BufferInfo& buffer = m_buffers[size_t(soundId)];
    for (int i = 0; i < m_sourceTotal; ++i) {
        SourceInfo& source = m_sources[i];
        // Every source still bound to this buffer is stopped and detached first, because OpenAL
        // cannot delete a buffer that is in use.
        if (source.boundBufferName != buffer.alBufferName)
            continue;
        alSourceStop(source.alSourceName);
        readError();
        alSourcei(source.alSourceName, AL_BUFFER, 0);
        if (readError() == AL_NO_ERROR)
            source.boundBufferName = 0;
    }
    alDeleteBuffers(1, &buffer.alBufferName);
    if (readError() != AL_NO_ERROR) {
        buffer.loadState = kCDBufferFailed;
        return false;
    }
    // A fresh name replaces the deleted one, so the id stays usable for a later load, with its
    // state back to Empty.
    alGenBuffers(1, &buffer.alBufferName);
    if (readError() != AL_NO_ERROR) {
        buffer.loadState = kCDBufferFailed;
        return false;
    }
    buffer.loadState = kCDBufferEmpty;
    return true;
}

bool CDSoundEngine::validBufferLocked(int soundId) const
{
    return soundId >= 0 && soundId < int(m_buffers.size()) && m_buffers[size_t(soundId)].loadState == kCDBufferLoaded;
}

bool CDSoundEngine::validateBufferId(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return validBufferLocked(soundId);
}

int CDSoundEngine::bufferTotal()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return int(m_buffers.size());
}

float CDSoundEngine::bufferDurationInSeconds(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (!validBufferLocked(soundId))
        return -1.0f;
    const BufferInfo& buffer = m_buffers[size_t(soundId)];
    float factor = 0.0f;
    // The factor is 1 over the bytes per frame: MONO8 uses 1, MONO16 and STEREO8 use 2, and
    // STEREO16 uses 4. For example, 88200 bytes of MONO16 at 44100 Hz gives 0.5 × 88200 / 44100 =
    // 1 second. An unknown format gives 0 seconds.
    switch (buffer.alFormat) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return factor * float(buffer.byteSize) / float(buffer.sampleRate);
}

ALsizei CDSoundEngine::bufferSizeInBytes(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return validBufferLocked(soundId) ? m_buffers[size_t(soundId)].byteSize : -1;
}

ALsizei CDSoundEngine::bufferFrequencyInHertz(int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    return validBufferLocked(soundId) ? m_buffers[size_t(soundId)].sampleRate : -1;
}

// ---- playing ----

ALuint CDSoundEngine::playSound(int soundId, int groupId, float pitch, float pan, float gain, bool loop)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    // Ids and groups are range-checked here: scripts reach this through the facade.
    if (!m_enabled || !m_functioning || !validBufferLocked(soundId) || groupId < 0 || groupId >= sourceGroupTotal() ||
        m_sourceGroups[size_t(groupId)].silenced)
        return kCDSoundIdMuted;
    // An unavailable source yields kCDSoundIdNoSource, which is distinct from the muted answer
    // above.
    const int index = sourceIndexForSourceGroup(groupId);
    if (index < 0)
        return kCDSoundIdNoSource;
    const ALuint source = m_sources[index].alSourceName;
    const ALuint bufferName = m_buffers[size_t(soundId)].alBufferName;
    clearError();
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A playing source is stopped before its buffer changes, because OpenAL rejects setting
    // AL_BUFFER on a playing source.
    if (state == AL_PLAYING)
        alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(bufferName));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan is the source's x position; y and z stay 0.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the property calls are discarded here, so only the play call's own error decides
    // the result.
    clearError();
    alSourcePlay(source);
    if (readError() == AL_NO_ERROR) {
        // Recording the bound buffer lets unloadBufferLocked find and detach this source later.
        m_sources[index].boundBufferName = bufferName;
        return source;
    }
    // A failed play with no current context is reported through the kCDN_BadAlContext
    // notification.
    if (!alcGetCurrentContext())
        host::NotificationCenter::post(kCDN_BadAlContext);
    return kCDSoundIdNoSource;
}

void CDSoundEngine::stopSound(ALuint sourceId)
{
    if (!m_functioning)
        return;
    alSourceStop(sourceId);
    clearError();
}

void CDSoundEngine::pauseSound(ALuint sourceId)
{
    if (!m_functioning)
        return;
    alSourcePause(sourceId);
    clearError();
}

void CDSoundEngine::resumeSound(ALuint sourceId)
{
    if (!m_functioning)
        return;
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only paused sources restart, so stopped or finished sounds are not replayed from the
    // beginning.
    if (state == AL_PAUSED)
        alSourcePlay(sourceId);
    clearError();
}

void CDSoundEngine::stopAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i)
        alSourceStop(m_sources[i].alSourceName);
    clearError();
}

void CDSoundEngine::pauseAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i)
        pauseSound(m_sources[i].alSourceName);
    clearError();
}

void CDSoundEngine::resumeAllSounds()
{
    for (int i = 0; i < m_sourceTotal; ++i)
        resumeSound(m_sources[i].alSourceName);
    clearError();
}

void CDSoundEngine::stopSourceGroup(int group)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (!m_functioning || group < 0 || group >= sourceGroupTotal())
        return;
    for (int slot : m_sourceGroups[size_t(group)].sourceSlots)
        alSourceStop(m_sources[slot >> 1].alSourceName);
    clearError();
}

// ---- sound source objects ----

std::shared_ptr<CDSoundSource> CDSoundEngine::soundSourceForSound(int soundId, int groupId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (!m_functioning)
        return nullptr;
    const int index = sourceIndexForSourceGroup(groupId);
    if (index < 0)
        return nullptr;
    auto source = std::make_shared<CDSoundSource>(m_sources[index].alSourceName, index, weak_from_this());
    // Locking keeps playSound and later sound source objects from taking this source while the
    // object holds it.
    lockSource(index, true);
    if (!soundSourceAttachToBuffer(source.get(), soundId))
        return nullptr; // releasing the object unlocks the source
    // Every new sound source object starts from neutral pitch, pan and gain, with looping off.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    return source;
}

bool CDSoundEngine::soundSourceAttachToBuffer(CDSoundSource* source, int soundId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    if (soundId < 0 || soundId >= int(m_buffers.size()))
        return false;
    const ALuint name = source->sourceId();
    ALint state = AL_STOPPED;
    alGetSourcei(name, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourceStop(name);
    clearError();
    alSourcei(name, AL_BUFFER, ALint(m_buffers[size_t(soundId)].alBufferName));
    if (readError() != AL_NO_ERROR)
        return false;
    // The bound buffer is recorded for unloadBufferLocked, and the object learns its sound id.
    m_sources[source->sourceIndex()].boundBufferName = m_buffers[size_t(soundId)].alBufferName;
    source->storeSoundId(soundId);
    return true;
}

void CDSoundEngine::soundSourcePreRelease(CDSoundSource* source)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexBufferLoad);
    // Clearing the lock returns the source to its group's pool.
    lockSource(source->sourceIndex(), false);
}

// ---- gain and switches ----

float CDSoundEngine::masterGain()
{
    // While muted, this reports the gain to be restored rather than the listener's 0.
    return m_mute ? m_preMuteGain : m_masterGain;
}

void CDSoundEngine::setMasterGain(float gain)
{
    if (m_mute) {
        // While muted, a new gain is only remembered; it is applied on unmute.
        m_preMuteGain = gain;
        return;
    }
    m_masterGain = gain;
    setListenerGain(gain);
}

void CDSoundEngine::setListenerGain(float gain)
{
    if (m_context)
        alListenerf(AL_GAIN, gain);
}

void CDSoundEngine::setMute(bool mute)
{
    if (mute == m_mute)
        return;
    if (mute) {
        m_preMuteGain = masterGain();
        setListenerGain(0.0f);
        m_mute = true;
    } else {
        // m_mute is cleared first, so setMasterGain applies the remembered gain to the listener
        // instead of storing it again.
        m_mute = false;
        setMasterGain(m_preMuteGain);
    }
}

void CDSoundEngine::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling stops every sound, and playSound answers kCDSoundIdMuted until the engine is
    // enabled again.
    if (!enabled)
        stopAllSounds();
}

} // namespace audio
