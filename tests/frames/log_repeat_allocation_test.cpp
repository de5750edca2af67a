// A log line that a script call repeats, as a refusal in a function scheduled on every frame
// is: its place in the scripts is found on every repeat, so that the same text from two script
// lines is counted apart, and finding it allocates nothing. A repeat allocates what it does
// with no place finder installed.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "host/Clock.h"
#include "scripting/lua/LuaLogPlace.h"
#include "tests/frames/AllocationCounter.h"
#include "tests/support/LuaTestSupport.h"

namespace {

constexpr int kRepeats = 1000;
const std::string kRefusal = "Node: runAction needs an action";

class LogRepeatAllocationTest : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        host::Clock::useManual(0); // no count falls due while counting
        // Two script lines of a file chunk, named by its path as the client names its main script.
        const std::string code = "local node = CCNode:create()\nfunction refuse(times)\n  for i = 1, times do\n"
                                 "    node:runAction(nil)\n    node:runAction(nil)\n  end\nend\n";
        const std::string chunk = "@" + engine::CCFileUtils::getBundleRoot() + "/lua/main.lua";
        ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), chunk.c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    }
    void TearDown() override
    {
        engine::installLogPlaceFinder(L);
        engine::CCLogWriteCounts();
        host::Clock::useRealTime();
        EngineTest::TearDown();
    }

    // The allocations of kRepeats calls of refuse, after a call that writes its lines; what
    // was written, counts included, in `err`.
    framealloc::AllocationCount allocationsOfRepeats(std::string* err)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run("refuse(1)"), "");
        framealloc::startCounting();
        const std::string error = run("refuse(" + std::to_string(kRepeats) + ")");
        const framealloc::AllocationCount count = framealloc::stopCounting();
        EXPECT_EQ(error, "");
        engine::CCLogWriteCounts();
        *err = testing::internal::GetCapturedStderr();
        return count;
    }
};

TEST_F(LogRepeatAllocationTest, APlacedRepeatAllocatesWhatAnUnplacedOneDoes)
{
    if (!framealloc::canCount())
        GTEST_SKIP() << "a sanitizer's runtime owns the allocator in this build";
    std::string placedErr;
    const framealloc::AllocationCount placed = allocationsOfRepeats(&placedErr);
    engine::removeLogPlaceFinder();
    std::string unplacedErr;
    const framealloc::AllocationCount unplaced = allocationsOfRepeats(&unplacedErr);
    EXPECT_EQ(placed.engine, unplaced.engine) << placed.sites;

    const std::string more = " more times: " + kRefusal;
    EXPECT_EQ(placedErr, "Engine: " + kRefusal + " (at lua/main.lua:4)\nEngine: " + kRefusal +
                             " (at lua/main.lua:5)\nEngine: " + std::to_string(kRepeats) + more +
                             " (at lua/main.lua:4)\nEngine: " + std::to_string(kRepeats) + more +
                             " (at lua/main.lua:5)\n");
    EXPECT_EQ(unplacedErr, "Engine: " + kRefusal + "\nEngine: " + std::to_string(2 * kRepeats + 1) + more + "\n");
}

} // namespace
