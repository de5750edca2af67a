// The resource updater's two heavy steps against the usual command-line tools, in the same
// run: unpacking a 50 MB package of 2,000 files into a fresh folder (against `unzip -q`), and
// downloading it from a loopback HTTP server into a file (against `curl -o`).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/PackageUnpacker.h"
#include "host/HttpClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBuilder.h"

namespace {

constexpr int kFiles = 2000;
constexpr size_t kFileBytes = 25 * 1000;

// Compressible but not trivial content: words from a small vocabulary in a varying order.
std::string fileContent(int index)
{
    static const char* const words[] = {"sprite ", "frame ", "texture ", "atlas ", "node ", "label ", "scene ", "zz "};
    std::string text;
    unsigned state = 2166136261u ^ static_cast<unsigned>(index);
    while (text.size() < kFileBytes) {
        state = state * 16777619u + 12345u;
        text += words[(state >> 24) % 8];
        text += static_cast<char>('a' + (state >> 8) % 26);
    }
    text.resize(kFileBytes);
    return text;
}

struct Package
{
    std::string dir;
    std::string path;
    size_t bytes = 0;
};

const Package& package()
{
    static Package made = [] {
        Package p;
        p.dir = testsupport::makeTempDir("bench-package");
        p.path = p.dir + "/package.zip";
        std::vector<testsupport::ZipEntry> entries;
        for (int folder = 0; folder < 20; ++folder) {
            const std::string name = "res" + std::to_string(folder) + "/";
            entries.push_back({name, ""});
            for (int i = 0; i < kFiles / 20; ++i)
                entries.push_back({name + "f" + std::to_string(i) + ".dat", fileContent(folder * 1000 + i)});
        }
        const std::string bytes = testsupport::buildZip(entries);
        testsupport::writeBytes(p.path, bytes);
        p.bytes = bytes.size();
        return p;
    }();
    return made;
}

std::string freshFolder(benchmark::State& state)
{
    state.PauseTiming();
    const std::string folder = testsupport::makeTempDir("bench-unpack") + "/";
    state.ResumeTiming();
    return folder;
}

void removeFolder(benchmark::State& state, const std::string& folder)
{
    state.PauseTiming();
    std::system(("rm -rf '" + folder + "'").c_str());
    state.ResumeTiming();
}

void BM_UnpackPackage(benchmark::State& state)
{
    const Package& p = package();
    for (auto _ : state) {
        const std::string folder = freshFolder(state);
        if (!PackageUnpacker::unpack(p.path, folder, PackageUnpacker::Limits(), nullptr))
            state.SkipWithError("unpack failed");
        removeFolder(state, folder);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
}
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipTool(benchmark::State& state)
{
    const Package& p = package();
    for (auto _ : state) {
        const std::string folder = freshFolder(state);
        if (std::system(("unzip -q '" + p.path + "' -d '" + folder + "'").c_str()) != 0)
            state.SkipWithError("unzip failed");
        removeFolder(state, folder);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
}
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

testsupport::HttpTestServer& server()
{
    static testsupport::HttpTestServer* served = [] {
        auto* s = new testsupport::HttpTestServer();
        testsupport::HttpReply reply;
        reply.body = testsupport::readBytes(package().path);
        s->serve("/package.zip", reply);
        return s;
    }();
    return *served;
}

bool download(const std::string& url, const std::string& target)
{
    FILE* file = std::fopen(target.c_str(), "wb");
    if (!file)
        return false;
    host::HttpRequest request;
    request.url = url;
    request.onData = [file](const char* data, size_t size) { return std::fwrite(data, 1, size, file) == size; };
    request.onProgress = [](double, double) { return true; };
    const bool ok = host::HttpClient::perform(request).ok();
    return std::fclose(file) == 0 && ok;
}

// The package, the server and the client's own one-time set-up (libcurl's global set-up)
// come before the timed loop: a running client has them all before its first download.
void BM_DownloadPackage(benchmark::State& state)
{
    const std::string target = package().dir + "/downloaded.zip";
    const std::string url = server().url("/package.zip");
    if (!download(url, target))
        state.SkipWithError("download failed");
    for (auto _ : state) {
        if (!download(url, target))
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * package().bytes));
}
BENCHMARK(BM_DownloadPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs `curl -s -o TARGET -w %{time_total} URL` through the shell: curl's own time for the
// transfer in seconds (its start-up, the process's and its library's, left out), or a
// negative value when it failed.
double curlTransfer(const std::string& command)
{
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return -1;
    double seconds = -1;
    if (std::fscanf(out, "%lf", &seconds) != 1)
        seconds = -1;
    return pclose(out) == 0 ? seconds : -1;
}

// The whole command is timed, the tool's start-up included, which cannot leave the loop;
// `transfer_ms` is curl's own time for the transfer, which leaves its set-up out as ours is
// left out of ours. One run before timing, as ours.
void BM_CurlTool(benchmark::State& state)
{
    const std::string command =
        "curl -s -o '" + package().dir + "/curled.zip' -w '%{time_total}' '" + server().url("/package.zip") + "'";
    if (curlTransfer(command) < 0)
        state.SkipWithError("curl failed");
    double transfer = 0;
    for (auto _ : state) {
        const double seconds = curlTransfer(command);
        if (seconds < 0)
            state.SkipWithError("curl failed");
        transfer += seconds;
    }
    state.counters["transfer_ms"] = benchmark::Counter(transfer * 1000, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * package().bytes));
}
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
