// Process entry of the client: reads the command line, then hands over to the platform shell,
// which launches the application object constructed below.
//
//   client [--resources DIR] [--headless] [--frames N] [--screenshot FILE]
//          [--device NAME] [--lang CODE] [--realtime] [--help]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/AppDelegate.h"
#include "engine/platform/ios/AppController.h"
#include "engine/platform/ios/CCApplication.h"
#include "host/Device.h"
#include "host/HeapSettings.h"
#include "kits/channel/DESUtils.h"

namespace {

// The game's application object, constructed before main as the shell expects.
AppDelegate s_application;

// The usage with one line per option; the device and language lists come from the tables
// the options are checked against.
std::string usage()
{
    std::string devices;
    for (const auto& profile : host::Device::profiles()) {
        devices += (devices.empty() ? "" : ", ") + profile.name + " " + std::to_string(profile.pixelWidth()) + "x" +
                   std::to_string(profile.pixelHeight());
    }
    return "usage: client [--resources DIR] [--headless] [--frames N] [--screenshot FILE]\n"
           "              [--device NAME] [--lang CODE] [--realtime] [--help]\n"
           "  --resources DIR    the game folder (its entry is DIR/lua/main.lua); default: the demo game\n"
           "  --headless         no window: draw offscreen (also when no display exists)\n"
           "  --frames N         quit after N frames (default: run until the window closes); the first starts\n"
           "                     the main script's scene, so its every-frame handlers run N-1 times\n"
           "  --screenshot FILE  write the last frame as a PNG file on exit\n"
           "  --device NAME      the screen and system of a device: " +
           devices +
           " (default iphone)\n"
           "  --lang CODE        the preferred language instead of the locale's, e.g. zh-Hans; codes: " +
           engine::CCApplication::knownLanguageCodes() +
           "\n"
           "  --realtime         pace frames by the wall clock even headless (headless runs frames back\n"
           "                     to back with an exact frame time by default)\n"
           "  --help, -h         print this and exit\n";
}

// Checks the game folder before anything starts; a message and false when there is none.
bool checkGameFolder(engine::LaunchOptions* options)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(options->resources, error);
    options->resources = folder.lexically_normal().string();
    if (!std::filesystem::exists(folder, error)) {
        std::fprintf(stderr, "client: no game folder at %s\n", options->resources.c_str());
        return false;
    }
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "client: %s is not a folder\n", options->resources.c_str());
        return false;
    }
    return true;
}

bool parseCount(const char* text, int* out)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 1000000000L)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Fills the options and whether the usage was asked for; false (after a message on stderr)
// for a bad command line.
bool parseArguments(int argc, char** argv, engine::LaunchOptions* options, bool* help)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char** out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "client: %s needs a value\n", arg.c_str());
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const char* text = nullptr;
        if (arg == "--help" || arg == "-h") {
            *help = true;
        } else if (arg == "--headless") {
            options->headless = true;
        } else if (arg == "--realtime") {
            options->realtime = true;
        } else if (arg == "--resources" || arg == "--screenshot" || arg == "--device" || arg == "--lang") {
            if (!value(&text))
                return false;
            if (arg == "--resources")
                options->resources = text;
            else if (arg == "--screenshot")
                options->screenshot = text;
            else if (arg == "--device")
                options->device = text;
            else
                options->language = text;
        } else if (arg == "--frames") {
            if (!value(&text))
                return false;
            if (!parseCount(text, &options->frames)) {
                std::fprintf(stderr, "client: --frames needs a whole number, not '%s'\n", text);
                return false;
            }
        } else {
            std::fprintf(stderr, "client: unknown option '%s'\n", arg.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // log lines appear in order when piped
    host::keepFreedMemory();
    engine::LaunchOptions options;
    options.resources = DEFAULT_RESOURCES;
    bool help = false;
    if (!parseArguments(argc, argv, &options, &help)) {
        std::fputs(usage().c_str(), stderr);
        return 2;
    }
    if (help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!checkGameFolder(&options))
        return 2;
    // The channel kit speaks to its services in DES-CBC, which only the cryptography library's
    // legacy provider offers: without it the client cannot work as shipped, so it says so now.
    if (!DESUtils::loadCipher()) {
        std::fputs("client: DES-CBC is unavailable: install OpenSSL's legacy provider (ossl-modules/legacy.so)\n",
                   stderr);
        return 1;
    }
    engine::AppController controller;
    return controller.run(options);
}
