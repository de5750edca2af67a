// Scripts that reach back into themselves through the engine, run from a main script in the
// client: a table whose count handler reloads the table, an observer that posts its own
// notification twice until Lua's stack overflows, and library functions that call scripts
// back (string.gsub, coroutines) nested until the C stack would run out. The first two used
// to nest without end and hang the client, the last to crash it; each now ends at once,
// reported once, and the client keeps drawing. Call counters,
// not clocks, show that the calls are bounded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each check prints "ok NAME" (or "bad NAME ...") to the output. A blue table of six cells of
// 50 points fills 300 x 300 points at (100, 100) on a red layer. The bounds on `asked` and
// `calls` only end the nesting of an engine that lets it start.
const char* const kReentryScript = R"lua(
local scene = CCScene:create()
local layer = CCLayerColor:create(ccc4(255, 0, 0, 255))
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)

local asked = 0
local tv = CCTableView:create(CCSizeMake(300, 300))
tv:setPosition(ccp(100, 100))
tv:registerScriptHandler(function(t) asked = asked + 1 if asked < 1000 then t:reloadData() end return 6 end, 8)
tv:registerScriptHandler(function() return 50, 300 end, 6)
tv:registerScriptHandler(function(t)
  local cell = t:dequeueCell()
  if not cell then
    cell = CCTableViewCell:new()
    local fill = CCLayerColor:create(ccc4(0, 0, 255, 255), 300, 50)
    cell:addChild(fill)
  end
  return cell
end, 7)
layer:addChild(tv)
tv:reloadData()
check("reload", asked == 1 and tv:getContainer():getChildrenCount() == 6, asked, tv:getContainer():getChildrenCount())

-- Library functions that call back into scripts nest through the C stack, which Lua's stack
-- bound does not see: each chain ends in a "stack overflow" error the script can catch.
local levels = 0
local nesting = {
  gsub = function(again) string.gsub("a", "a", again) end,
  wrap = function(again) coroutine.wrap(again)() end,
  resume = function(again) local ok, e = coroutine.resume(coroutine.create(again)) if not ok then error(e, 0) end end,
}
for name, nest in pairs(nesting) do
  levels = 0
  local function again() levels = levels + 1 nest(again) end
  local ok, e = pcall(again)
  check(name, not ok and tostring(e):find("stack overflow") and levels > 100 and levels < 1000, levels, tostring(e))
end

local reports = 0
function __G__TRACKBACK__() reports = reports + 1 end
local center = CCNotificationCenter:sharedNotificationCenter()
local calls, depth, deepest = 0, 0, 0
center:registerScriptObserver(layer, function()
  calls = calls + 1
  if calls > 100000 then return end
  depth = depth + 1
  deepest = math.max(deepest, depth)
  center:postNotification("again")
  center:postNotification("again")
  depth = depth - 1
end, "again")

local frames = 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  -- From a frame's call, not the main script's: every nested call fails until the outermost
  -- one returns, and that is this tick.
  if frames == 2 then
    center:postNotification("again")
    center:unregisterScriptObserver(layer, "again")
    check("overflow", deepest > 100 and calls <= deepest + 1 and reports == 1, calls, deepest, reports)
  elseif frames == 4 then
    check("drawing", true)
  end
end, 0, false)
)lua";

TEST(ScriptReentry, ReloadsFromOwnHandlersAndOverflowsEndAndTheClientKeepsDrawing)
{
    const std::string bundle = testsupport::makeGameFolder("reentry", std::string(testsupport::kScriptCheck) + kReentryScript);
    const std::string shot = testsupport::makeTempDir("reentry-shot") + "/shot.png";
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH, "", "--headless --frames 6 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    testsupport::expectChecksPassed(run, {"reload", "gsub", "wrap", "resume", "overflow", "drawing"});
    EXPECT_EQ(testsupport::countOf(run.output, "TableView: reloadData refused"), 1u);

    // The table shows its cells over the layer; the screenshot's origin is at the top left.
    testsupport::Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    const std::vector<uint8_t> blue = {0, 0, 255, 255};
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    for (const int y : {110, 250, 390})
        EXPECT_EQ(png.pixel(250, png.height - y), blue) << y;
    EXPECT_EQ(png.pixel(50, png.height - 250), red);
}

// A main script whose observer overflows the script stack and that runs on: until it returns,
// every call into scripts (observers, a table's data calls) is refused, each refusal on
// standard error, the first written and the rest counted, so five hundred refusals stay a few
// lines. Once the main script has returned, calls run again.
const char* const kOverflowInMain = R"lua(
local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)
CCDirector:sharedDirector():runWithScene(scene)

local center = CCNotificationCenter:sharedNotificationCenter()
center:registerScriptObserver(layer, function() center:postNotification("deep") end, "deep")
center:postNotification("deep")
center:unregisterScriptObserver(layer, "deep")

local heard, asked = 0, 0
center:registerScriptObserver(layer, function() heard = heard + 1 end, "later")
for i = 1, 500 do center:postNotification("later") end
local tv = CCTableView:create(CCSizeMake(100, 100))
tv:registerScriptHandler(function() asked = asked + 1 return 3 end, 8)
tv:registerScriptHandler(function() return 20, 100 end, 6)
tv:registerScriptHandler(function() return CCTableViewCell:new() end, 7)
layer:addChild(tv)
tv:reloadData()
check("refused in main", heard == 0 and asked == 0, heard, asked)

local after = false
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  if after then return end
  after = true
  center:postNotification("later")
  tv:reloadData()
  check("after main", heard == 1 and asked >= 1, heard, asked)
end, 0, false)
)lua";

TEST(ScriptReentry, CallsRefusedAfterAnOverflowInTheMainScriptAreReportedAndCounted)
{
    const std::string bundle =
        testsupport::makeGameFolder("overflow-main", std::string(testsupport::kScriptCheck) + kOverflowInMain);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 4 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    testsupport::expectChecksPassed(run, {"refused in main", "after main"});
    const std::string refused = "call into scripts refused: the script stack overflowed";
    EXPECT_EQ(testsupport::countOf(run.err, "[LUA ERROR] " + refused), 1u) << run.err.substr(0, 4000);
    // The rest are counted: 500 observer calls and the table's data call, less the one
    // written, in one line or a few.
    size_t counted = 0;
    size_t lines = 0;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
        const size_t more = line.find(" more time");
        if (line.find(refused) == std::string::npos || more == std::string::npos)
            continue;
        const size_t start = line.find("[LUA ERROR] ") + std::string("[LUA ERROR] ").size();
        counted += std::stoul(line.substr(start, more - start));
        ++lines;
    }
    EXPECT_GE(counted, 500u) << run.err.substr(0, 4000);
    EXPECT_LE(lines, 3u) << run.err.substr(0, 4000);
}

} // namespace
