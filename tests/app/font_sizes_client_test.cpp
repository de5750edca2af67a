// Font sizes a script gives: NaN, a negative or an endless number is refused with one line
// naming the class, wherever a font size goes in (labels made and set, text fields, control
// buttons, stroked labels, widgets, edit boxes, page text), and the object keeps the size it had
// (a label made with one gets 12). Any finite size from 0 up is taken.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each case names the class that refuses, the size given, the call and, where a getter shows
// it, the size the object has afterwards. check() writes "ok NAME" or "bad NAME ...".
const char* const kScript = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
local nan, huge = 0 / 0, 1e30

local function label(size) return CCLabelTTF:create("a", "", size) end
local function ttf(node) return tolua.cast(node, "CCLabelTTF") end
local function stroked() local l = CCLabelTTFStroke:create() l:setFontSize(30) return l end
local function button() local b = UIButton:create() b:setTitleFontSize(30) return b end

local cases = {
  {"LabelTTF", "NaN", function() return label(nan):getFontSize() end, 12},
  {"LabelTTF", "-1e+30", function() return label(-huge):getFontSize() end, 12},
  {"LabelTTF", "inf", function() return CCLabelTTF:create("a", "", 1 / 0, CCSize(10, 10), 0):getFontSize() end, 12},
  {"LabelTTF", "-inf", function() return CCLabelTTF:create("a", "", -1 / 0, CCSize(10, 10), 0, 0):getFontSize() end, 12},
  {"LabelTTF", "-5", function() local l = label(30) l:setFontSize(-5) return l:getFontSize() end, 30},
  {"LabelTTF", "NaN", function() local l = label(30) l:setFontSize(nan) return l:getFontSize() end, 30},
  {"LabelTTF", "-1", function() return CCTextFieldTTF:textFieldWithPlaceHolder("p", "", -1):getFontSize() end, 12},
  {"LabelTTF", "NaN", function() return ttf(CCControlButton:create("t", "", nan):getTitleLabel()):getFontSize() end, 12},
  {"LabelTTF", "-2", function()
    local b = CCControlButton:create("t", "", 30)
    b:setTitleTTFSizeForState(-2, CCControlStateNormal)
    return b:getTitleTTFSizeForState(CCControlStateNormal) end, 30},
  {"LabelTTFStroke", "-7", function() local l = stroked() l:setFontSize(-7) return l:getFontSize() end, 30},
  {"UIButton", "-1e+30", function() local b = button() b:setTitleFontSize(-huge) return b:getTitleFontSize() end, 30},
  {"UIButton", "NaN", function() local b = button() b:setTitleFontSize(nan) return b:getTitleFontSize() end, 30},
  {"UIButton", "-3", function() local b = button() b:setFontSize(-3) return b:getTitleFontSize() end, 30},
  {"UILabel", "-4", function()
    local l = UILabel:create() l:setFontSize(30) l:setFontSize(-4)
    return tolua.cast(l:getVirtualRenderer(), "CCLabelTTFStroke"):getFontSize() end, 30},
  {"UITextField", "-6", function() local f = UITextField:create() f:setFontSize(-6) end},
  {"EditBox", "-8", function() CCEditBox:create(CCSize(100, 40), CCScale9Sprite:create()):setFontSize(-8) end},
  {"EditBox", "-9", function() CCEditBox:create(CCSize(100, 40), CCScale9Sprite:create()):setFont("", -9) end},
  {"EditBox", "-70000", function()
    CCEditBox:create(CCSize(100, 40), CCScale9Sprite:create()):setPlaceholderFontSize(-70000) end},
  {"EditBox", "-10", function()
    CCEditBox:create(CCSize(100, 40), CCScale9Sprite:create()):setPlaceholderFont("", -10) end},
  {"PageText", "-11", function() PageText:create():setFontSize(-11) end},
  {"LabelTTF", "NaN", function() return UICCTextField:create("p", "", nan):getFontSize() end, 12},
}
for i, c in ipairs(cases) do
  local ok, size = pcall(c[3])
  io.stderr:write("case ", i, "\n")
  check("case " .. i .. " " .. c[1] .. " " .. c[2], ok and (c[4] == nil or size == c[4]), tostring(size))
end
io.stderr:write("cases ", #cases, "\n")

-- A finite size from 0 up is kept as given.
local stroke = stroked()
stroke:setFontSize(2147483647)
local taken = {label(0):getFontSize(), label(0.5):getFontSize(), label(1e6):getFontSize(), stroke:getFontSize()}
check("finite sizes from 0 up are taken", taken[1] == 0 and taken[2] == 0.5 and taken[3] == 1e6 and
  taken[4] == 2^31, taken[1], taken[2], taken[3], taken[4])
)lua";

struct Refusal
{
    const char* who;
    const char* size;
};

TEST(FontSizes, NaNNegativeAndEndlessSizesAreRefusedWithOneLineAndTheSizeKept)
{
    // The classes and sizes of the script's cases, in their order.
    const Refusal refusals[] = {
        {"LabelTTF", "NaN"}, {"LabelTTF", "-1e+30"},   {"LabelTTF", "inf"},    {"LabelTTF", "-inf"},
        {"LabelTTF", "-5"},  {"LabelTTF", "NaN"},      {"LabelTTF", "-1"},     {"LabelTTF", "NaN"},
        {"LabelTTF", "-2"},  {"LabelTTFStroke", "-7"}, {"UIButton", "-1e+30"}, {"UIButton", "NaN"},
        {"UIButton", "-3"},  {"UILabel", "-4"},        {"UITextField", "-6"},  {"EditBox", "-8"},
        {"EditBox", "-9"},   {"EditBox", "-70000"},    {"EditBox", "-10"},     {"PageText", "-11"},
        {"LabelTTF", "NaN"},
    };
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH, "",
        "--headless --frames 2 --resources " +
            testsupport::makeGameFolder("font-sizes", std::string(testsupport::kScriptCheck) + kScript));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.err.find("bad "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ok finite sizes from 0 up are taken"), std::string::npos) << run.err;
    const std::string tail = ": font sizes are finite numbers from 0 up";
    size_t at = 0;
    for (size_t i = 0; i < std::size(refusals); ++i) {
        const std::string caseLine = "case " + std::to_string(i + 1) + "\n";
        const size_t next = run.err.find(caseLine, at);
        ASSERT_NE(next, std::string::npos) << caseLine << run.err;
        // Exactly one line for the case, between the end of the one before and its own mark.
        const std::string lines = run.err.substr(at, next - at);
        const std::string line =
            std::string("Engine: ") + refusals[i].who + ": font size " + refusals[i].size + " refused" + tail;
        EXPECT_EQ(testsupport::countOf(lines, line), 1u) << "case " << i + 1 << ":\n" << lines;
        EXPECT_EQ(testsupport::countOf(lines, tail), 1u) << "case " << i + 1 << ":\n" << lines;
        at = next + caseLine.size();
    }
    EXPECT_NE(run.err.find("cases " + std::to_string(std::size(refusals))), std::string::npos) << run.err;
}

} // namespace
