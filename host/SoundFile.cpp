// Sound files over libsndfile.
#include "host/SoundFile.h"

#include <sndfile.h>

#include <cstring>

namespace host {

// Bytes held in memory, read through libsndfile's virtual I/O.
struct SoundFile::Memory
{
    const unsigned char* data = nullptr;
    // Position is the next byte read; it stays within 0 to size.
    sf_count_t size = 0;
    sf_count_t position = 0;

    static sf_count_t length(void* self) { return static_cast<Memory*>(self)->size; }

    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        Memory* m = static_cast<Memory*>(self);
        // Offsets count from the start, the current position or the end; e.g. size 100, position
        // 40, SEEK_CUR with -50 gives base 40, and -50 < -40 fails with -1 leaving the position
        // unchanged. Seeking exactly to the end is allowed.
        sf_count_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->size : 0;
        if (offset < -base || offset > m->size - base)
            return -1;
        m->position = base + offset;
        return m->position;
    }

    static sf_count_t read(void* out, sf_count_t count, void* self)
    {
        Memory* m = static_cast<Memory*>(self);
        // Clamps to the bytes left: size 100, position 90, count 32 copies 10; at the end it
        // returns 0.
        const sf_count_t n = count < m->size - m->position ? count : m->size - m->position;
        if (n <= 0)
            return 0;
        std::memcpy(out, m->data + m->position, size_t(n));
        m->position += n;
        return n;
    }

    // The stream is read-only: a write reports nothing written.
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return static_cast<Memory*>(self)->position; }
};

namespace {

SNDFILE* handle(void* h)
{
    return static_cast<SNDFILE*>(h);
}

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

std::unique_ptr<SoundFile> SoundFile::open(const std::string& path, std::string* error)
{
    // The constructor is private, hence new instead of make_unique.
    std::unique_ptr<SoundFile> file(new SoundFile);
    SF_INFO info{};
    // The header info filled here is not kept; describe() queries it again from the open handle.
    file->m_handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!file->m_handle) {
        // With a null handle sf_strerror reports the error of the failed open.
        setError(error, sf_strerror(nullptr));
        return nullptr;
    }
    return file->describe(error) ? std::move(file) : nullptr;
}

std::unique_ptr<SoundFile> SoundFile::openMemory(const void* data, size_t size, std::string* error)
{
    std::unique_ptr<SoundFile> file(new SoundFile);
    file->m_memory = std::make_unique<Memory>();
    file->m_memory->data = static_cast<const unsigned char*>(data);
    file->m_memory->size = sf_count_t(size);
    // Static, so the callback table outlives every file; per-file state reaches the callbacks
    // through the user pointer, m_memory.
    static SF_VIRTUAL_IO io = {Memory::length, Memory::seek, Memory::read, Memory::write, Memory::tell};
    SF_INFO info{};
    // m_memory belongs to the file and is destroyed after the destructor closes the handle, so the
    // callbacks never see a freed Memory.
    file->m_handle = sf_open_virtual(&io, SFM_READ, &info, file->m_memory.get());
    if (!file->m_handle) {
        setError(error, sf_strerror(nullptr));
        return nullptr;
    }
    return file->describe(error) ? std::move(file) : nullptr;
}

SoundFile::~SoundFile()
{
    if (m_handle)
        sf_close(handle(m_handle));
}

bool SoundFile::describe(std::string* error)
{
    SF_INFO info{};
    sf_command(handle(m_handle), SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
    // A stream needs at least one channel and a positive rate; the header's frame count may be 0
    // but not negative.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        setError(error, "no audio stream");
        return false;
    }
    // Only the encoding bits of the format are kept, without the container type or endianness.
    m_subtype = info.format & SF_FORMAT_SUBMASK;
    m_frames = info.frames;
    m_format.sampleRate = info.samplerate;
    m_format.channelsPerFrame = uint32_t(info.channels);
    switch (m_subtype) {
    case SF_FORMAT_PCM_U8:
        m_format.bitsPerChannel = 8;
        break;
    case SF_FORMAT_PCM_S8:
        m_format.bitsPerChannel = 8;
        m_format.signedSamples = true;
        break;
    case SF_FORMAT_PCM_16:
        m_format.bitsPerChannel = 16;
        m_format.signedSamples = true;
        break;
    case SF_FORMAT_PCM_24:
        m_format.bitsPerChannel = 24;
        m_format.signedSamples = true;
        break;
    case SF_FORMAT_PCM_32:
        m_format.bitsPerChannel = 32;
        m_format.signedSamples = true;
        break;
    // Other encodings, such as float or compressed ones, leave bitsPerChannel 0, so integerPCM is
    // false and raw byte reads are refused.
    default:
        break;
    }
    m_format.integerPCM = m_format.bitsPerChannel != 0;
    // On this little-endian host, stored samples need swapping exactly when they are big-endian.
    m_format.bigEndian = sf_command(handle(m_handle), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
    return true;
}

uint64_t SoundFile::audioDataByteCount() const
{
    if (!m_format.integerPCM)
        return 0;
    // E.g. 44100 frames, 2 channels, 16 bits: 44100 * 2 * 2 = 176400 bytes; 24-bit samples count 3
    // bytes each.
    return uint64_t(m_frames) * m_format.channelsPerFrame * (m_format.bitsPerChannel / 8);
}

int64_t SoundFile::readBytes(void* out, size_t size)
{
    const size_t frameBytes = size_t(m_format.channelsPerFrame) * (m_format.bitsPerChannel / 8);
    if (!m_format.integerPCM || frameBytes == 0)
        return -1;
    // Whole frames only: libsndfile reads stored data in frame-sized blocks.
    const sf_count_t n = sf_read_raw(handle(m_handle), out, sf_count_t(size - size % frameBytes));
    return n < 0 ? -1 : n;
}

int64_t SoundFile::readFrames16(int16_t* out, int64_t frames)
{
    const sf_count_t n = sf_readf_short(handle(m_handle), out, frames);
    // A count of 0 is an error only when libsndfile records one; otherwise it is the end of the
    // data.
    if (n == 0 && sf_error(handle(m_handle)) != SF_ERR_NO_ERROR)
        return -1;
    return n;
}

bool SoundFile::seekFrame(int64_t frame)
{
    // True only when the position landed exactly on the requested frame; a failed seek returns -1,
    // which never equals a valid frame.
    return sf_seek(handle(m_handle), frame, SEEK_SET) == frame;
}

} // namespace host
