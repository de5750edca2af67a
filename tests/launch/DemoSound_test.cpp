// The showcase's sound scene: music plays while it is shown, a tap on "Play effect" plays
// the effect on a real source, and the scene draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

const char kTapEffect[] = R"(
local director = CCDirector:sharedDirector()
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    local sound = require("lua.demo.sound_scene")
    local menu = director:getRunningScene():getChildByTag(sound.TAG.menu)
    tolua.cast(menu:getChildByTag(sound.TAG.effect), "CCMenuItem"):activate()
    CCLuaLog("check: music " .. tostring(SimpleAudioEngine:sharedEngine():isBackgroundMusicPlaying()))
end, 0.2, false)
)";

TEST(DemoSound, MusicPlaysAndATapPlaysTheEffect)
{
    setenv("ALSOFT_DRIVERS", "null", 1); // the client mixes into OpenAL's null output
    const demotest::ClientRun run =
        demotest::runScript("demo-sound", demotest::showEntryScript("lua.demo.sound_scene") + kTapEffect, 40);
    demotest::expectCleanRun(run);
    EXPECT_NE(run.output.find("sound: music true"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("check: music true"), std::string::npos) << run.output;
    const size_t at = run.output.find("sound: effect ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const long id = std::stol(run.output.substr(at + 14));
    EXPECT_GT(id, 0);
    EXPECT_LT(id, 0x0FEEDBAB) << "a source played it";

    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    const std::vector<uint8_t> p = picture.pixel(2, 2);
    EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 40 * 65536 + 24 * 256 + 56);
}

} // namespace
