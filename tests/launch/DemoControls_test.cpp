// The demo's controls scene run headless: the button, switch, stepper, slider, potentiometer,
// colour picker with its swatch, edit box and the Lua-fed table draw; a script then drives
// each control, and its Lua handler reports the change while the picture follows it (the
// switch turns off, the slider's progress grows, the swatch takes the picked colour, the edit
// box shows its text and the table shows row 50 at its top). The heading sits where every
// scene's does, with the caption and the status line clear of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/launch/DemoClient.h"

namespace {

// Handler errors reach the log (and so fail the clean-run check) through the trace function.
const char kControlsPlayer[] = R"(
function __G__TRACKBACK__(message) CCLuaLog("LUA ERROR: " .. tostring(message)) end
local demo = require("lua.demo.controls")
demo.show()
local parts = demo.parts
parts.button:sendActionsForControlEvents(CCControlEventTouchUpInside)
parts.switch:setOn(false, false)
parts.stepper:setValue(3)
parts.slider:setValue(80)
parts.potentiometer:setValue(0.25)
parts.picker:setColor(ccc3(220, 40, 40))
parts.picker:sendActionsForControlEvents(CCControlEventValueChanged)
parts.editBox:sendActionsForControlEvents(CCControlEventTouchUpInside)
parts.editBox:setText("Ada")
parts.table:setContentOffset(ccp(0, parts.table:minContainerOffset().y + 49 * 48))
)";

using demotest::near;
using demotest::shoot;
using demotest::Shot;

// Pixels near a colour in a box of the screenshot (y from the bottom).
int count(const Shot& shot, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += near(shot.at(x, y), r, g, b);
    return n;
}

// Where the scene puts things on the 640 x 1136 screenshot (y from the bottom).
struct Spot
{
    const char* what;
    int x, y;
};
constexpr Spot kBackground{"the background", 20, 535};
constexpr Spot kButton{"the button", 60, 875};
constexpr Spot kSwitch{"the switch's on side", 340, 891};
constexpr Spot kStepper{"the stepper", 480, 905};
constexpr Spot kSliderStart{"the slider's progress", 100, 772};
constexpr Spot kSliderMiddle{"the slider at 60 %", 200, 772};
constexpr Spot kKnob{"the potentiometer", 470, 772};
constexpr Spot kPickerPanel{"the picker's panel", 108, 673};
constexpr Spot kSwatch{"the swatch", 450, 590};
constexpr Spot kTopRow{"the table's top row", 300, 364};
constexpr Spot kSecondRow{"the table's second row", 300, 316};

// The bands of rows, counted from the top of the picture within its first `rows` rows, in
// which anything but the background shows: their first and last rows.
std::vector<std::pair<int, int>> inkBands(const Shot& shot, int rows, int r, int g, int b)
{
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int row = 0; row < rows; ++row) {
        bool ink = false;
        for (int x = 0; x < shot.picture.width && !ink; ++x)
            ink = !near(shot.picture.pixel(x, row), r, g, b);
        if (ink && !inBand)
            bands.push_back({row, row});
        if (ink)
            bands.back().second = row;
        inBand = ink;
    }
    return bands;
}

