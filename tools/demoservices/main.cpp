// demoservices: the demo game's local services on 127.0.0.1, until interrupted:
//   - the game-server stand-in (see GameServer.h) the title scene connects to;
//   - the version-and-package server of the updater scene: /version.txt names version 1.3.0
//     and /package.zip is the update, a note and a banner image the scene shows once unpacked.
//
//   demoservices [--game-port N] [--http-port N] [--push-seconds N] [--port-file FILE]
// The ports default to the demo's configured 47000 and 47080; 0 lets the system choose, and
// --port-file then tells which ("game N" and "http N" lines).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/HttpTestServer.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/ZipBuilder.h"
#include "tools/demoservices/GameServer.h"

namespace {

const char kUsage[] = "usage: demoservices [--game-port N] [--http-port N] [--push-seconds N] [--port-file FILE]";
const char kOfferedVersion[] = "1.3.0";

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

int parsePort(const char* text, int largest)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > largest)
        throw std::runtime_error(std::string("not a number from 0 to ") + std::to_string(largest) + ": " + text);
    return static_cast<int>(value);
}

// The update the demo offers: unpacked into the updater's folder it gives "update/notes.txt"
// and "update/banner.png".
std::string updatePackage()
{
    const std::string notes = std::string("Version ") + kOfferedVersion + " from the demo's package server";
    return testsupport::buildZip({{"update/", ""},
                                  {"update/notes.txt", notes},
                                  {"update/banner.png", testsupport::solidPng(360, 72, 60, 170, 160)}});
}

void serveUpdates(testsupport::HttpTestServer& http)
{
    testsupport::HttpReply version;
    version.body = std::string(kOfferedVersion) + "\n";
    http.serve("/version.txt", version);
    testsupport::HttpReply package;
    package.body = updatePackage();
    if (package.body.empty())
        throw std::runtime_error("cannot build the update package");
    package.headers.push_back("Content-Type: application/zip");
    http.serve("/package.zip", package);
}

} // namespace

int main(int argc, char** argv)
{
    int gamePort = 47000, httpPort = 47080, pushSeconds = 10;
    std::string portFile;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (i + 1 >= argc)
                throw std::runtime_error(kUsage);
            if (arg == "--game-port")
                gamePort = parsePort(argv[++i], 65535);
            else if (arg == "--http-port")
                httpPort = parsePort(argv[++i], 65535);
            else if (arg == "--push-seconds")
                pushSeconds = std::max(1, parsePort(argv[++i], 3600));
            else if (arg == "--port-file")
                portFile = argv[++i];
            else
                throw std::runtime_error(kUsage);
        }
        demoservices::GameServer game(gamePort, pushSeconds);
        testsupport::HttpTestServer http(nullptr, httpPort);
        serveUpdates(http);
        std::printf("demoservices: game server 127.0.0.1:%d, versions and packages %s\n", game.port(),
                    http.url("/").c_str());
        std::fflush(stdout);
        if (!portFile.empty()) {
            // Written whole under another name first, so a reader never sees half of it.
            const std::string partial = portFile + ".part";
            std::ofstream(partial) << "game " << game.port() << "\nhttp " << http.port() << "\n";
            std::rename(partial.c_str(), portFile.c_str());
        }
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (!g_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demoservices: %s\n", error.what());
        return 1;
    }
    return 0;
}
