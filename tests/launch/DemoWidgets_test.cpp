// The demo's widgets scene run headless: the panel, the button, the check box, the slider's
// progress and the image view draw; a scripted tap on the button and on the check box reaches
// their Lua listeners and shows the check box's cross, and a drag moves the slider. Its
// "Layout file" item opens the screen read from a layout file, whose widgets draw and are
// driven the same way: the slider moves the loading bar, the pager turns and reports, the
// list scrolls, the text field holds what was typed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// What the players share: a tap at a widget's centre, a drag of a slider 100 points right.
const char kTouches[] = R"(
local function tap(widget)
    local at = widget:getWorldPosition()
    widget:onTouchBegan(at)
    widget:onTouchEnded(at)
end
local function drag(slider)
    local at = slider:getWorldPosition()
    slider:onTouchBegan(at)
    slider:onTouchMoved(CCPoint(at.x + 100, at.y))
    slider:onTouchEnded(CCPoint(at.x + 100, at.y))
end
)";

// Taps the button and the check box, reading the status line after each tap, and drags the
// slider to 75 %.
const std::string kWidgetsPlayer = std::string(kTouches) + R"(
local demo = require("lua.demo.widgets")
demo.show()
local function status() CCLuaLog("status: " .. demo.parts.status:getStringValue()) end
tap(demo.parts.button)
status()
tap(demo.parts.checkBox)
status()
drag(demo.parts.slider)
)";

// Opens the layout-file screen through the widgets scene's menu, then, once it runs, types a
// name, taps the button and the check box, drags the slider to 75 %, turns to the second page
// and scrolls the list to its end.
const std::string kLayoutPlayer = std::string(kTouches) + R"(
local widgets = require("lua.demo.widgets")
local scene = widgets.create()
require("lua.demo.support").present(scene)
local menu = scene:getChildByTag(widgets.TAG.layoutMenu)
tolua.cast(menu:getChildByTag(widgets.TAG.layoutFile), "CCMenuItem"):activate()
local parts = require("lua.demo.widgets_layout").parts
local scheduler = CCDirector:sharedDirector():getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    parts.name:setText("Ada")
    tap(parts.ok)
    tap(parts.agree)
    drag(parts.slider)
    parts.pager:scrollToPage(1)
    parts.list:jumpToBottom()
    CCLuaLog("check: field takes touches at its ends " .. tostring(parts.name:hitTest(CCPoint(130, 480))) .. " "
        .. tostring(parts.name:hitTest(CCPoint(510, 480))))
end, 0.05, false)
)";

using demotest::near;
using demotest::shoot;
using demotest::Shot;

// The panel's bottom left is at (40, 199) on the 640 x 1136 screen; its children's points
// below are in screen pixels.
constexpr int kPanelX = 40, kPanelY = 199;

TEST(DemoWidgets, PanelAndWidgetsDrawAndScriptedTouchesReachLua)
{
    const Shot before = shoot("demo-widgets0", demotest::showEntryScript("lua.demo.widgets"));
    ASSERT_EQ(before.picture.width, 640);
    EXPECT_TRUE(near(before.at(kPanelX + 20, kPanelY + 20), 50, 60, 100)) << "the panel's background";
    EXPECT_TRUE(near(before.at(kPanelX + 160 - 100, kPanelY + 480), 40, 120, 220)) << "the button, normal";
    EXPECT_TRUE(near(before.at(kPanelX + 420 - 24, kPanelY + 480 + 24), 235, 235, 235)) << "the box, no cross";
    EXPECT_TRUE(near(before.at(kPanelX + 280 - 150, kPanelY + 250), 240, 140, 30)) << "progress below 40 %";
    EXPECT_TRUE(near(before.at(kPanelX + 280 + 100, kPanelY + 250), 70, 70, 70)) << "bar beyond 40 %";
    EXPECT_TRUE(near(before.at(kPanelX + 280, kPanelY + 90), 40, 50, 80)) << "the image view";

    const Shot after = shoot("demo-widgets", kWidgetsPlayer);
    EXPECT_NE(after.run.output.find("demo: widgets button"), std::string::npos) << after.run.output;
    EXPECT_NE(after.run.output.find("demo: widgets check box true"), std::string::npos) << after.run.output;
    // Each control puts its own event on the status line.
    for (const char* line : {"status: Button pressed", "status: Check box ticked"})
        EXPECT_NE(after.run.output.find(line), std::string::npos) << line << "\n" << after.run.output;
    EXPECT_TRUE(near(after.at(kPanelX + 420, kPanelY + 480), 30, 180, 60)) << "the cross shows";
    EXPECT_TRUE(near(after.at(kPanelX + 280 + 80, kPanelY + 250), 240, 140, 30)) << "progress up to 75 %";
    EXPECT_TRUE(near(after.at(kPanelX + 280 + 120, kPanelY + 250), 70, 70, 70)) << "bar beyond 75 %";
}

