// A bound method called wrongly and caught by pcall raises once: finding whether '.' was
// written for ':' asks the method's checks and raises nothing more, so its mistakes allocate
// what a global function's mistake does (the raised failure, one C++ exception), whether or
// not the message says '.' was likely used.
#include <gtest/gtest.h>

#include <string>

#include "tests/frames/AllocationCounter.h"
#include "tests/support/LuaTestSupport.h"

namespace {

constexpr int kCalls = 100;

class FailedCallAllocationTest : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(run("node = CCNode:create(); child = CCNode:create()"), "");
    }

    // The allocations of kCalls calls of pcall(call), `call` a Lua expression list "f, a, b"
    // that must fail; the call is made once before counting.
    framealloc::AllocationCount allocationsOf(const std::string& call)
    {
        EXPECT_EQ(run("function repeatCall(times) for i = 1, times do assert(not pcall(" + call + ")) end end"), "");
        EXPECT_EQ(run("repeatCall(1)"), "");
        framealloc::startCounting();
        const std::string error = run("repeatCall(" + std::to_string(kCalls) + ")");
        const framealloc::AllocationCount count = framealloc::stopCounting();
        EXPECT_EQ(error, "") << call;
        return count;
    }
};

TEST_F(FailedCallAllocationTest, AMethodsMistakeAllocatesWhatAFunctionsDoes)
{
    if (!framealloc::canCount())
        GTEST_SKIP() << "a sanitizer's runtime owns the allocator in this build";
    const framealloc::AllocationCount function = allocationsOf("ccpAdd, 1");
    EXPECT_GE(function.engine, static_cast<size_t>(kCalls)) << "the failures were not counted";
    const char* const mistakes[] = {
        "node.setTag, node, 'up'",           // a plain wrong type
        "node.setPosition, node, 'left', 2", // the same, to a function of several forms
        "node.setTag, 'up'",                 // '.' for ':' that does not fit either way
        "node.setPosition, 1, 2",            // '.' for ':', said so
        "node.addChild, child",              // the same, after an object of the class
    };
    for (const char* mistake : mistakes) {
        const framealloc::AllocationCount method = allocationsOf(mistake);
        EXPECT_EQ(method.engine, function.engine) << mistake << "\n" << method.sites;
    }
}

} // namespace
