// The TCP client as the game leaves it when the process ends: refusals of its full send
// queue still waiting to be counted, and its threads blocked on a connection whose server
// reads nothing. Every refusal reaches the log, and no thread of the client outlives the exit.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/game/GameServerPeer.h"
#include "tests/game/RefusalLines.h"
#include "tests/support/ClientProcess.h"

namespace {

// PORT is replaced by the server's. Between the phases the script writes a marker line, and
// after each the number of messages refused.
const char* const kFloodThenExit = R"lua(
local tcp = TcpManager:GetInstance()
-- Sends until `wanted` messages were refused (at most `tries` sends); the number refused.
local function flood(body, wanted, tries)
  local refused = 0
  for i = 1, tries do
    if tcp:addMsg(1, i, body, #body) == -1 then
      refused = refused + 1
      if refused == wanted then break end
    end
  end
  return refused
end

-- Not connected: the queue only fills. The close counts what it refused.
io.stderr:write("refused before the close: ", flood("", 500, 10000), "\n")
tcp:closeConnect()
io.stderr:write("-- closed\n")

-- Connected to a server that never reads: the socket's buffers and then the queue fill, and
-- the send thread blocks in its send.
assert(tcp:CreatConnect() == 0)
tcp:Connect("127.0.0.1", PORT)
local deadline = os.time() + 20
while tcp:getConnectState() == ConnectState_Connecting and os.time() < deadline do end
check("connected", tcp:isContented(), "state", tcp:getConnectState())
io.stderr:write("refused before the exit: ", flood(string.rep("x", 20480), 500, 20000), "\n")
)lua";

const std::regex kThreadsAtExit(R"(threads at exit: (\d+) \(([^)]*)\))");

// Runs the game with the exit probe preloaded (after what the environment preloads already);
// the run and the probe's thread count, -1 when it wrote none.
testsupport::ClientRun runProbed(const std::string& tag, const std::string& mainScript, int* threadsAtExit)
{
    const std::string folder = testsupport::makeGameFolder(tag, mainScript);
    testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, std::string("LD_PRELOAD=\"") + EXIT_THREADS_PROBE + " $LD_PRELOAD\"",
                               "--headless --frames 3 --resources '" + folder + "'");
    std::smatch match;
    *threadsAtExit = std::regex_search(run.err, match, kThreadsAtExit) ? std::stoi(match[1].str()) : -1;
    return run;
}

TEST(NetworkExit, EveryRefusalIsCountedAndNoClientThreadOutlivesTheExit)
{
    testsupport::GameServerPeer server; // listening; the system completes the connection unaccepted
    std::string script = std::string(testsupport::kScriptCheck) + kFloodThenExit;
    script.replace(script.find("PORT"), 4, std::to_string(server.port()));
    int threads = -1;
    const testsupport::ClientRun run = runProbed("network_exit", script, &threads);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"connected"});
    ASSERT_NE(threads, -1) << "the probe wrote no line:\n" << run.err;

    const size_t closed = run.err.find("-- closed\n");
    ASSERT_NE(closed, std::string::npos) << run.err;
    struct Phase
    {
        const char* name;
        std::string log;
    };
    const Phase phases[] = {{"close", run.err.substr(0, closed)}, {"exit", run.err.substr(closed)}};
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        const auto logged = testsupport::loggedRefusals(phase.log);
        EXPECT_NE(phase.log.find(std::string("refused before the ") + phase.name + ": 500\n"), std::string::npos)
            << phase.log;
        EXPECT_EQ(logged.count, 500u) << phase.log;
        EXPECT_EQ(logged.misnumbered, "") << phase.log;
    }

    // The same client with a game that never touches the network ends with as many threads.
    int baseline = -1;
    const testsupport::ClientRun idle = runProbed("network_exit_idle", "", &baseline);
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    ASSERT_GE(baseline, 1) << idle.err;
    EXPECT_EQ(threads, baseline) << "with the network:\n"
                                 << run.err.substr(run.err.rfind("threads at exit")) << "\nwithout:\n"
                                 << idle.err.substr(idle.err.rfind("threads at exit"));
}

} // namespace
