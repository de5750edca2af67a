// Sound file decoding: the raw PCM reader and the converting reader.
#include "audio/CDDecodeSoundFile.h"

#include <AL/al.h>

#include <memory>
#include <new>

#include "engine/base/CCLog.h"
#include "host/SoundFile.h"

namespace audio {

namespace {

bool refuse(const std::string& name, const char* reason)
{
    // Every refusal goes through here, so a caller can return its false directly while the reason
    // is logged once.
    engine::CCLogError("audio: cannot load %s: %s", name.c_str(), reason);
    return false;
}

// A zero-filled block of `size` bytes; false when it cannot be had.
bool allocate(std::vector<uint8_t>* block, uint64_t size)
{
    // assign zero-fills the block. Both callers cap the size at kCDMaxDecodedBytes first, so the
    // size_t conversion cannot truncate.
    try {
        block->assign(size_t(size), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string extensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory name. For example, "sounds.v2/hit" has no
    // extension and is therefore read as stored PCM.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

bool isWavExtension(const std::string& extension)
{
    if (extension.size() != 3)
        return false;
    const char* wav = "wav";
    for (int i = 0; i < 3; ++i)
        if ((extension[i] | 0x20) != wav[i])
            return false;
    return true;
}

using Reader = bool (*)(host::SoundFile&, const std::string&, CDDecodedSound*);

bool decodeFile(const std::string& path, CDDecodedSound* sound, Reader reader)
{
    std::string error;
    // An opening failure comes back as text, and that text is logged as the refusal reason.
    std::unique_ptr<host::SoundFile> file = host::SoundFile::open(path, &error);
    if (!file)
        return refuse(path, error.c_str());
    return reader(*file, path, sound);
}

} // namespace

bool CDDecodeSoundFile(const std::string& path, CDDecodedSound* sound)
{
    const std::string extension = extensionOf(path);
    // A path with no extension falls through to the stored-PCM reader, the same as a "wav" file.
    if (!extension.empty() && !isWavExtension(extension))
        return CDDecodeWithExtAudioFile(path, sound);
    return CDDecodeWithAudioFile(path, sound);
}

bool CDDecodeWithAudioFile(const std::string& path, CDDecodedSound* sound)
{
    // The Reader pointer type picks the overload that takes an already open SoundFile.
    return decodeFile(path, sound, CDDecodeWithAudioFile);
}

bool CDDecodeWithAudioFile(host::SoundFile& file, const std::string& name, CDDecodedSound* sound)
{
    const host::SoundStreamFormat& f = file.format();
    if (f.channelsPerFrame > 2)
        return refuse(name, "more than two channels");
    if (!f.integerPCM)
        return refuse(name, "not uncompressed integer PCM");
    if (f.bigEndian)
        return refuse(name, "big-endian samples");
    // OpenAL's 8-bit formats are unsigned.
    if (!(f.bitsPerChannel == 16 || (f.bitsPerChannel == 8 && !f.signedSamples)))
        return refuse(name, "samples are not unsigned 8-bit or 16-bit");
    const uint64_t size = file.audioDataByteCount();
    if (size > kCDMaxDecodedBytes)
        return refuse(name, "too large for a sound effect");
    std::vector<uint8_t> block;
    if (!allocate(&block, size))
        return refuse(name, "out of memory");
    const int64_t read = file.readBytes(block.data(), block.size());
    // A short read truncates the block to the bytes actually delivered; a negative count leaves it
    // empty.
    block.resize(read > 0 ? size_t(read) : 0);

    const bool stereo = f.channelsPerFrame > 1;
    if (f.bitsPerChannel == 16)
        sound->format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    else
        sound->format = stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    sound->frequency = int(f.sampleRate);
    sound->data = std::move(block);
    return true;
}

bool CDDecodeWithExtAudioFile(const std::string& path, CDDecodedSound* sound)
{
    return decodeFile(path, sound, CDDecodeWithExtAudioFile);
}

bool CDDecodeWithExtAudioFile(host::SoundFile& file, const std::string& name, CDDecodedSound* sound)
{
    const host::SoundStreamFormat& f = file.format();
    if (f.channelsPerFrame > 2)
        return refuse(name, "more than two channels");
    // Output samples are always 16-bit, 2 bytes per channel, so a stereo frame takes 4 bytes.
    const uint64_t bytesPerFrame = 2u * f.channelsPerFrame;
    const uint64_t frames = uint64_t(file.lengthInFrames());
    // Dividing the limit, instead of multiplying the frame count, keeps this check from
    // overflowing. For stereo the limit is 32 MiB / 4 = 8388608 frames.
    if (frames > kCDMaxDecodedBytes / bytesPerFrame)
        return refuse(name, "too large for a sound effect");
    std::vector<uint8_t> block;
    if (!allocate(&block, bytesPerFrame * frames))
        return refuse(name, "out of memory");
    // Whatever the decoder cannot deliver stays silent; the size is the header's.
    int64_t done = 0;
    while (done < int64_t(frames)) {
        const int64_t n =
            file.readFrames16(reinterpret_cast<int16_t*>(block.data()) + done * f.channelsPerFrame, frames - done);
        if (n < 0)
            return refuse(name, "read error");
        // A zero count ends the loop early; the unread tail keeps its zero fill, which is silence.
        if (n == 0)
            break;
        done += n;
    }
    sound->format = f.channelsPerFrame > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    sound->frequency = int(f.sampleRate);
    sound->data = std::move(block);
    return true;
}

} // namespace audio
