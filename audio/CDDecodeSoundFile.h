// Sound file decoding for the sound effect engine: a whole file becomes one block of PCM
// bytes with the OpenAL format and sample rate that describe it. "wav" files (any case)
// and files without an extension must hold uncompressed little-endian 8- or 16-bit PCM,
// which is taken as stored; any other file is decoded to 16-bit PCM. More than two
// channels are refused. Refusals are logged with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class SoundFile;
}

namespace audio {

// Largest decoded effect: effects are loaded whole, so a file claiming more is refused
// rather than allowed to take memory without bound (music streams instead).
constexpr uint64_t kCDMaxDecodedBytes = 32u * 1024u * 1024u;

struct CDDecodedSound
{
    std::vector<uint8_t> data; // interleaved samples; silence where a short read left off
    int format = 0;            // AL_FORMAT_MONO8, _MONO16, _STEREO8 or _STEREO16
    int frequency = 0;         // samples per second
};

// Chooses the reader by the path's extension; false (sound untouched) on any failure.
bool CDDecodeSoundFile(const std::string& path, CDDecodedSound* sound);
// Stored PCM without conversion.
bool CDDecodeWithAudioFile(const std::string& path, CDDecodedSound* sound);
bool CDDecodeWithAudioFile(host::SoundFile& file, const std::string& name, CDDecodedSound* sound);
// Anything the platform decodes, converted to 16-bit PCM.
bool CDDecodeWithExtAudioFile(const std::string& path, CDDecodedSound* sound);
bool CDDecodeWithExtAudioFile(host::SoundFile& file, const std::string& name, CDDecodedSound* sound);

} // namespace audio
