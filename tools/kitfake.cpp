// kitfake: runs the kits' fake services on 127.0.0.1 until interrupted, for trying the kits
// by hand beside the client.
//   kitfake [--scenario FILE] [--tls] [--port-file FILE] [--settings FILE]
// --scenario: the JSON scenario (accounts, SMS codes, messages, routes; see
//             tests/support/KitFakeServer.h); none: two PNG banners for the publisher's
//             advert service and an automatic account, with the web login page and version
//             answer as the fake makes them.
// --tls:      serve https under a certificate of an authority made at start; its PEM is
//             written beside the settings (or to kitfake-ca.pem) for the kit's
//             trustedAuthoritiesFile setting.
// --settings: writes a ChannelKit.plist pointing every channel service at the fake, and a
//             PublisherKit.plist beside it pointing every publisher host there too; put both
//             in the update folder, which the search paths try first.
// Each request is printed as it arrives, decrypted, with the SMS code it sent (a phone and its code).
#include "tests/support/KitFakeServer.h"

#include <openssl/evp.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// The request's text with the values of password fields replaced, so no password reaches the log.
std::string masked(const testsupport::KitFakeRecord& record)
{
    if (record.fields.empty() || record.plain.find("password") == std::string::npos)
        return record.plain;
    std::string text;
    for (const auto& [key, value] : record.fields)
        text += (text.empty() ? "" : "&") + key + "=" + (key.find("password") == std::string::npos ? value : "***");
    return text;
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

std::string base64(const std::string& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return text;
}

// Two banners, one at the bottom and one at the top, with portrait and landscape images, and
// an automatic account the publisher's account service makes when the device has none.
std::string defaultScenario()
{
    const std::string wide = base64(testsupport::solidPng(300, 50, 220, 80, 40));
    const std::string other = base64(testsupport::solidPng(300, 50, 40, 120, 220));
    return R"({"banners":[{"id":"1","vertical_pic":"/images/banner1.png","horizontal_pic":"/images/banner1.png",)"
           R"("up_time":1,"display_position":3},)"
           R"({"id":"2","vertical_pic":"/images/banner2.png","horizontal_pic":"/images/banner2.png",)"
           R"("up_time":1,"display_position":2}],)"
           R"("images":{"/images/banner1.png":")" +
           wide + R"(","/images/banner2.png":")" + other + R"("},)" +
           R"("routes":{"advert/user.phonelogin":{"body":{"retcode":4,"retmsg":"not registered"}},)"
           R"("advert/user.phoneregist":{"body":{"retcode":0,"retmsg":"ok",)"
           R"("data":{"uid":"2001","uname":"guest2001","ZR_SSO":"auto-sso","isnew":"true"}}}}})";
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
    std::string scenario = defaultScenario(), portFile, settingsFile;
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
            // The settings name it absolutely: the client and kitdemo read them from elsewhere.
            caFile = std::filesystem::absolute(caFile).string();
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
                            masked(r).c_str());
                if (!r.sms.empty())
                    std::printf("SMS sent: %s\n", r.sms.c_str());
            }
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kitfake: %s\n", error.what());
        return 1;
    }
    return 0;
}
