// The demo's particles showcase run headless: the streak trails the moving star and nothing is
// drawn ahead of it; the fire lights the pixels where it burns and leaves the rest clear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/TestSupport.h"

namespace {

// Shows the entry, then reports each frame where the star is and how big the window is.
const char kParticlesScript[] = R"(
local particles = require("lua.demo.particles_scene")
particles.show()
local director = CCDirector:sharedDirector()
local size = director:getWinSize()
if CCParticleSystemQuad then CCLuaLog("check: fire bound") end
director:getScheduler():scheduleScriptFunc(function()
    CCLuaLog(string.format("check: star %.1f %.1f window %.1f %.1f", particles.star:getPositionX(),
                           particles.star:getPositionY(), size.width, size.height))
end, 0, false)
)";

// Holds one client run of the particles script, its screenshot and the star position and window
// size parsed from the run's last report; the four floats stay 0 when no report could be read.
struct ParticlesRun
{
    demotest::ClientRun run;
    testsupport::Screenshot picture;
    float starX = 0, starY = 0, width = 0, height = 0;

    // The screenshot's pixel at a point of the scene (y up, points).
    std::vector<uint8_t> at(float x, float y) const
    {
        // Screenshot pixels per scene point; for example a 640-pixel picture of a 320-point window
        // gives 2, so point (10, 5) reads pixel column 20 at row height - 1 - 10.
        const float scale = float(picture.width) / width;
        return picture.pixel(int(x * scale), picture.height - 1 - int(y * scale));
    }
};

const ParticlesRun& particlesRun()
{
    // The run is made on the first call only and kept for the rest of the process, so both
    // particle tests judge the same client run and screenshot.
    static ParticlesRun* shared = nullptr;
    if (shared)
        return *shared;
    shared = new ParticlesRun();
    shared->run = demotest::runScript("demo-particles", kParticlesScript, 120);
    testsupport::readScreenshot(shared->run.screenshotPath(), &shared->picture);
    const std::string& out = shared->run.output;
    // The last report wins: it is the star's position closest to the moment the screenshot was
    // taken.
    const size_t last = out.rfind("check: star ");
    if (last != std::string::npos)
        std::sscanf(out.c_str() + last, "check: star %f %f window %f %f", &shared->starX, &shared->starY,
                    &shared->width, &shared->height);
    return *shared;
}

bool isBackground(const std::vector<uint8_t>& p)
{
    // Exact match with no tolerance, so any faint particle colour counts as drawn.
    return p[0] == 16 && p[1] == 16 && p[2] == 28;
}

TEST(DemoParticles, TheStreakTrailsTheMovingStarAndNothingIsDrawnAheadOfIt)
{
    const ParticlesRun& r = particlesRun();
    demotest::expectCleanRun(r.run);
    ASSERT_GT(r.width, 0) << r.run.output;
    ASSERT_GT(r.picture.width, 0);
    // The star must be past a tenth of the window plus 100 points; for a 640-point window that is
    // beyond x = 164.
    EXPECT_GT(r.starX, r.width * 0.1f + 100) << "the star moved right";

    // Two samples on the star's row behind it must show the streak's blue: blue above 60 and at
    // least 30 more than red.
    for (float behind : {45.f, 60.f}) {
        const std::vector<uint8_t> p = r.at(r.starX - behind, r.starY);
        EXPECT_GT(p[2], 60) << behind << " points behind the star";
        EXPECT_GT(p[2], p[0] + 30) << behind << " points behind the star";
    }
    for (float ahead : {50.f, 120.f})
        EXPECT_TRUE(isBackground(r.at(r.starX + ahead, r.starY))) << ahead << " points ahead of the star";
    // Farther back the streak must have faded to the exact background.
    EXPECT_TRUE(isBackground(r.at(r.starX - 200, r.starY))) << "the streak's old end has faded";
}

TEST(DemoParticles, TheFireLightsWhereItBurnsOnly)
{
    const ParticlesRun& r = particlesRun();
    demotest::expectCleanRun(r.run);
    // The script logs "check: fire bound" only when CCParticleSystemQuad exists in Lua, so without
    // it the fire cannot be tested and the test is skipped.
    if (r.run.output.find("check: fire bound") == std::string::npos)
        GTEST_SKIP() << "the particle classes are not reachable from scripts yet";
    ASSERT_GT(r.width, 0) << r.run.output;
    const float x = r.width * 0.5f;
    const float y = r.height * 0.7f;
    int lit = 0;
    // Samples 11 points straight up from the source, every 8 points from 0 to 80; at least 6 of
    // them must differ from the background.
    for (float dy = 0; dy <= 80; dy += 8)
        lit += !isBackground(r.at(x, y + dy));
    EXPECT_GE(lit, 6) << "the fire rises from its source";
    const std::vector<uint8_t> core = r.at(x, y + 16);
    EXPECT_GT(core[0], core[2] + 40) << "warm colours";
    // 200 points to either side, at mid-height of the sampled column, must stay exact background.
    for (float dx : {-200.f, 200.f})
        EXPECT_TRUE(isBackground(r.at(x + dx, y + 40))) << "beside the fire at " << dx;
}

// Reports the star's place after 5 s of scene time, when its first crossing is over, and again
// a second later.
const char kStarLater[] = R"(
local particles = require("lua.demo.particles_scene")
particles.show()
local scheduler = CCDirector:sharedDirector():getScheduler()
local elapsed, reported = 0, 0
local entry
entry = scheduler:scheduleScriptFunc(function(dt)
    elapsed = elapsed + dt
    if elapsed >= 5 + reported then
        CCLuaLog(string.format("check: star at %.1f", particles.star:getPositionX()))
        reported = reported + 1
        if reported == 2 then
            scheduler:unscheduleScriptEntry(entry)
        end
    end
end, 0, false)
)";

TEST(DemoParticles, TheStarKeepsMovingAfterItsFirstCrossing)
{
    // A separate client run with its own script; it logs the star's X at 5 s and again at 6 s of
    // accumulated scene time, then stops its own scheduler entry.
    const demotest::ClientRun run = demotest::runScript("demo-particles-later", kStarLater, 300);
    demotest::expectCleanRun(run);
    float first = 0, second = 0;
    const size_t at = run.output.find("check: star at ");
    ASSERT_NE(at, std::string::npos) << run.output;
    // Searching from one past the first match finds the second report, not the first again.
    const size_t next = run.output.find("check: star at ", at + 1);
    ASSERT_NE(next, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "check: star at %f", &first), 1);
    ASSERT_EQ(std::sscanf(run.output.c_str() + next, "check: star at %f", &second), 1);
    // The star must move more than 60 points in that second, in either direction, so a star
    // bouncing back still passes.
    EXPECT_GT(std::abs(second - first), 60) << run.output;
}

} // namespace
