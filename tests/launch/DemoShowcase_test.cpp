// The demo's showcase: "More" on the title opens it, every entry it lists opens its scene and
// comes back through that scene's Back item, and each entry's scene, opened from the showcase
// headless, shows pixels that prove it drew its content (the hero's attack frame, the layout
// scene's scrolled list among them) under a caption saying what it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Taps More, then for each entry: taps it, reports the scene it opened and where its Back is,
// taps its Back.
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
        local menu = running:getChildByTag(showcase.TAG.menu)
        local back = menu:getChildByTag(showcase.TAG.back)
        CCLuaLog(string.format("check: back at %.1f", menu:convertToWorldSpace(ccp(back:getPositionX(), back:getPositionY())).y))
        tap(running, showcase.TAG.menu, showcase.TAG.back)
    end
end, 0.1, false)
)";

// The walker alternates taps: odd steps open the next entry, even steps log it and its Back height
// and tap Back, so 2 × entries steps walk the whole list.
TEST(DemoShowcase, EveryEntryOpensItsSceneAndComesBack)
{
    const demotest::ClientRun run = demotest::runScript("demo-showcase", kShowcaseWalker, 1200);
    demotest::expectCleanRun(run);
    int entries = -1;
    // "true" means the running scene is no longer the title scene, so More really replaced it.
    const size_t at = run.output.find("check: showcase shown true entries ");
    ASSERT_NE(at, std::string::npos) << run.output;
    entries = std::stoi(run.output.substr(at + std::string("check: showcase shown true entries ").size()));
    EXPECT_NE(run.output.find("check: walk done"), std::string::npos) << run.output;
    size_t shown = 0;
    // Counts every "check: entry" report; each entry must be shown exactly once, matching the
    // count the script logged.
    for (size_t pos = run.output.find("check: entry "); pos != std::string::npos;
         pos = run.output.find("check: entry ", pos + 1))
        ++shown;
    EXPECT_EQ(shown, static_cast<size_t>(entries)) << run.output;
    // Back is in the same place in every scene, the banner scene and the account scene too.
    const std::regex backAt("check: back at ([0-9.]+)");
    // Heights are compared as the script's one-decimal strings; all Back items must share one
    // value, and an empty set (no Back found) also fails.
    std::set<std::string> heights;
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), backAt); it != std::sregex_iterator();
         ++it)
        heights.insert((*it)[1]);
    EXPECT_EQ(heights.size(), 1u) << run.output;

    // The walk ends on the showcase, whose flat colour fills the corners.
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    // Row 2 from the top, near the top-left corner.
    const std::vector<uint8_t> p = picture.pixel(2, 2);
    // Packing the three channels into one number compares the exact colour in a single assertion.
    EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 30 * 65536 + 30 * 256 + 44);
}

// The showcase's heading and caption stand clear of its first entry: an empty band between.
TEST(DemoShowcase, HeadingStandsClearOfTheEntries)
{
    // Shows the showcase alone, without the title, so nothing covers its heading.
    const demotest::Shot shot =
        demotest::shoot("demo-showcase-heading", demotest::showEntryScript("lua.demo.showcase"));
    int lit = 0;
    // Rows are counted from the bottom of a 1136-high, 640-wide picture; every pixel in the band
    // must match the showcase's flat colour.
    for (int y = 1136 - 220; y < 1136 - 160; ++y) // 160..220 pixels below the top
        for (int x = 0; x < 640; ++x)
            lit += !demotest::near(shot.at(x, y), 30, 30, 44);
    EXPECT_EQ(lit, 0) << "between the caption and the first entry";
    int caption = 0;
    // The caption sits 90 to 130 pixels below the top; it is found by counting pixels whose blue
    // channel exceeds 180.
    for (int y = 1136 - 130; y < 1136 - 90; ++y)
        for (int x = 0; x < 640; ++x)
            caption += shot.at(x, y)[2] > 180;
    EXPECT_GT(caption, 300) << "the caption under the heading";
}

