// The audio engine's costs against plain libsndfile reads of the same files, in one run:
// decoding and loading 100 short effects through the buffer manager, and the main
// thread's cost of starting 32 effects at once while music streams on its own thread.
// OpenAL mixes into its null output.
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/CDAudioManager.h"
#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "tests/support/ScratchFolder.h"

namespace {

const bool s_nullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

constexpr int kEffects = 100;

// Writes a tone of `seconds` as a 16-bit WAV (or Ogg Vorbis) file.
std::string writeTone(const std::string& name, int format, int channels, double seconds)
{
    const std::string path = testsupport::scratchFolder() + "/" + name;
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const int frames = int(seconds * info.samplerate);
    std::vector<float> samples(size_t(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * std::sin(float(i) * 0.05f);
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return path;
}

// 100 effects of 0.3 s: half 16-bit WAV (the raw path), half Ogg Vorbis (decoded). Written
// on the first call: every case calls it before its timed loop.
const std::vector<std::string>& effects()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> list;
        for (int i = 0; i < kEffects; ++i) {
            const bool ogg = i % 2 == 1;
            list.push_back(writeTone("effect" + std::to_string(i) + (ogg ? ".ogg" : ".wav"),
                                     ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                     0.3));
        }
        return list;
    }();
    return files;
}

// The baseline: each file read whole to 16-bit samples with libsndfile alone.
void readWithLibsndfile(const std::vector<std::string>& files, std::vector<short>& samples)
{
    for (const std::string& path : files) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        samples.resize(size_t(info.frames) * info.channels);
        benchmark::DoNotOptimize(sf_readf_short(file, samples.data(), info.frames));
        sf_close(file);
    }
}

void BM_RawDecode100Effects(benchmark::State& state)
{
    const std::vector<std::string>& files = effects();
    std::vector<short> samples;
    for (auto _ : state)
        readWithLibsndfile(files, samples);
}
BENCHMARK(BM_RawDecode100Effects)->Unit(benchmark::kMillisecond);

void BM_DecodeAndLoad100Effects(benchmark::State& state)
{
    const std::vector<std::string>& files = effects();
    std::shared_ptr<audio::CDSoundEngine> engine = audio::CDSoundEngine::create();
    for (auto _ : state) {
        audio::CDBufferManager manager(engine.get());
        for (const std::string& path : files)
            benchmark::DoNotOptimize(manager.bufferForFile(path, true));
        state.PauseTiming();
        for (const std::string& path : files)
            manager.releaseBufferForFile(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DecodeAndLoad100Effects)->Unit(benchmark::kMillisecond);

// 32 effects started at once, in the facade's way (path to buffer id, then a play), while
// the music streams.
void BM_Start32EffectsWhileMusicStreams(benchmark::State& state)
{
    audio::SimpleAudioEngine* facade = audio::SimpleAudioEngine::sharedEngine();
    const std::string music = writeTone("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 5.0);
    facade->playBackgroundMusic(music.c_str(), true);
    for (int i = 0; i < 32; ++i)
        facade->preloadEffect(effects()[size_t(i)].c_str());
    for (auto _ : state)
        for (int i = 0; i < 32; ++i)
            benchmark::DoNotOptimize(facade->playEffect(effects()[size_t(i)].c_str()));
    state.counters["music"] = facade->isBackgroundMusicPlaying();
    audio::SimpleAudioEngine::end();
}
BENCHMARK(BM_Start32EffectsWhileMusicStreams)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
