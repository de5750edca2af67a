// Each game run by the client keeps its own user folders: with one home and no
// ENGINE_USER_ROOT, one game's settings and writable files are not another's, and a game
// without a bundle identifier gets a folder of its own that stays the same across runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Reports what the game finds in its folders, then, with WRITE_AS set, stores a setting and
// writes a file into its writable folder.
const char kProbeScript[] = R"(
local store = CCUserDefault:sharedUserDefault()
local folder = CCFileUtils:sharedFileUtils():getWritablePath()
local mark = io.open(folder .. "mark.txt", "r")
CCLuaLog("probe: writable=" .. folder)
local stored = store:getStringForKey("owner")
CCLuaLog("probe: setting=" .. (stored ~= "" and stored or "none") .. " file=" .. (mark and mark:read("*a") or "none"))
local writer = os.getenv("WRITE_AS")
if writer then
    store:setStringForKey("owner", writer)
    store:flush()
    local out = io.open(folder .. "mark.txt", "w")
    out:write(writer)
    out:close()
end
)";

class ClientUserFolders : public ::testing::Test
{
  protected:
    void SetUp() override { m_dir = testsupport::makeTempDir("user-folders"); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A game folder running the probe; an empty identifier leaves AppInfo.plist without one.
    std::string makeGame(const std::string& relative, const std::string& identifier)
    {
        const std::string game = m_dir + "/" + relative;
        std::filesystem::create_directories(game + "/lua");
        std::ofstream(game + "/lua/main.lua") << kProbeScript;
        std::ofstream info(game + "/AppInfo.plist");
        info << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        if (!identifier.empty())
            info << "<key>bundleIdentifier</key><string>" << identifier << "</string>\n";
        info << "<key>bundleDisplayName</key><string>probe</string>\n</dict>\n</plist>\n";
        return game;
    }

    struct Probe
    {
        std::string writable, seen, output;
    };

    // Runs the client on the game with the one home of the test.
    Probe run(const std::string& game, const std::string& writeAs = "")
    {
        // An empty ENGINE_USER_ROOT counts as none.
        const std::string env = "ENGINE_USER_ROOT= HOME='" + m_dir + "/home' XDG_DATA_HOME='" + m_dir +
                                "/data' XDG_CONFIG_HOME='" + m_dir + "/config' XDG_CACHE_HOME='" + m_dir +
                                "/cache' XDG_STATE_HOME='" + m_dir + "/state'" +
                                (writeAs.empty() ? "" : " WRITE_AS=" + writeAs);
        const testsupport::ClientRun client =
            testsupport::runClient(CLIENT_PATH, env, "--headless --frames 2 --resources '" + game + "'");
        EXPECT_EQ(client.exitCode, 0) << client.output;
        return Probe{lineValue(client.output, "probe: writable="), lineValue(client.output, "probe: setting="),
                     client.output};
    }

    std::string gameFolder(const std::string& key) const { return m_dir + "/data/game-client/" + key + "/"; }

    std::string m_dir;

  private:
    static std::string lineValue(const std::string& output, const std::string& prefix)
    {
        const size_t at = output.find(prefix);
        if (at == std::string::npos)
            return "(no line " + prefix + ")";
        const size_t start = at + prefix.size();
        return output.substr(start, output.find('\n', start) - start);
    }
};

bool exists(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0;
}

TEST_F(ClientUserFolders, GamesWithDifferentIdentifiersSeeNothingOfEachOther)
{
    const std::string alpha = makeGame("alpha", "com.example.alpha");
    const std::string beta = makeGame("beta", "com.example.beta");

    Probe first = run(alpha, "alpha");
    EXPECT_EQ(first.writable, gameFolder("com.example.alpha")) << first.output;
    EXPECT_EQ(first.seen, "none file=none") << first.output;
    EXPECT_TRUE(exists(m_dir + "/config/game-client/com.example.alpha/settings.plist"));

    Probe other = run(beta);
    EXPECT_EQ(other.writable, gameFolder("com.example.beta")) << other.output;
    EXPECT_EQ(other.seen, "none file=none") << other.output;

    Probe again = run(alpha);
    EXPECT_EQ(again.seen, "alpha file=alpha") << again.output;
}

TEST_F(ClientUserFolders, AGameWithoutAUsableIdentifierHasAFolderOfItsOwnStableAcrossRuns)
{
    const std::string nameless = makeGame("one/nameless game", "");
    const std::string twin = makeGame("two/nameless game", ""); // same base name, other folder
    // Outside text that must not choose the folder: it would climb out of game-client.
    const std::string climbing = makeGame("climbing", "../../escaped");

    Probe first = run(nameless, "nameless");
    const std::string prefix = m_dir + "/data/game-client/nameless_game-";
    EXPECT_EQ(first.writable.compare(0, prefix.size(), prefix), 0) << first.writable;
    EXPECT_EQ(first.writable.find('/', prefix.size()), first.writable.size() - 1) << first.writable;
    EXPECT_EQ(first.seen, "none file=none") << first.output;

    Probe second = run(nameless);
    EXPECT_EQ(second.writable, first.writable);
    EXPECT_EQ(second.seen, "nameless file=nameless") << second.output;

    Probe sibling = run(twin);
    EXPECT_NE(sibling.writable, first.writable);
    EXPECT_EQ(sibling.seen, "none file=none") << sibling.output;

    Probe refused = run(climbing, "climbing");
    const std::string climbingPrefix = m_dir + "/data/game-client/climbing-";
    EXPECT_EQ(refused.writable.compare(0, climbingPrefix.size(), climbingPrefix), 0) << refused.writable;
    EXPECT_FALSE(exists(m_dir + "/escaped")) << refused.output;
}

} // namespace
