// Runs the demo game for its tests; see DemoClient.h.
#include "tests/launch/DemoClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace demotest {

void pointKitsAt(const std::string& dir, const std::string& base)
{
    const std::string folder = dir + "/Documents/QRB/1.2.0";
    std::filesystem::create_directories(folder);
    for (const char* name : {"ChannelKit.plist", "PublisherKit.plist"}) {
        std::ifstream in(std::string(KIT_SETTINGS_DIR) + "/" + name);
        std::stringstream bundled;
        bundled << in.rdbuf();
        const std::regex host("https://[A-Za-z0-9.-]+\\.example(:[0-9]+)?/?");
        std::ofstream(folder + "/" + name) << std::regex_replace(bundled.str(), host, base + "/");
    }
}

ClientRun runClient(const std::string& dir, const std::string& env, int frames)
{
    // The account kits' services of a test run are on this machine, whatever the scene does.
    std::ifstream existing(dir + "/Documents/QRB/1.2.0/PublisherKit.plist");
    // Only a missing PublisherKit.plist triggers the closed port 9, so a folder already set up by
    // pointKitsAt keeps its fake server's address.
    if (!existing)
        pointKitsAt(dir, "http://127.0.0.1:9");
    ClientRun run;
    // Assigning through the base reference fills the inherited fields from testsupport::runClient,
    // and dir is set afterwards; the user folder goes in as ENGINE_USER_ROOT ahead of `env`.
    static_cast<testsupport::ClientRun&>(run) = testsupport::runClient(
        CLIENT_PATH, "ENGINE_USER_ROOT='" + dir + "' " + env,
        "--headless --frames " + std::to_string(frames) + " --screenshot '" + dir + "/screenshot.png'");
    run.dir = dir;
    return run;
}

ClientRun runScript(const std::string& tag, const std::string& script, int frames)
{
    const std::string dir = testsupport::makeTempDir(tag);
    const std::string scripts = dir + "/Documents/QRB/1.2.0/lua";
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts + "/main.lua") << script;
    return runClient(dir, "", frames);
}

std::string showEntryScript(const std::string& module)
{
    return "require(\"" + module + "\").show()\n";
}

void expectCleanRun(const ClientRun& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("LUA ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("shown without"), std::string::npos) << run.output;
}

bool near(const std::vector<uint8_t>& pixel, int r, int g, int b, int tolerance)
{
    // Only the first three channels are compared, so alpha is ignored; for example, (30, 30, 46)
    // against (28, 32, 48) passes at the default tolerance of 8.
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

Shot shoot(const std::string& tag, const std::string& script)
{
    // The picture starts empty, and readScreenshot fills it; the checks are EXPECTs, so the Shot
    // is returned even when the run or the read fails.
    Shot shot{runScript(tag, script, 30), {}};
    expectCleanRun(shot.run);
    EXPECT_TRUE(testsupport::readScreenshot(shot.run.screenshotPath(), &shot.picture));
    return shot;
}

} // namespace demotest
