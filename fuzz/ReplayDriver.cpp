// Runs a fuzz target without libFuzzer: every file of the seed folder is fed as it is,
// then a fixed number of deterministic mutations of each (bit flips, truncations,
// byte runs), so malformed input is exercised on every test run.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> loadSeeds(const std::string& path)
{
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<std::string> files;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (dirent* e = readdir(dir)) {
                if (e->d_name[0] != '.')
                    files.push_back(path + "/" + e->d_name);
            }
            closedir(dir);
        }
    } else if (stat(path.c_str(), &st) == 0) {
        files.push_back(path);
    }
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

std::vector<uint8_t> mutate(const std::vector<uint8_t>& seed, uint32_t& rng)
{
    std::vector<uint8_t> out = seed;
    switch (nextRandom(rng) % 4) {
    case 0:  // flip a few bits
        for (int i = 0; i < 4 && !out.empty(); ++i)
            out[nextRandom(rng) % out.size()] ^= uint8_t(1u << (nextRandom(rng) % 8));
        break;
    case 1:  // truncate
        out.resize(out.empty() ? 0 : nextRandom(rng) % out.size());
        break;
    case 2:  // overwrite a run with extreme bytes
        if (!out.empty()) {
            size_t at = nextRandom(rng) % out.size();
            uint8_t v = (nextRandom(rng) & 1) ? 0xFF : 0x00;
            for (size_t i = at; i < out.size() && i < at + 8; ++i)
                out[i] = v;
        }
        break;
    default:  // insert random bytes
        {
            size_t at = out.empty() ? 0 : nextRandom(rng) % out.size();
            for (int i = 0; i < 16; ++i)
                out.insert(out.begin() + long(at), uint8_t(nextRandom(rng)));
        }
    }
    return out;
}

// libFuzzer never passes a null pointer, not even for an empty input; neither does the replay.
void runInput(const std::vector<uint8_t>& input)
{
    static const uint8_t empty = 0;
    LLVMFuzzerTestOneInput(input.empty() ? &empty : input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        auto more = loadSeeds(argv[i]);
        seeds.insert(seeds.end(), more.begin(), more.end());
    }
    seeds.push_back({});
    uint32_t rng = 12345;
    size_t runs = 0;
    for (const auto& seed : seeds) {
        runInput(seed);
        ++runs;
        for (int i = 0; i < 200; ++i, ++runs)
            runInput(mutate(seed, rng));
    }
    std::printf("replayed %zu inputs from %zu seeds\n", runs, seeds.size());
    return 0;
}
