// The engine log's prefix, length limit, streams and repeated lines, and the script log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCLog.h"
#include "host/Clock.h"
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

// A clock the test moves by hand, so that "a second later" never depends on the machine's load.
class LogRepeats : public ::testing::Test
{
  protected:
    void SetUp() override { host::Clock::useManual(0); }
    void TearDown() override
    {
        CCLogWriteCounts();
        host::Clock::useRealTime();
    }
};

// The same text from several threads on both streams: each stream writes it once and counts
// its repeats apart. A count is written once a second has passed since the line (at a frame's
// end, or when the line comes again), never more often, and the frames between write nothing.
TEST_F(LogRepeats, ALineIsWrittenOnceAndItsRepeatsCountedAtMostOnceASecond)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) {
                CCLogError("refused %s", "again");
                CCLogMessage("refused again");
            }
            CCLogError("thread %d", t);
        });
    for (std::thread& thread : threads)
        thread.join();
    CCLogEndFrame();
    host::Clock::advanceMicros(500000);
    CCLogError("refused again");
    CCLogEndFrame(); // half a second: no count yet
    host::Clock::advanceMicros(500000);
    CCLogEndFrame(); // a second after the line: both counts are due
    CCLogError("refused again");
    CCLogEndFrame();
    host::Clock::advanceMicros(999999);
    CCLogEndFrame();
    CCLogError("refused again"); // a second after the last count: written as it comes
    CCLogWriteCounts();          // nothing left open
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(out, "Engine: refused again\nEngine: 999 more times: refused again\n");
    const std::string lines[] = {"Engine: refused again\n", "Engine: 1000 more times: refused again\n",
                                 "Engine: 2 more times: refused again\n"};
    size_t at = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(testsupport::countOf(err, line), 1u) << line << err;
        EXPECT_LE(at, err.find(line)) << line << err;
        at = err.find(line);
    }
    for (const char* line : {"Engine: thread 0\n", "Engine: thread 1\n", "Engine: thread 2\n", "Engine: thread 3\n"})
        EXPECT_EQ(testsupport::countOf(err, line), 1u) << line << err;
    EXPECT_EQ(testsupport::countOf(err, "\n"), 7u) << err;
}

// Lines that carry changing values keep the table bounded: when it is full the counts it holds
// are written and it starts again, so a line seen before is written in full once more.
TEST_F(LogRepeats, ATableFullOfChangingLinesStartsAgainAfterWritingItsCounts)
{
    testing::internal::CaptureStderr();
    CCLogError("value %d", 0);
    CCLogError("value %d", 0);
    for (int value = 1; value <= 256; ++value)
        CCLogError("value %d", value);
    CCLogError("value %d", 0);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(testsupport::countOf(err, "Engine: value 0\n"), 2u) << err.substr(0, 400);
    const size_t count = err.find("Engine: 1 more time: value 0\n");
    ASSERT_NE(count, std::string::npos) << err.substr(0, 400);
    EXPECT_LT(err.find("Engine: value 255\n"), count);
    EXPECT_LT(count, err.find("Engine: value 256\n"));
    EXPECT_EQ(testsupport::countOf(err, "\n"), 259u);
}

// The counts still open are written as the process exits: repeats over several frames, none a
// second after the line, come out as one count.
TEST(Log, TheOpenCountsAreWrittenAtExit)
{
    EXPECT_EXIT(
        {
            host::Clock::useManual(0);
            for (int frame = 0; frame < 3; ++frame) {
                CCLogError("last %s", "words");
                host::Clock::advanceSeconds(0.025);
                CCLogEndFrame();
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^Engine: last words\nEngine: 2 more times: last words\n$");
}
