// The engine's own log lines from a main script run in the client: a line repeated within a
// frame is written once and counted, the count written when the frame ends; lines that
// differ are all written.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The same refusal 500 times in the main script's frame and 3 times on a later frame; time
// scales that each give a line of their own.
const char* const kRepeatsScript = R"lua(
local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)
local director = CCDirector:sharedDirector()
director:runWithScene(scene)

local function refuse(times) for i = 1, times do layer:addChild(layer) end end
refuse(500)
local scheduler = director:getScheduler()
for i = 1, 3 do scheduler:setTimeScale(-i) end

local frames = 0
scheduler:scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 3 then refuse(3) end
end, 0, false)
)lua";

TEST(EngineLogRepeats, ALineRepeatedWithinAFrameIsWrittenOnceAndCounted)
{
    const std::string bundle = testsupport::makeGameFolder("log-repeats", kRepeatsScript);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 6 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    const std::string line = "Node: the child already has a parent; remove it from there first\n";
    const std::string err = run.err;
    EXPECT_EQ(testsupport::countOf(err, "Engine: " + line), 2u) << err.substr(0, 4000);
    const std::string counts[] = {"Engine: 499 more times: " + line, "Engine: 2 more times: " + line};
    for (const std::string& count : counts)
        EXPECT_EQ(testsupport::countOf(err, count), 1u) << count << err.substr(0, 4000);
    // The first count ends the main script's frame, before the line comes again.
    const size_t second = err.find("Engine: " + line, err.find("Engine: " + line) + 1);
    EXPECT_LT(err.find(counts[0]), second) << err.substr(0, 4000);

    for (const char* scale : {"-1", "-2", "-3"})
        EXPECT_EQ(testsupport::countOf(err, std::string("Engine: Scheduler: time scale ") + scale + " refused"), 1u)
            << scale << err.substr(0, 4000);
}

} // namespace
