// Sound files as the platform's audio-file readers see them, over libsndfile: the stored
// stream description, the stored PCM bytes without conversion, and frames converted to
// 16-bit samples on the way. A file opens from a path or from bytes held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// The stream description of a file's audio data.
struct SoundStreamFormat
{
    double sampleRate = 0.0;
    bool integerPCM = false; // uncompressed integer samples
    bool bigEndian = false;  // stored samples are big-endian
    bool signedSamples = false;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0; // 0 for compressed data
};

class SoundFile
{
  public:
    // Null (with the reason in *error when given) for a file that cannot be opened or read.
    static std::unique_ptr<SoundFile> open(const std::string& path, std::string* error = nullptr);
    // Reads from `data`, which must outlive the file.
    static std::unique_ptr<SoundFile> openMemory(const void* data, size_t size, std::string* error = nullptr);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    const SoundStreamFormat& format() const { return m_format; }
    // Frames as the file's header gives them.
    int64_t lengthInFrames() const { return m_frames; }
    // Bytes of stored sample data (frames times the stored frame size); 0 for compressed data.
    uint64_t audioDataByteCount() const;

    // Reads up to `size` bytes of the stored samples from the current frame, unconverted;
    // the number read, or -1 on a read error.
    int64_t readBytes(void* out, size_t size);
    // Reads up to `frames` frames as interleaved native-endian 16-bit samples; the number
    // of frames read (0 at the end), or -1 on a read error.
    int64_t readFrames16(int16_t* out, int64_t frames);
    bool seekFrame(int64_t frame);

  private:
    struct Memory;
    SoundFile() = default;
    bool describe(std::string* error);

    void* m_handle = nullptr; // SNDFILE*
    std::unique_ptr<Memory> m_memory;
    SoundStreamFormat m_format;
    int64_t m_frames = 0;
    int m_subtype = 0;
};

} // namespace host
