// Process entry of the client: reads the command line, then hands over to the platform shell,
// which launches the application object constructed below.
//
//   client [--resources DIR] [--headless] [--frames N] [--screenshot FILE]
//          [--device NAME] [--lang CODE] [--realtime]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppDelegate.h"
#include "engine/platform/ios/AppController.h"
#include "host/HeapSettings.h"
#include "kits/channel/DESUtils.h"

namespace {

// The game's application object, constructed before main as the shell expects.
AppDelegate s_application;

const char kUsage[] =
    "usage: client [--resources DIR] [--headless] [--frames N] [--screenshot FILE]\n"
    "              [--device NAME] [--lang CODE] [--realtime]\n";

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

// Fills the options; false (after a message on stderr) for a bad command line.
bool parseArguments(int argc, char** argv, engine::LaunchOptions* options)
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
        if (arg == "--headless") {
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

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // log lines appear in order when piped
    host::keepFreedMemory();
    engine::LaunchOptions options;
    options.resources = DEFAULT_RESOURCES;
    if (!parseArguments(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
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