// The showcase's entries in order: each entry's text and module.
std::vector<std::pair<std::string, std::string>> showcaseEntries()
{
    // Reads the entry list from the Lua source itself, so the tests follow whatever the showcase
    // lists; a missing file yields an empty list.
    std::ifstream in(std::string(KIT_SETTINGS_DIR) + "/lua/demo/showcase_entries.lua");
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    // Matches { "text", "module" } pairs with optional spaces, in source order; strings with
    // quotes inside or written with single quotes are not matched.
    const std::regex entry("\\{ *\"([^\"]+)\", *\"([^\"]+)\" *\\}");
    std::vector<std::pair<std::string, std::string>> entries;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), entry); it != std::sregex_iterator(); ++it)
        entries.emplace_back((*it)[1], (*it)[2]);
    return entries;
}

// Opens the showcase, taps entry `index` (from 1) and, once its scene runs, runs `drive`.
std::string openEntryScript(size_t index, const std::string& drive)
{
    // Builds Lua that runs the showcase directly, activates the entry's item (tag firstEntry +
    // index - 1, index from 1), polls every frame until another scene is running, then stops
    // polling, logs the opened module and runs `drive` in the same callback, where `scheduler`,
    // `director` and `showcase` are in scope.
    return R"(
local showcase = require("lua.demo.showcase")
local director = CCDirector:sharedDirector()
local scheduler = director:getScheduler()
local scene = showcase.create()
director:runWithScene(scene)
local index = )" +
           std::to_string(index) + R"(
tolua.cast(scene:getChildByTag(showcase.TAG.entries):getChildByTag(showcase.TAG.firstEntry + index - 1),
    "CCMenuItem"):activate()
local waiting
waiting = scheduler:scheduleScriptFunc(function()
    if director:getRunningScene() == scene then
        return
    end
    scheduler:unscheduleScriptEntry(waiting)
    CCLuaLog("check: opened " .. showcase.entries[index][2])
)" + drive +
           R"(
end, 0, false)
)";
}

using demotest::near;
using demotest::Shot;

// Pixels in a box (x0..x1, y0..y1 from the bottom) for which `match` holds.
int countIn(const Shot& shot, int x0, int y0, int x1, int y1,
            const std::function<bool(const std::vector<uint8_t>&)>& match)
{
    // The box is half-open: x0 to x1 - 1 and y0 to y1 - 1.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += match(shot.at(x, y));
    return n;
}

std::function<bool(const std::vector<uint8_t>&)> nearTo(int r, int g, int b)
{
    // Captures the colour by value, so the matcher outlives this call; it uses near's default
    // tolerance.
    return [=](const std::vector<uint8_t>& p) { return near(p, r, g, b); };
}

// What a scene must show and what drives it first.
struct SceneCheck
{
    // Lua run once the entry's scene is up, before the screenshot; empty for scenes that need no
    // driving.
    std::string drive;
    std::function<void(const Shot&)> expectContent;
};

