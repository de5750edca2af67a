// The demo's widgets scene run headless: the panel, the button, the check box, the slider's
// progress and the image view draw; a scripted tap on the button and on the check box reaches
// their Lua listeners and shows the check box's cross, and a drag moves the slider.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Taps the button and the check box at their centres and drags the slider to 75 %.
const char kWidgetsPlayer[] = R"(
local demo = require("lua.demo.widgets")
demo.show()
local parts = demo.parts
local function tap(widget)
    local at = widget:getWorldPosition()
    widget:onTouchBegan(at)
    widget:onTouchEnded(at)
end
tap(parts.button)
tap(parts.checkBox)
local bar = parts.slider:getWorldPosition()
parts.slider:onTouchBegan(bar)
parts.slider:onTouchMoved(CCPoint(bar.x + 100, bar.y))
parts.slider:onTouchEnded(CCPoint(bar.x + 100, bar.y))
)";

using demotest::near;
using demotest::Shot;
using demotest::shoot;

// The panel's bottom left is at (40, 181) on the 640 x 1136 screen; its children's points
// below are in screen pixels.
constexpr int kPanelX = 40, kPanelY = 181;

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
    EXPECT_TRUE(near(after.at(kPanelX + 420, kPanelY + 480), 30, 180, 60)) << "the cross shows";
    EXPECT_TRUE(near(after.at(kPanelX + 280 + 80, kPanelY + 250), 240, 140, 30)) << "progress up to 75 %";
    EXPECT_TRUE(near(after.at(kPanelX + 280 + 120, kPanelY + 250), 70, 70, 70)) << "bar beyond 75 %";
}

} // namespace