TEST(DemoWidgets, LayoutFileScreenDrawsAndItsWidgetsReachLua)
{
    const Shot before = shoot("demo-widgets-layout0", "require(\"lua.demo.widgets_layout\").show()\n");
    EXPECT_TRUE(near(before.at(5, 5), 24, 32, 48)) << "the screen's background";
    EXPECT_TRUE(near(before.at(5, 1130), 24, 32, 48)) << "the background up to the top edge";
    EXPECT_TRUE(near(before.at(250, 980), 70, 90, 130)) << "the list's first row";
    EXPECT_TRUE(near(before.at(400, 640), 150, 60, 60)) << "the first page";
    EXPECT_TRUE(near(before.at(200, 240), 64, 200, 96)) << "the loading bar below 40 %";
    EXPECT_TRUE(near(before.at(400, 240), 24, 32, 48)) << "no bar beyond 40 %";
    EXPECT_TRUE(near(before.at(250, 150), 40, 120, 220)) << "the button";
    // The text field: a light box 400 wide with the placeholder's dark red inside it.
    EXPECT_GT(before.at(130, 460)[0], 200) << "the field's left end";
    EXPECT_GT(before.at(510, 460)[0], 200) << "the field's right end";
    EXPECT_TRUE(near(before.at(540, 460), 24, 32, 48)) << "nothing right of the field";
    int placeholder = 0; // its dark red glyphs between the field's ends
    for (int x = 124; x < 240; ++x)
        for (int y = 470; y < 490; ++y)
            placeholder += demotest::near(before.at(x, y), 120, 37, 0);
    EXPECT_GT(placeholder, 20) << "the placeholder inside the field";

    const Shot after = shoot("demo-widgets-layout", kLayoutPlayer);
    EXPECT_NE(after.run.output.find("demo: layout button, name 'Ada'"), std::string::npos) << after.run.output;
    EXPECT_NE(after.run.output.find("demo: layout check box true"), std::string::npos) << after.run.output;
    EXPECT_NE(after.run.output.find("demo: layout page 2"), std::string::npos) << after.run.output;
    EXPECT_NE(after.run.output.find("check: field takes touches at its ends true true"), std::string::npos)
        << after.run.output;
    EXPECT_TRUE(near(after.at(400, 240), 64, 200, 96)) << "the slider drove the loading bar to 75 %";
    EXPECT_TRUE(near(after.at(440, 240), 24, 32, 48)) << "no bar beyond 75 %";
    EXPECT_TRUE(near(after.at(400, 640), 60, 140, 70)) << "the second page";
    EXPECT_TRUE(near(after.at(250, 580), 60, 75, 110)) << "the list's last row";
    int typed = 0; // the typed name's dark glyphs on the light field
    for (int x = 124; x < 200; ++x)
        for (int y = 470; y < 490; ++y)
            typed += after.at(x, y)[0] < 100;
    EXPECT_GT(typed, 20) << "the typed name shows";
}

// Back on the layout-file screen returns to the Widgets scene it was opened from.
const char kLayoutBack[] = R"(
local widgets = require("lua.demo.widgets")
local layout = require("lua.demo.widgets_layout")
local director = CCDirector:sharedDirector()
local function tap(scene, menuTag, itemTag)
    tolua.cast(scene:getChildByTag(menuTag):getChildByTag(itemTag), "CCMenuItem"):activate()
end
local start = widgets.create()
director:runWithScene(start)
tap(start, widgets.TAG.layoutMenu, widgets.TAG.layoutFile)
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    tap(director:getRunningScene(), layout.TAG.menu, layout.TAG.back)
end, 0.1, false)
)";

TEST(DemoWidgets, BackOnTheLayoutFileScreenReturnsToWidgets)
{
    const Shot shot = shoot("demo-widgets-layout-back", kLayoutBack);
    // The Widgets scene's panel.
    EXPECT_TRUE(near(shot.at(kPanelX + 20, kPanelY + 20), 50, 60, 100)) << "the Widgets panel";
}

} // namespace
