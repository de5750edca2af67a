// Sound file decoding: which reader a name takes, the raw path's format checks, conversion
// to 16-bit PCM, and refusals of damaged or unsupported files.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/CDDecodeSoundFile.h"
#include "tests/audio/AudioTestSupport.h"

using audio::CDDecodedSound;
using audiotest::Tone;
using audiotest::writeTone;

namespace {

// Each case writes a tone with libsndfile, decodes it, and checks the AL format, rate and byte
// count. The WAV rows (any case of extension, or no extension) keep the stored 8- or 16-bit PCM,
// while the other extensions are converted to 16 bit.
TEST(SoundDecoding, RawPathKeepsStoredPcmAndTheConvertingPathGives16Bit)
{
    const struct
    {
        const char* name;
        Tone tone;
        int format;
        // Channels times bytes per sample of the expected AL format; e.g. stereo 16-bit is 2 × 2 =
        // 4, mono 8-bit is 1 × 1 = 1.
        int bytesPerFrame;
    } cases[] = {
        {"mono16.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100}, AL_FORMAT_MONO16, 2},
        {"stereo16.WAV", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050}, AL_FORMAT_STEREO16, 4},
        {"mono8.Wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000}, AL_FORMAT_MONO8, 1},
        {"stereo8.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 11025}, AL_FORMAT_STEREO8, 2},
        {"no_extension", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100}, AL_FORMAT_STEREO16, 4},
        // Other extensions decode to 16 bits, whatever is stored.
        {"stereo8.caf", {SF_FORMAT_CAF | SF_FORMAT_PCM_S8, 2, 11025}, AL_FORMAT_STEREO16, 4},
        {"big.aiff", {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100}, AL_FORMAT_MONO16, 2},
        {"deep.flac", {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000}, AL_FORMAT_STEREO16, 4},
        {"music.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100}, AL_FORMAT_STEREO16, 4},
        {"voice.opus", {SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000}, AL_FORMAT_STEREO16, 4},
        {"song.mp3", {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100}, AL_FORMAT_MONO16, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeTone(c.name, c.tone);
        // An empty path means this libsndfile build could not write the format. The case then
        // fails rather than being skipped.
        ASSERT_FALSE(path.empty());
        CDDecodedSound sound;
        ASSERT_TRUE(audio::CDDecodeSoundFile(path, &sound));
        EXPECT_EQ(sound.format, c.format);
        EXPECT_EQ(sound.frequency, c.tone.rate);
        // For stereo16.WAV: 0.2 s × 22050 Hz = 4410 frames, and 4410 × 4 = 17,640 bytes expected.
        const int frames = int(c.tone.seconds * c.tone.rate);
        // An exact size means no frame was added or dropped by decoding. The test expects this
        // even for the compressed Vorbis, Opus and MP3 rows.
        EXPECT_EQ(sound.data.size(), size_t(frames) * c.bytesPerFrame);
    }
}

// The file is built by hand so its sample bytes are known exactly. The decoder must hand back the
// unsigned 8-bit samples with no sign flip or rescaling.
TEST(SoundDecoding, EightBitWavBytesComeThroughUnchanged)
{
    // A 44-byte header and four stereo frames of unsigned 8-bit samples.
    const unsigned char samples[] = {0x00, 0xFF, 0x80, 0x7F, 0x10, 0xF0, 0x81, 0x01};
    std::vector<unsigned char> file = {'R', 'I', 'F', 'F', 44, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                                       ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
                                       1,   0,   2,   0,   8,  0, 'd', 'a', 't', 'a',  8,    0,   0,   0};
    // The data bytes follow the header directly, giving a 52-byte file.
    for (unsigned char sample : samples)
        file.push_back(sample);
    CDDecodedSound sound;
    ASSERT_TRUE(audio::CDDecodeSoundFile(audiotest::writeBytes("bytes.wav", file), &sound));
    EXPECT_EQ(sound.format, AL_FORMAT_STEREO8);
    EXPECT_EQ(sound.frequency, 44100);
    // ASSERT rather than EXPECT, so memcmp never reads past a shorter buffer.
    ASSERT_EQ(sound.data.size(), sizeof samples);
    EXPECT_EQ(std::memcmp(sound.data.data(), samples, sizeof samples), 0);
}

// Every file here is one libsndfile can write but the decoder must refuse. Each case carries the
// reason text expected in the stderr line.
TEST(SoundDecoding, UnsupportedAndDamagedFilesAreRefusedWithALogLine)
{
    const struct
    {
        const char* name;
        Tone tone;
        const char* reason;
    } cases[] = {
        {"deep.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_24}, "samples are not unsigned 8-bit or 16-bit"},
        {"float.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT}, "not uncompressed integer PCM"},
        {"adpcm.wav", {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM}, "not uncompressed integer PCM"},
        {"rifx.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG}, "big-endian samples"},
        {"three.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3}, "more than two channels"},
        {"three.caf", {SF_FORMAT_CAF | SF_FORMAT_PCM_16, 3}, "more than two channels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeTone(c.name, c.tone);
        ASSERT_FALSE(path.empty());
        CDDecodedSound sound;
        sound.format = 77;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(audio::CDDecodeSoundFile(path, &sound));
        const std::string log = testing::internal::GetCapturedStderr();
        // The expected line is "audio: cannot load <path>: <reason>", with the full path, so the
        // check is tied to this file.
        EXPECT_NE(log.find(std::string("audio: cannot load ") + path + ": " + c.reason), std::string::npos) << log;
        EXPECT_EQ(sound.format, 77) << "untouched on failure";
    }
    // A nonexistent file must be refused under both the raw .wav path and the converting .ogg
    // path.
    for (const char* name : {"missing.wav", "missing.ogg"}) {
        CDDecodedSound sound;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(audio::CDDecodeSoundFile(std::string("/nonexistent/") + name, &sound));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: cannot load"), std::string::npos);
    }
    // 300 copies of one byte under an .ogg name. Only the refusal is checked, and the captured log
    // is discarded to keep the test output quiet.
    const std::string garbage = audiotest::writeBytes("garbage.ogg", std::vector<unsigned char>(300, 0x5A));
    CDDecodedSound sound;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio::CDDecodeSoundFile(garbage, &sound));
    testing::internal::GetCapturedStderr();
}

TEST(SoundDecoding, TruncatedFilesLoadWhatIsThereAndHugeClaimsAreRefused)
{
    // 1.0 s of mono 16-bit at 8000 Hz is 8000 frames × 2 bytes = 16,000 data bytes after a 44-byte
    // header.
    const std::string path = writeTone("cut.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1.0});
    // Keep the header (which still claims 16,000 bytes) and 1,000 bytes of samples.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This keeps the header plus 1000 sample bytes (500 frames). The decoder is expected to return
    // exactly what is present rather than fail.
    bytes.resize(44 + 1000);
    CDDecodedSound sound;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(audio::CDDecodeSoundFile(audiotest::writeBytes("cut.wav", bytes), &sound));
    // Any warning about the short file is captured and dropped; only the result is checked.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sound.data.size(), 1000u);

    // A header claiming four billion frames of stereo: far over the effect cap.
    std::vector<unsigned char> huge(bytes.begin(), bytes.begin() + 44);
    huge[22] = 2;                                     // stereo
    huge[40] = huge[41] = huge[42] = huge[43] = 0xFF; // data size
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;     // RIFF size
    // 64 zero bytes of data follow the header, which is the upper bound checked when the load
    // succeeds.
    huge.resize(44 + 64, 0);
    testing::internal::CaptureStderr();
    const bool loaded = audio::CDDecodeSoundFile(audiotest::writeBytes("huge.wav", huge), &sound);
    const std::string log = testing::internal::GetCapturedStderr();
    // libsndfile bounds the data by the file's length; either way nothing large is made.
    if (loaded)
        EXPECT_LE(sound.data.size(), 64u);
    else
        EXPECT_NE(log.find("audio: cannot load"), std::string::npos);
}

} // namespace
