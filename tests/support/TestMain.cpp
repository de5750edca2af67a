// Entry point shared by every test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/CCLog.h"
#include "tests/support/TestSupport.h"

namespace {

// The engine counts a log line that comes again within a frame instead of writing it. Each
// test is a frame of its own, so one that expects a line finds it written even when a test
// run before it in the same process wrote the same line.
class LogFramePerTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { engine::CCLogEndFrame(); }
};

} // namespace

int main(int argc, char** argv)
{
    // Tests never need a display or a sound device, whatever the caller's environment says.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // Nor the user's own game folders: unless the caller names a root, the client's per-user
    // folders (of this process and the clients it starts) live in one of this run's own.
    std::string userRoot;
    if (!std::getenv("ENGINE_USER_ROOT")) {
        userRoot = testsupport::makeTempDir("user-root");
        setenv("ENGINE_USER_ROOT", userRoot.c_str(), 1);
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LogFramePerTest());
    const int result = RUN_ALL_TESTS();
    if (!userRoot.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(userRoot, ignored);
    }
    return result;
}