const std::map<std::string, SceneCheck>& sceneChecks()
{
    // Built once on the first call; keys must match the module strings in showcase_entries.lua
    // exactly, or the entry counts as having no check.
    static const std::map<std::string, SceneCheck> checks = {
        {"lua.demo.account_scene",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 40, 380, 600, 520, [](auto& p) { return p[0] > 200; }), 500) << "the menu";
          }}},
        {"lua.demo.game_labels",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 0, 700, 640, 900, [](auto& p) { return p[0] > 180 && p[1] < 80; }), 300)
                  << "the stroked title's red outline";
              EXPECT_GT(countIn(s, 0, 380, 640, 560, [](auto& p) { return p[0] > 200 && p[1] > 180 && p[2] < 60; }),
                        1000)
                  << "the yellow counter";
          }}},
        {"lua.demo.particles_scene",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 220, 760, 420, 960, [](auto& p) { return p[0] > p[2] + 60; }), 200) << "the fire";
              EXPECT_GT(countIn(s, 0, 360, 640, 440, [](auto& p) { return p[2] > p[0] + 60; }), 300)
                  << "the star's streak";
          }}},
        {"lua.demo.sound_scene",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 0, 640, 640, 780, [](auto& p) { return p[0] > 200; }), 500) << "the status lines";
              EXPECT_GT(countIn(s, 0, 420, 640, 490, [](auto& p) { return p[0] > 200; }), 500) << "Play effect";
          }}},
        {"lua.demo.updater",
         {"",
          [](const Shot& s) {
              // The three colours are summed, so the panel passes whichever of them it shows.
              const int panel = countIn(s, 60, 740, 580, 900, nearTo(160, 50, 45)) +
                                countIn(s, 60, 740, 580, 900, nearTo(40, 140, 60)) +
                                countIn(s, 60, 740, 580, 900, nearTo(90, 90, 100));
              EXPECT_GT(panel, 20000) << "the verdict panel";
          }}},
        {"lua.demo.render_nodes",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 0, 820, 640, 880, nearTo(60, 200, 90)), 5000) << "the health bar";
              EXPECT_GT(countIn(s, 0, 680, 640, 800, nearTo(240, 150, 40)), 2000) << "the dial";
              EXPECT_GT(countIn(s, 0, 330, 640, 650, nearTo(220, 40, 40)), 20000) << "the clipped panel";
              EXPECT_GT(countIn(s, 0, 180, 640, 320, nearTo(255, 229, 51)), 3000) << "the disc";
          }}},
        {"lua.demo.tilemap_scene",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 0, 0, 640, 400, nearTo(120, 120, 130)), 20000) << "stone";
              EXPECT_GT(countIn(s, 0, 300, 640, 450, nearTo(60, 130, 220)), 3000) << "water";
              EXPECT_GT(countIn(s, 0, 450, 640, 900, nearTo(120, 130, 170)), 20000) << "the far mountains";
          }}},
        {"lua.demo.grid_effects",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 0, 200, 320, 900, nearTo(200, 60, 60)), 50000) << "the red panel";
              EXPECT_GT(countIn(s, 320, 200, 640, 900, nearTo(60, 120, 220)), 50000) << "the blue panel";
          }}},
        {"lua.demo.widgets",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 40, 181, 600, 821, nearTo(50, 60, 100)), 100000) << "the panel";
              EXPECT_GT(countIn(s, 40, 600, 600, 720, nearTo(40, 120, 220)), 2000) << "the button";
          }}},
        {"lua.demo.widgets_layout",
         {"require(\"lua.demo.widgets_layout\").parts.list:jumpToBottom()",
          [](const Shot& s) {
              // Scrolled to its end: rows 11 to 20 show, so the top row's label has two digits
              // ("Row 1" ends 15 pixels sooner than "Row 11").
              int right = 0;
              // Finds the rightmost bright-red pixel in the top row's label band; a two-digit
              // label reaches past x = 105.
              for (int y = 965; y < 995; ++y)
                  for (int x = 20; x < 300; ++x)
                      if (s.at(x, y)[0] > 200)
                          right = std::max(right, x);
              EXPECT_GT(right, 105) << "the top row's label, Row 11";
              EXPECT_TRUE(near(s.at(250, 580), 60, 75, 110)) << "the last row at the list's bottom";
              EXPECT_GT(countIn(s, 320, 560, 620, 1000, nearTo(150, 60, 60)), 50000) << "the first page";
          }}},
        {"lua.demo.hero",
         {R"(
    local hero = require("lua.demo.hero")
    hero.parts.button:sendActionsForControlEvents(CCControlEventTouchUpInside)
    local hold
    hold = scheduler:scheduleScriptFunc(function()
        if hero.parts.flash:isVisible() then
            hero.parts.armature:getAnimation():pause()
            scheduler:unscheduleScriptEntry(hold)
        end
    end, 0, false))",
          [](const Shot& s) {
              // The same box in front of the knight as the hero test's kFront, with its background
              // colour.
              EXPECT_GT(countIn(s, 420, 560, 560, 640, [](auto& p) { return !near(p, 24, 40, 36); }), 150)
                  << "the sword swung out in front";
              // The same flash box and yellow test as the hero test's kFlash.
              EXPECT_GT(countIn(s, 220, 780, 420, 860, [](auto& p) { return p[0] > 200 && p[1] > 180 && p[2] < 100; }),
                        400)
                  << "HIT!";
          }}},
        {"lua.demo.controls",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 104, 542, 280, 718, [](auto& p) { return p[0] > 200 && p[2] < 80; }), 500)
                  << "the hue ring's warm part";
              EXPECT_GT(countIn(s, 100, 140, 540, 380, nearTo(60, 120, 180)), 10000) << "the table's rows";
              EXPECT_GT(countIn(s, 40, 890, 240, 970, nearTo(250, 250, 250)), 5000) << "the button";
          }}},
        {"lua.demo.banners_scene",
         {"",
          [](const Shot& s) {
              EXPECT_GT(countIn(s, 0, 480, 640, 540, [](auto& p) { return p[0] > 200; }), 500) << "Web login";
              EXPECT_GT(countIn(s, 0, 125, 640, 185, [](auto& p) { return p[0] > 200; }), 300) << "Back";
          }}},
    };
    return checks;
}

