// Helpers of the audio tests: sound fixtures written with libsndfile at test time, waiting
// for a condition with a generous limit, and reading back OpenAL's wave-file output.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace audiotest {

struct Tone
{
    int format; // libsndfile major | subtype (| endianness)
    int channels = 1;
    int rate = 44100;
    double seconds = 0.2;
    double amplitude = 0.5;
};

// Writes a 440 Hz tone as `name` in a fresh folder; returns the path ("" when libsndfile
// cannot write that format).
std::string writeTone(const std::string& name, const Tone& tone);
// Writes raw bytes as a file in a fresh folder.
std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes);

// Polls `done` until it holds or `seconds` pass; whether it held.
bool waitFor(const std::function<bool()>& done, double seconds = 10.0);

// Sends the process's OpenAL output to a wave file (before the first OpenAL call, in place
// of the null output the audio tests otherwise use);
// returns its path. The file is rewritten each time a device opens.
std::string useWaveOutput();
// The wave file's samples as floats, interleaved stereo.
std::vector<float> readWaveOutput(const std::string& path);

} // namespace audiotest
