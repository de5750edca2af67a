// Fuzz target: the sound decoders' front end on a whole file held in memory, through both
// the raw PCM reader and the converting reader (the music player streams through the same
// file reader); every decoded byte is read back.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "audio/CDDecodeSoundFile.h"
#include "host/SoundFile.h"

namespace {

void readBack(const audio::CDDecodedSound& sound)
{
    volatile unsigned sum = 0;
    for (uint8_t byte : sound.data)
        sum = sum + byte;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int reader = 0; reader < 2; ++reader) {
        std::unique_ptr<host::SoundFile> file = host::SoundFile::openMemory(data, size);
        if (!file)
            return 0;
        audio::CDDecodedSound sound;
        const bool decoded = reader == 0 ? audio::CDDecodeWithAudioFile(*file, "fuzz", &sound)
                                         : audio::CDDecodeWithExtAudioFile(*file, "fuzz", &sound);
        if (decoded && sound.data.size() > audio::kCDMaxDecodedBytes)
            std::abort();
        readBack(sound);
    }
    return 0;
}
