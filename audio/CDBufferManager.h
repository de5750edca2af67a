// CDBufferManager: sound file paths to buffer ids of one sound effect engine. A file is
// loaded on first use and its id remembered; ids of released or failed files are reused,
// the last freed first.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace audio {

class CDSoundEngine;

class CDBufferManager
{
  public:
    // The engine must outlive the manager.
    explicit CDBufferManager(CDSoundEngine* engine) : m_soundEngine(engine) {}

    // The file's buffer id; with `create`, loads a file not loaded yet. -1 when the file is
    // not loaded (and cannot be, with `create`).
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

  private:
    std::map<std::string, int> m_loadedBuffers;
    std::vector<int> m_freedBuffers;
    CDSoundEngine* m_soundEngine;
    int m_nextBufferId = 0;
};

} // namespace audio