void expectColour(const Shot& shot, const Spot& spot, int r, int g, int b)
{
    const std::vector<uint8_t> p = shot.at(spot.x, spot.y);
    EXPECT_TRUE(near(p, r, g, b)) << spot.what << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

TEST(DemoControls, ControlsAndTheLuaFedTableDrawAndReportToLua)
{
    const Shot before = shoot("demo-controls0", demotest::showEntryScript("lua.demo.controls"));
    ASSERT_EQ(before.picture.width, 640);
    expectColour(before, kBackground, 28, 32, 48);
    expectColour(before, kButton, 250, 250, 250);
    expectColour(before, kSwitch, 40, 170, 80);
    expectColour(before, kStepper, 200, 215, 240);
    // The stepper's faces are plain: the only minus and plus on them are the stepper's own.
    EXPECT_EQ(count(before, 474, 872, 514, 912, 250, 250, 250), 0) << "a sign drawn into the stepper's minus face";
    EXPECT_EQ(count(before, 522, 872, 562, 912, 250, 250, 250), 0) << "a sign drawn into the stepper's plus face";
    expectColour(before, kSliderStart, 240, 140, 30);
    expectColour(before, kSliderMiddle, 70, 70, 80);
    expectColour(before, kKnob, 70, 70, 80);
    expectColour(before, kPickerPanel, 60, 60, 70);
    expectColour(before, kSwatch, 60, 180, 120);
    expectColour(before, kTopRow, 60, 120, 180);
    expectColour(before, kSecondRow, 40, 90, 150);
    EXPECT_GT(count(before, 110, 345, 240, 385, 255, 255, 255), 50) << "the first row's label";
    EXPECT_EQ(count(before, 104, 416, 300, 456, 30, 30, 60), 0) << "an empty edit box";
    // The colour picker: the hue ring's knob shows whole beside the field, and nothing is
    // drawn on or under the panel's bottom edge.
    EXPECT_GT(count(before, 230, 541, 268, 579, 250, 250, 250), 60) << "the hue knob";
    int light = 0; // the edge and the background are dark
    for (int y = 496; y < 508; ++y)
        for (int x = 100; x < 290; ++x)
            light += before.at(x, y)[0] > 150;
    EXPECT_EQ(light, 0) << "a mark at the picker's bottom edge";

    const Shot after = shoot("demo-controls", kControlsPlayer);
    for (const char* line : {"button touch up inside", "switch off", "stepper 3", "slider 80", "potentiometer 0.25",
                             "colour 220,40,40", "edit box began"})
        EXPECT_NE(after.run.output.find(std::string("demo: controls ") + line), std::string::npos) << line << "\n"
                                                                                                   << after.run.output;
    expectColour(after, kSwitch, 150, 150, 150);
    expectColour(after, kSliderMiddle, 240, 140, 30);
    expectColour(after, kSwatch, 216, 39, 39);
    expectColour(after, kTopRow, 40, 90, 150);
    EXPECT_GT(count(after, 104, 416, 300, 456, 30, 30, 60), 50) << "the edit box's text";
    // The text keeps a margin below the box's top border (its light face spans rows 412..462).
    int highest = -1;
    for (int y = 412; y <= 462; ++y)
        for (int x = 110; x < 300; ++x)
            if (after.at(x, y)[0] < 120)
                highest = std::max(highest, y);
    EXPECT_GT(highest, 430) << "the text";
    EXPECT_LE(highest, 462 - 13) << "the text clear of the top border";
}

// The heading sits where every scene's does (the widgets scene's stands for them), clear of
// the window's top edge; under it the caption, the status line and the first row of controls
// each keep blank rows between them.
TEST(DemoControls, HeadingShowsWholeWhereEveryScenesDoes)
{
    const Shot reference = shoot("demo-controls-heading-ref", demotest::showEntryScript("lua.demo.widgets"));
    const Shot controls = shoot("demo-controls-heading", kControlsPlayer); // the status line shows text
    const auto shared = inkBands(reference, 120, 30, 30, 44);
    const auto bands = inkBands(controls, 200, 28, 32, 48);
    ASSERT_EQ(shared.size(), 2u) << "the widgets scene's heading and caption";
    ASSERT_EQ(bands.size(), 3u) << "heading, caption and status line apart from each other and the controls";
    EXPECT_NEAR(bands[0].first, shared[0].first, 2) << "the heading's top row";
    EXPECT_NEAR(bands[1].first, shared[1].first, 2) << "the caption's top row";
    EXPECT_GT(count(controls, 200, 1136 - bands[0].second, 440, 1136 - bands[0].first, 255, 255, 255), 300)
        << "the heading's white letters";
}

} // namespace
