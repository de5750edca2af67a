// kitfake: runs the kits' fake services on 127.0.0.1 until interrupted, for trying the kits
// by hand beside the client.
//   kitfake [--scenario FILE] [--tls] [--port-file FILE] [--settings FILE]
// --scenario: the JSON scenario (accounts, SMS codes, messages, routes; see
//             tests/support/KitFakeServer.h); none: an empty one.
// --tls:      serve https under a certificate of an authority made at start; its PEM is
//             written beside the settings (or to kitfake-ca.pem) for the kit's
//             trustedAuthoritiesFile setting.
// --settings: writes a ChannelKit.plist pointing every channel service at the fake, and a
//             PublisherKit.plist beside it pointing every publisher host there too; put both
//             in the update folder, which the search paths try first.
// Each request is printed as it arrives, decrypted.
#include "tests/support/KitFakeServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string settingsPlist(const std::string& base, const std::string& caFile)
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const char* key :
         {"userServiceURL", "updateServiceURL", "messageServiceURL", "startLogServiceURL", "eventLogServiceURL"})
        plist += std::string("    <key>") + key + "</key>\n    <string>" + base + "</string>\n";
    const std::pair<const char*, const char*> keys[] = {{"accountKey", "k$2Wq!7Z"},
                                                        {"cipherIV", "5e1b9d07c3a6f248"},
                                                        {"startReportKey", "tQ3vN8pLe"},
                                                        {"eventReportKey", "gU5kD2mZh"}};
    for (const auto& key : keys)
        plist += std::string("    <key>") + key.first + "</key>\n    <string>" + key.second + "</string>\n";
    plist += "    <key>trustedAuthoritiesFile</key>\n    <string>" + caFile + "</string>\n";
    return plist + "</dict>\n</plist>\n";
}

std::string publisherPlist(const std::string& base, const std::string& caFile)
{
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const char* key : {"webLoginHost", "accountHost", "centerHost", "advertReportHost", "trackingHost", "pushHost",
                            "communityHost", "versionHost", "advertServiceHost"})
        plist += std::string("    <key>") + key + "</key>\n    <string>" + base + "/</string>\n";
    plist += "    <key>trustedAuthoritiesFile</key>\n    <string>" + caFile + "</string>\n";
    return plist + "</dict>\n</plist>\n";
}

std::string besideFile(const std::string& path, const std::string& name)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

} // namespace

int main(int argc, char** argv)
{
    std::string scenario = "{}", portFile, settingsFile;
    bool tls = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (arg == "--scenario" && hasValue)
                scenario = readFile(argv[++i]);
            else if (arg == "--tls")
                tls = true;
            else if (arg == "--port-file" && hasValue)
                portFile = argv[++i];
            else if (arg == "--settings" && hasValue)
                settingsFile = argv[++i];
            else
                throw std::runtime_error(
                    "usage: kitfake [--scenario FILE] [--tls] [--port-file FILE] [--settings FILE]");
        }
        testsupport::KitFakeServer fake(scenario, tls);
        std::string caFile;
        if (tls) {
            caFile = settingsFile.empty() ? "kitfake-ca.pem" : settingsFile + ".ca.pem";
            std::ofstream(caFile) << fake.authorityPem();
        }
        if (!settingsFile.empty()) {
            std::ofstream(settingsFile) << settingsPlist(fake.baseURL(), caFile);
            std::ofstream(besideFile(settingsFile, "PublisherKit.plist")) << publisherPlist(fake.baseURL(), caFile);
        }
        if (!portFile.empty())
            std::ofstream(portFile) << fake.port() << "\n";
        std::printf("kitfake: serving %s\n", fake.baseURL().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        size_t shown = 0;
        while (!g_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto records = fake.records();
            for (; shown < records.size(); ++shown) {
                const auto& r = records[shown];
                std::printf("%s %s %s%s\n", r.method.c_str(), r.route.c_str(), r.decrypted ? "decrypted: " : "",
                            r.plain.c_str());
            }
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kitfake: %s\n", error.what());
        return 1;
    }
    return 0;
}
