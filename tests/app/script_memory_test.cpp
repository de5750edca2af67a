// The memory one script call lets go of, in the client: an object only the script had goes as
// the script lets go of it, so a call that makes and lets go of a million draw nodes holds
// little more than one; what the call handed to the engine waits for the end of the frame, and
// the memory it took goes back to the system then, so that the resident size is back near
// where it was a few frames later.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Under a sanitizer the allocator is the sanitizer's: it keeps freed blocks to catch late reads
// and hands nothing back when the C library is asked to. ThreadSanitizer also keeps shadow
// memory several times the size of all the memory the client touched (the script runtime's
// few MB included), so a call's growth cannot be told from it there.
#if defined(__SANITIZE_THREAD__)
constexpr bool kPlainAllocator = false, kShadowed = true;
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false, kShadowed = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kPlainAllocator = false, kShadowed = true;
#elif __has_feature(address_sanitizer)
constexpr bool kPlainAllocator = false, kShadowed = false;
#else
constexpr bool kPlainAllocator = true, kShadowed = false;
#endif
#else
constexpr bool kPlainAllocator = true, kShadowed = false;
#endif

// After COUNT and HAND: one call on the third frame (once the first frames have taken what
// drawing takes) runs the loop; the resident size in MB before and right after it and three
// frames later goes to standard error as "memory BEFORE AFTER LATER".
const char* const kMakeAndLetGo = R"lua(
local function resident()
  collectgarbage("collect")
  local statm = io.open("/proc/self/statm")
  local _, pages = statm:read("*n", "*n")
  statm:close()
  return pages * 4096 / 1048576
end
local frames, before, after = 0, 0, 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 3 then
    before = resident()
    for i = 1, COUNT do
      local node = CCDrawNode:new()
      if HAND then node:setTag(i) end
      node:release()
    end
    after = resident()
  elseif frames == 6 then
    io.stderr:write(string.format("memory %.1f %.1f %.1f\n", before, after, resident()))
  end
end, 0, false)
CCDirector:sharedDirector():runWithScene(CCScene:create())
)lua";

TEST(ScriptMemory, WhatOneCallLetsGoOfIsFreedAndGivenBack)
{
    const struct
    {
        const char* name;
        int count;
        bool handed; // each node goes to an engine call (setTag) before the script lets it go
    } cases[] = {
        // Freed as they go. Before, the million waited for the end of the frame: 513 MB more
        // after the call, 616 MB frames later.
        {"made and let go", 1000000, false},
        // These wait for the end of the frame (about 170 MB), then go back to the system.
        {"made, handed to the engine and let go", 300000, true},
    };
    for (const auto& c : cases) {
        const std::string bundle =
            testsupport::makeGameFolder("script-memory", "local COUNT, HAND = " + std::to_string(c.count) + ", " +
                                                             (c.handed ? "true" : "false") + "\n" + kMakeAndLetGo);
        // Freed blocks go back at once under AddressSanitizer too, so that they count as freed.
        const testsupport::ClientRun run = testsupport::runClient(
            CLIENT_PATH, "ASAN_OPTIONS=\"$ASAN_OPTIONS:quarantine_size_mb=0:thread_local_quarantine_size_kb=0\"",
            "--headless --frames 8 --resources '" + bundle + "'");
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output.substr(0, 4000);
        double before = 0, after = 0, later = 0;
        const size_t at = run.err.find("memory ");
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.output.substr(0, 4000);
        ASSERT_EQ(3, std::sscanf(run.err.c_str() + at, "memory %lf %lf %lf", &before, &after, &later)) << run.err;
        if (!c.handed && !kShadowed) {
            EXPECT_LT(after - before, 24)
                << c.name << ": resident MB before the call " << before << ", after " << after;
        }
        // What stays is the script runtime's own memory (about 5 MB after a million).
        if (kPlainAllocator) {
            EXPECT_LT(later - before, 12)
                << c.name << ": resident MB before the call " << before << ", three frames later " << later;
        }
    }
}

} // namespace
