// The engine log's prefix, length limit, streams and repeats within a frame, and the script log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCLog.h"
#include "tests/support/TestSupport.h"

using namespace engine;

TEST(Log, MessageIsPrefixedAndEndsWithANewline)
{
    testing::internal::CaptureStdout();
    CCLogMessage("x=%d %s", 5, "%s");
    fflush(stdout);
    EXPECT_EQ("Engine: x=5 %s\n", testing::internal::GetCapturedStdout());
}

TEST(Log, ErrorsGoToStandardErrorAlone)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CCLogError("cannot read '%s'", "a.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Engine: cannot read 'a.png'\n");
}

TEST(Log, LongMessagesAreCutAt16383Characters)
{
    std::string big(20000, 'm');
    testing::internal::CaptureStdout();
    CCLogMessage("%s", big.c_str());
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Engine: " + std::string(16383, 'm') + "\n", out);
}

TEST(Log, ScriptLogWritesTheTextAsItStands)
{
    testing::internal::CaptureStdout();
    CCLuaLog("100% %d");
    fflush(stdout);
    EXPECT_EQ("100% %d\n", testing::internal::GetCapturedStdout());
}

// Lines from several threads in one frame: each distinct line written once, per stream, and
// the repeats counted when the frame ends; the next frame writes a line again.
TEST(Log, ALineRepeatedWithinAFrameIsWrittenOnceAndCountedWhenTheFrameEnds)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) {
                CCLogError("refused %s", "again");
                CCLogMessage("made");
            }
            CCLogError("thread %d", t);
        });
    for (std::thread& thread : threads)
        thread.join();
    CCLogEndFrame();
    CCLogError("refused again");
    CCLogError("refused again");
    CCLogEndFrame();
    CCLogEndFrame(); // nothing left to count
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "Engine: made\nEngine: 999 more times: made\n");
    EXPECT_EQ(testsupport::countOf(err, "Engine: refused again\n"), 2u) << err;
    EXPECT_EQ(testsupport::countOf(err, "Engine: 999 more times: refused again\n"), 1u) << err;
    EXPECT_EQ(testsupport::countOf(err, "Engine: 1 more time: refused again\n"), 1u) << err;
    for (const char* line : {"Engine: thread 0\n", "Engine: thread 1\n", "Engine: thread 2\n", "Engine: thread 3\n"})
        EXPECT_EQ(testsupport::countOf(err, line), 1u) << line << err;
    EXPECT_EQ(testsupport::countOf(err, "\n"), 8u) << err;
    EXPECT_LT(err.find("999 more times"), err.rfind("Engine: refused again\n")) << err;
}

// The counts of the last frame are written as the process exits.
TEST(Log, TheRepeatsOfTheLastFrameAreCountedAtExit)
{
    EXPECT_EXIT(
        {
            CCLogError("last %s", "words");
            CCLogError("last words");
            CCLogError("last words");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "Engine: last words\nEngine: 2 more times: last words\n");
}
