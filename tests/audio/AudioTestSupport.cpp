// Audio test helpers.
#include "tests/audio/AudioTestSupport.h"

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/TestSupport.h"

namespace audiotest {

namespace {
// OpenAL mixes into its null output unless a test chose another before main.
const bool s_nullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;
} // namespace

// Each sample is amplitude × sin(2π·440·i/rate), and the same value is written to every channel of
// a frame, so the buffer is interleaved frame by frame. An empty string comes back when sf_open
// refuses the format and channel combination, and callers assert against that.
std::string writeTone(const std::string& name, const Tone& tone)
{
    // The caller's name is appended unchanged, so its extension (or lack of one) is what the
    // decoder later sees when it picks a reader.
    const std::string path = testsupport::makeTempDir("sound") + "/" + name;
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return std::string();
    // The frame count is truncated toward zero; e.g. 0.2 s at 44100 Hz gives 8820 frames, and 0.05
    // s gives 2205.
    const int frames = int(tone.seconds * tone.rate);
    std::vector<float> samples(size_t(frames) * tone.channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < tone.channels; ++c)
            samples[size_t(i) * tone.channels + c] =
                float(tone.amplitude * std::sin(2.0 * M_PI * 440.0 * i / tone.rate));
    // The count passed here is in frames, not samples, and libsndfile converts the floats into the
    // subtype chosen in tone.format.
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return path;
}

std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const std::string path = testsupport::makeTempDir("sound") + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which closes and flushes the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// done is tested before the deadline, so a condition that already holds returns true even when
// seconds is 0. It runs on the caller's thread, which lets tests drain the main queue inside it.
bool waitFor(const std::function<bool()>& done, double seconds)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        // Polling every 5 ms means a condition that becomes true is seen at most about 5 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string useWaveOutput()
{
    const std::string dir = testsupport::makeTempDir("alsoft");
    const std::string wave = dir + "/output.wav";
    const std::string conf = dir + "/alsoft.conf";
    // The config asks for stereo int16 at 44100 Hz. That matches readWaveOutput, which hands back
    // the samples interleaved two per frame.
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                           "output-limiter = false\n[wave]\nfile = "
                        << wave << "\n";
    // Overwrite is 1 here, unlike the null-driver default set with 0, so these values replace any
    // earlier setting.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return wave;
}

std::vector<float> readWaveOutput(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    // info.frames comes from the file's header; when the file cannot be opened, an empty vector is
    // returned.
    std::vector<float> samples(size_t(info.frames) * info.channels);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

} // namespace audiotest
