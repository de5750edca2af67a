// The demo's showcase: "More" on the title opens it, and every entry it lists opens its
// scene and comes back through that scene's Back item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Taps More, then for each entry: taps it, reports the scene it opened, taps its Back.
const char kShowcaseWalker[] = R"(
local title = require("lua.demo.title_scene")
local showcase = require("lua.demo.showcase")
local director = CCDirector:sharedDirector()
local scene = title.create()
director:runWithScene(scene)
local function tap(parent, menuTag, itemTag)
    tolua.cast(parent:getChildByTag(menuTag):getChildByTag(itemTag), "CCMenuItem"):activate()
end
tap(scene, title.TAG.menu, title.TAG.more)
local scheduler = director:getScheduler()
local step, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function()
    local running = director:getRunningScene()
    -- A scene that comes in through a transition has neither menu until the transition ends.
    if not running:getChildByTag(showcase.TAG.menu) and not running:getChildByTag(showcase.TAG.entries) then
        return
    end
    step = step + 1
    local index = math.floor((step + 1) / 2)
    if step == 1 then
        CCLuaLog("check: showcase shown " .. tostring(running ~= scene) .. " entries " .. #showcase.entries)
    end
    if index > #showcase.entries then
        CCLuaLog("check: walk done")
        scheduler:unscheduleScriptEntry(entry)
    elseif step % 2 == 1 then
        tap(running, showcase.TAG.entries, showcase.TAG.firstEntry + index - 1)
    else
        CCLuaLog("check: entry " .. showcase.entries[index][1] .. " shown")
        tap(running, showcase.TAG.menu, showcase.TAG.back)
    end
end, 0.1, false)
)";

TEST(DemoShowcase, EveryEntryOpensItsSceneAndComesBack)
{
    const demotest::ClientRun run = demotest::runScript("demo-showcase", kShowcaseWalker, 1200);
    demotest::expectCleanRun(run);
    int entries = -1;
    const size_t at = run.output.find("check: showcase shown true entries ");
    ASSERT_NE(at, std::string::npos) << run.output;
    entries = std::stoi(run.output.substr(at + std::string("check: showcase shown true entries ").size()));
    EXPECT_NE(run.output.find("check: walk done"), std::string::npos) << run.output;
    size_t shown = 0;
    for (size_t pos = run.output.find("check: entry "); pos != std::string::npos;
         pos = run.output.find("check: entry ", pos + 1))
        ++shown;
    EXPECT_EQ(shown, static_cast<size_t>(entries)) << run.output;

    // The walk ends on the showcase, whose flat colour fills the corners.
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    const std::vector<uint8_t> p = picture.pixel(2, 2);
    EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 30 * 65536 + 30 * 256 + 44);
}

} // namespace
