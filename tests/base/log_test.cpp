// The engine log's prefix, length limit and streams, and the script log.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCLog.h"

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
