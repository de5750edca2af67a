// A test program's run of the client, for tests/scripts/leaves_nothing.sh to stop while the
// client runs. The game says on this program's standard output that it runs (the line the
// script waits for) and then waits until its writable folder has been removed, the way the
// scratch folder's watcher removes it once this program has ended, to write into it again.
// Anything left in the temporary folder afterwards was left by a client outliving its run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The output line stays open until the client ends, so the script judges what is left only
// after the client is gone. The wait is bounded, for a run nobody stops.
const char kGame[] = R"(
local function writable() return CCFileUtils:sharedFileUtils():getWritablePath() .. "mark" end
local mark = writable()
io.open(mark, "w"):close()
running = io.open(os.getenv("RUN_LINE"), "w")
running:write("the client runs\n")
running:flush()
local deadline = os.time() + 60
while os.time() < deadline do
    local still = io.open(mark, "r")
    if not still then
        io.open(writable(), "w"):close()
        break
    end
    still:close()
end
)";

} // namespace

int main()
{
    setenv("ENGINE_USER_ROOT", testsupport::makeTempDir("user-root").c_str(), 1);
    const std::string game = testsupport::makeGameFolder("game", kGame);
    const std::string ownOutput = "/proc/" + std::to_string(getpid()) + "/fd/1";
    const testsupport::ClientRun run = testsupport::runClient(CLIENT_PATH, "RUN_LINE=" + ownOutput,
                                                              "--headless --frames 1 --resources '" + game + "'");
    std::fputs(run.output.c_str(), stderr);
    return run.exitCode;
}
