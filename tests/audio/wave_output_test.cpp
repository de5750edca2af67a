// What reaches the speakers, through OpenAL's wave-file output: an effect at gain 0.5 has
// about half the amplitude of one at gain 1, and paused music writes silence.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "audio/CDAudioManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "tests/audio/AudioTestSupport.h"

using namespace audio;

namespace {

// Set before main, ahead of any OpenAL call.
const std::string s_wave = audiotest::useWaveOutput();

constexpr int kRate = 44100;

long fileSize(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? long(info.st_size) : 0;
}

bool stopped(ALuint source)
{
    ALint state = AL_PLAYING;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

// Peak of |sample| over each stretch of non-silent output, in order.
std::vector<float> burstPeaks(const std::vector<float>& samples)
{
    std::vector<float> peaks;
    int quiet = kRate; // frames since the last loud one
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        const float level = std::max(std::fabs(samples[i]), std::fabs(samples[i + 1]));
        if (level > 0.01f) {
            if (quiet > kRate / 20)
                peaks.push_back(0.0f);
            peaks.back() = std::max(peaks.back(), level);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return peaks;
}

TEST(WaveOutput, HalfGainGivesHalfTheAmplitude)
{
    const std::string effect =
        audiotest::writeTone("effect.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, 0.2, 0.5});
    {
        std::shared_ptr<CDSoundEngine> engine = CDSoundEngine::create();
        ASSERT_TRUE(engine->functioning());
        ASSERT_TRUE(engine->loadBuffer(0, effect));
        for (float gain : {1.0f, 0.5f}) {
            const ALuint source = engine->playSound(0, 0, 1.0f, 0.0f, gain, false);
            ASSERT_LT(source, kCDSoundIdMuted);
            ASSERT_TRUE(audiotest::waitFor([&] { return stopped(source); }));
            // A gap of silence between the two.
            const long size = fileSize(s_wave);
            ASSERT_TRUE(audiotest::waitFor([&] { return fileSize(s_wave) > size + kRate * 4 / 5; }));
        }
    }
    const std::vector<float> peaks = burstPeaks(audiotest::readWaveOutput(s_wave));
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_GT(peaks[0], 0.1f);
    EXPECT_NEAR(peaks[1] / peaks[0], 0.5f, 0.08f);
}

TEST(WaveOutput, PausedMusicWritesSilence)
{
    const std::string music = audiotest::writeTone("music.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, 3.0});
    SimpleAudioEngine* facade = SimpleAudioEngine::sharedEngine();
    facade->playBackgroundMusic(music.c_str(), true);
    host::AudioPlayer* player = CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(audiotest::waitFor([&] { return player->currentTime() > 0.3; }));
    facade->pauseBackgroundMusic();
    const long size = fileSize(s_wave);
    ASSERT_TRUE(audiotest::waitFor([&] { return fileSize(s_wave) > size + kRate * 4 / 2; }));
    SimpleAudioEngine::end();

    const std::vector<float> samples = audiotest::readWaveOutput(s_wave);
    const size_t pausedAt = size_t(size - 100) / 2; // header bytes aside, in samples
    ASSERT_GT(samples.size(), pausedAt + kRate);
    float before = 0.0f, after = 0.0f;
    for (size_t i = 0; i < pausedAt; ++i)
        before = std::max(before, std::fabs(samples[i]));
    // The output tail, after the mixer has taken the pause.
    for (size_t i = samples.size() - kRate / 2; i < samples.size(); ++i)
        after = std::max(after, std::fabs(samples[i]));
    EXPECT_GT(before, 0.1f);
    EXPECT_LT(after, 0.001f) << "at most dither";
}

} // namespace