TEST(DemoShowcase, EveryEntryHasAPixelCheck)
{
    const auto entries = showcaseEntries();
    // The list must hold at least 13 entries, and each entry's module needs a check in the map.
    ASSERT_GE(entries.size(), 13u);
    for (const auto& entry : entries)
        EXPECT_NE(sceneChecks().find(entry.second), sceneChecks().end()) << "no pixel check for " << entry.first;
}

// One test per entry, so that each scene's run has its own time-out and runs beside the others.
class DemoShowcaseEntry : public ::testing::TestWithParam<size_t>
{
};

TEST_P(DemoShowcaseEntry, SceneDrawsItsContentUnderACaption)
{
    // The parameter counts from 0; the script and the shot's name get i + 1.
    const size_t i = GetParam();
    const auto entries = showcaseEntries();
    ASSERT_LT(i, entries.size());
    const std::string& module = entries[i].second;
    // Every failure below is labelled with the entry's text and module.
    SCOPED_TRACE(entries[i].first + " (" + module + ")");
    const auto check = sceneChecks().find(module);
    ASSERT_NE(check, sceneChecks().end()) << "no pixel check for this entry";
    const Shot shot =
        demotest::shoot("demo-entry-" + std::to_string(i + 1), openEntryScript(i + 1, check->second.drive));
    EXPECT_NE(shot.run.output.find("check: opened " + module), std::string::npos) << shot.run.output;
    // Any of these messages in the output fails the entry, whatever the pixels show.
    for (const char* failure : {"cannot load", "cannot be loaded", "no image name given"})
        EXPECT_EQ(shot.run.output.find(failure), std::string::npos) << failure << "\n" << shot.run.output;
    // The picture must be 640 wide before any box is read.
    ASSERT_EQ(shot.picture.width, 640);
    check->second.expectContent(shot);
    // The caption's light blue-grey letters in the band under the heading.
    const int letters = countIn(shot, 0, 800, 640, 1136, [](auto& p) {
        // Each channel within 12 of the caption's colour, counted from 800 up to the top of the
        // picture.
        return std::abs(p[0] - 200) <= 12 && std::abs(p[1] - 210) <= 12 && std::abs(p[2] - 230) <= 12;
    });
    EXPECT_GT(letters, 150) << "the caption";
}

// The range is fixed when the suite is instantiated, at static initialisation, from the list in
// the Lua source then.
INSTANTIATE_TEST_SUITE_P(Entries, DemoShowcaseEntry, ::testing::Range<size_t>(0, showcaseEntries().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "lua.demo.hero" gives "lua_demo_hero".
                             std::string name = showcaseEntries()[info.param].second;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
