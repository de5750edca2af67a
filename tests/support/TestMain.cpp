// Entry point shared by every test program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/CCLog.h"
#include "tests/support/TestSupport.h"

namespace {

// The engine counts a log line that comes again instead of writing it. Each test starts the
// log afresh, so one that expects a line finds it written even when a test run before it in
// the same process wrote the same line.
class LogAfreshPerTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { engine::CCLogWriteCounts(); }
};

} // namespace

int main(int argc, char** argv)
{
    // Tests never need a display or a sound device, whatever the caller's environment says.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Nor the user's own game folders: unless the caller names a root, the client's per-user
    // folders (of this process and the clients it starts) live in one of this run's own,
    // removed with the run's scratch folder.
    if (!std::getenv("ENGINE_USER_ROOT"))
        setenv("ENGINE_USER_ROOT", testsupport::makeTempDir("user-root").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LogAfreshPerTest());
    return RUN_ALL_TESTS();
}
