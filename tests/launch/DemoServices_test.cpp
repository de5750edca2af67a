// The demo's local services started and stopped as ./run.sh does (on ports the system
// chooses): the title shows the game server connected, the updater scene downloads and shows
// the update, and stopping ends the services and takes the kit settings back out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/launch/DemoClient.h"
#include "tests/support/TestSupport.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the services script with `userEnv` naming the user folders (environment assignments)
// and its log in <root>/services.log.
int runServices(const std::string& root, const std::string& userEnv, const std::string& command,
                const std::string& state)
{
    const std::string line = userEnv + " DEMO_GAME_PORT=0 DEMO_HTTP_PORT=0 BUILD_DIR='" + BUILD_DIR + "' '" +
                             SERVICES_SCRIPT + "' " + command + " '" + state + "' >> '" + root + "/services.log' 2>&1";
    return std::system(line.c_str());
}

int runServices(const std::string& root, const std::string& command, const std::string& state)
{
    return runServices(root, "ENGINE_USER_ROOT='" + root + "'", command, state);
}

// The value of NAME=value in the services' environment file.
std::string envValue(const std::string& env, const std::string& name)
{
    const size_t at = env.find(name + "=");
    if (at == std::string::npos)
        return "";
    const size_t start = at + name.size() + 1;
    return env.substr(start, env.find('\n', start) - start);
}

// Stops the services however the test ends.
struct StopAtEnd
{
    std::string root, state, userEnv = "ENGINE_USER_ROOT='" + root + "'";
    ~StopAtEnd() { runServices(root, userEnv, "stop", state); }
};

// Shows the updater scene; the run is long enough for the loopback download to end.
const char kUpdaterScript[] = "require('lua.demo.updater').show()\n";

TEST(DemoServices, StartedAsRunShDoesTheTitleIsConnectedAndTheUpdateIsShown)
{
    const std::string root = testsupport::makeTempDir("demo-services");
    const std::string state = root + "/state";
    const std::string folder = root + "/Documents/QRB/1.2.0";
    StopAtEnd stopAtEnd{root, state};
    ASSERT_EQ(runServices(root, "start", state), 0) << readFile(root + "/services.log");
    const std::string env = readFile(state + "/env");
    const std::string server = envValue(env, "DEMO_SERVER");
    const std::string updates = envValue(env, "DEMO_UPDATE_SERVER");
    ASSERT_NE(server, "") << env;
    ASSERT_NE(updates, "") << env;
    EXPECT_NE(readFile(folder + "/ChannelKit.plist").find("http://127.0.0.1:"), std::string::npos);
    EXPECT_NE(readFile(folder + "/PublisherKit.plist").find("http://127.0.0.1:"), std::string::npos);
    const std::string clientEnv = "DEMO_SERVER=" + server + " DEMO_UPDATE_SERVER=" + updates;

    const demotest::ClientRun title = demotest::runClient(root, clientEnv, 60);
    demotest::expectCleanRun(title);
    EXPECT_NE(title.output.find("demo: Server " + server + ": connected"), std::string::npos) << title.output;
    EXPECT_EQ(title.output.find("unreachable"), std::string::npos) << title.output;

    mkdir((folder + "/lua").c_str(), 0755);
    std::ofstream(folder + "/lua/main.lua") << kUpdaterScript;
    const demotest::ClientRun update = demotest::runClient(root, clientEnv, 400);
    demotest::expectCleanRun(update);
    EXPECT_NE(update.output.find("demo: version check offered: Version 1.3.0 offered"), std::string::npos)
        << update.output;
    EXPECT_NE(readFile(folder + "/demo-update/update/notes.txt").find("Version 1.3.0"), std::string::npos);
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(update.screenshotPath(), &picture));
    // The update's banner, left of its note, a third of the way up.
    const std::vector<uint8_t> banner = picture.pixel(picture.width / 2 - 160, picture.height - 1 - 380);
    EXPECT_TRUE(demotest::near(banner, 60, 170, 160))
        << int(banner[0]) << "," << int(banner[1]) << "," << int(banner[2]) << "\n"
        << update.output;

    const std::string servicesPid = readFile(state + "/demoservices.pid");
    const std::string kitfakePid = readFile(state + "/kitfake.pid");
    ASSERT_EQ(runServices(root, "stop", state), 0) << readFile(root + "/services.log");
    for (const std::string& pid : {servicesPid, kitfakePid})
        EXPECT_NE(kill(std::atoi(pid.c_str()), 0), 0) << "process " << pid << " still runs";
    EXPECT_FALSE(std::ifstream(folder + "/ChannelKit.plist").good());
    EXPECT_FALSE(std::ifstream(folder + "/PublisherKit.plist").good());
}

// Without ENGINE_USER_ROOT the kits' settings go into the demo's own update folder, keyed by
// its bundle identifier, and the client on the demo searches that very folder first.
TEST(DemoServices, WithoutAUserRootTheSettingsGoWhereTheClientLooks)
{
    const std::string root = testsupport::makeTempDir("demo-services-xdg");
    const std::string state = root + "/state";
    // An empty ENGINE_USER_ROOT counts as none, for the script and the client alike.
    const std::string userEnv = "ENGINE_USER_ROOT= HOME='" + root + "/home' XDG_DATA_HOME='" + root +
                                "/data' XDG_CONFIG_HOME='" + root + "/config' XDG_CACHE_HOME='" + root +
                                "/cache' XDG_STATE_HOME='" + root + "/state-home'";
    const std::string folder = root + "/data/game-client/com.starexpedition.client/QRB/1.2.0";
    StopAtEnd stopAtEnd{root, state, userEnv};
    ASSERT_EQ(runServices(root, userEnv, "start", state), 0) << readFile(root + "/services.log");
    EXPECT_EQ(readFile(state + "/update-folder"), folder + "\n");
    EXPECT_NE(readFile(folder + "/ChannelKit.plist").find("http://127.0.0.1:"), std::string::npos);

    mkdir((folder + "/lua").c_str(), 0755);
    std::ofstream(folder + "/lua/main.lua")
        << "CCLuaLog('probe: kit settings ' .. "
           "CCFileUtils:sharedFileUtils():fullPathForFilename('ChannelKit.plist'))\n";
    const testsupport::ClientRun run = testsupport::runClient(CLIENT_PATH, userEnv, "--headless --frames 2");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("probe: kit settings " + folder + "/ChannelKit.plist"), std::string::npos) << run.output;
}

} // namespace
