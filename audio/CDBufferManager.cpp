// The buffer manager's id table.
#include "audio/CDBufferManager.h"

#include "audio/CDSoundEngine.h"

namespace audio {

int CDBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    // A file already mapped answers its id whether or not `create` is set, so repeated calls never
    // load the same file twice.
    const auto found = m_loadedBuffers.find(filePath);
    if (found != m_loadedBuffers.end())
        return found->second;
    if (!create)
        return -1;
    // Freed ids are reused last-freed first; only when none is free does the counter give a new
    // one. For example, with ids 0 to 4 issued and 2 released, the next file gets 2.
    int soundId = m_nextBufferId;
    if (!m_freedBuffers.empty()) {
        soundId = m_freedBuffers.back();
        m_freedBuffers.pop_back();
    } else {
        ++m_nextBufferId;
    }
    if (!m_soundEngine->loadBuffer(soundId, filePath)) {
        // A failed load hands its id back to the free list, so bad files do not make the counter
        // grow.
        m_freedBuffers.push_back(soundId);
        return -1;
    }
    m_loadedBuffers[filePath] = soundId;
    return soundId;
}

void CDBufferManager::releaseBufferForFile(const std::string& filePath)
{
    const int soundId = bufferForFile(filePath, false);
    if (soundId < 0)
        return;
    m_soundEngine->unloadBuffer(soundId);
    m_loadedBuffers.erase(filePath);
    m_freedBuffers.push_back(soundId);
}

} // namespace audio
