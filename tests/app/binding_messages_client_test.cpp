// What a user's script meets in the client at the bindings' edges: values a getter hands out
// as const (the button's title colour) taken by setters of their type, and the errors of
// calls a script gets wrong: '.' written for ':' (with no arguments, and before arguments, in a
// generated wrapper and a hand-written one), a handler that is not a function, an overloaded
// function none of whose forms takes the arguments, a const object where one is kept, a value
// whose owner is gone. The README's lines for calls with no object are what the client writes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each check prints "ok NAME" (or "bad NAME ...") to standard error; `expect(name, call,
// message)` checks the error text of pcall(call) after the script position the client puts
// before it.
const char* const kScript = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
local function rgb(c) return c.r .. "," .. c.g .. "," .. c.b end
local function expect(name, call, message)
    local ok, got = pcall(call)
    got = tostring(got):gsub("^[^\n]-:%d+: ", "")
    check(name, not ok and got == message, got)
end

local button = CCControlButton:create("Go", "Arial", 20)
button:setTitleColorForState(ccc3(200, 100, 50), 1)
local title = button:getTitleColorForState(1)
local label = CCLabelTTF:create("x", "Arial", 20)
scene:addChild(label)
label:setColor(title)
check("title colour", tolua.type(title) == "const ccColor3B" and rgb(label:getColor()) == "200,100,50",
    tolua.type(title), rgb(label:getColor()))

local node = CCNode:create()
scene:addChild(node)
local widget = UIWidget:create()
widget:setPosition(ccp(30, 40))
node:setAnchorPoint(widget:getPosition())
check("widget position", tostring(node:getAnchorPoint().x) == "30", tolua.type(widget:getPosition()))

expect("dot for colon", function() node.getTag() end,
    "error in function 'getTag'.\n     argument #1 is '[no object]'; 'CCNode' expected: the object is missing " ..
    "(was '.' used where ':' calls a method?).\n")
expect("nil handler", function() node:registerScriptHandler(nil) end,
    "error in function 'registerScriptHandler'.\n     argument #2 is 'nil'; 'function' expected.\n")
expect("no form", function() node:setPosition(ccp(1, 2), "up") end,
    "error in function 'setPosition'.\n     argument #3 is 'string'; '[no object]' expected; " ..
    "setPosition takes (number, number) or (CCPoint).\n")
expect("no form of a constructor", function() return CCSize(1) end,
    "error in function 'new'.\n     argument #3 is '[no object]'; 'number' expected; new takes () or (number, number).\n")

local dot = ": '.' was likely used where ':' calls a method (the arguments fit with the object first).\n"
expect("dot for colon before arguments", function() node.setPosition(1, 2) end,
    "error in function 'setPosition'.\n     argument #1 is 'number'; 'CCNode' expected" .. dot)
local scroll = CCScrollView:create()
expect("dot for colon, hand-written", function() scroll.registerScriptHandler(function() end, 0) end,
    "error in function 'registerScriptHandler'.\n     argument #1 is 'function'; 'CCScrollView' expected" .. dot)
local missing = CCDictionary:create():valueForKey("missing")
expect("const object", function() missing:retain() end,
    "error in function 'retain'.\n     argument #1 is 'const CCString', a const object that cannot be kept; " ..
    "make one to keep with CCString:create(s:getCString()).\n")

-- The frame is gone after this one, and with it what its offset points into.
local offset = CCSpriteFrame:create("missing.png", CCRect(0, 0, 1, 1)):getOffset()
local frames = 0
director:getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 2 then
        expect("dead value", function() node:setPosition(offset) end,
            "error in function 'setPosition'.\n     argument #2 is 'const CCPoint'; 'a live value' expected.\n")
    end
end, 0, false)
)lua";

TEST(BindingMessagesClient, ConstValuesAreTakenAndMistakesAreNamed)
{
    const std::string bundle =
        testsupport::makeGameFolder("binding-messages", std::string(testsupport::kScriptCheck) + kScript);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 3 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::expectChecksPassed(run, {"title colour", "widget position", "dot for colon", "nil handler", "no form",
                                          "no form of a constructor", "dot for colon before arguments",
                                          "dot for colon, hand-written", "const object", "dead value"});
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fenced block of `info` after `from` in `text`, without its fences; "" when there is none.
std::string blockAfter(const std::string& text, size_t from, const std::string& info)
{
    const std::string open = "```" + info + "\n";
    const size_t start = text.find(open, from);
    if (start == std::string::npos)
        return "";
    const size_t body = start + open.size();
    const size_t end = text.find("```\n", body);
    return end == std::string::npos ? "" : text.substr(body, end - body);
}

// The README's game of calls with no object, run in the client: what its standard error
// shows, each error before its stack traceback, is what the client writes.
TEST(BindingMessagesClient, TheReadmeShowsWhatTheClientWritesForMissingObjects)
{
    const std::string readme = readFile(std::string(SOURCE_DIR) + "/README.md");
    const size_t marker = readme.find("<!-- errors: missingobjects -->");
    ASSERT_NE(marker, std::string::npos);
    const std::string script = blockAfter(readme, marker, "lua");
    const std::string shown = blockAfter(readme, marker + 1, "text");
    ASSERT_NE(script, "");
    ASSERT_NE(shown, "");

    const std::string bundle = testsupport::makeGameFolder("missing-objects", script);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 6 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The shown errors, one per "Engine: " line with the lines after it. Lua shortens a long
    // script path to its end: both sides name the script by its path in the game folder.
    std::vector<std::string> errors;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Engine: ", 0) == 0)
            errors.emplace_back();
        ASSERT_FALSE(errors.empty()) << line;
        errors.back() += line + "\n";
    }
    ASSERT_EQ(errors.size(), 4u) << shown;
    const std::regex path(R"(\[LUA ERROR\] \S*/lua/main\.lua:)");
    const std::string written = std::regex_replace(run.err, path, "[LUA ERROR] lua/main.lua:");
    size_t at = 0;
    for (const std::string& shownError : errors) {
        const std::string readmeFolder = "[LUA ERROR] /home/me/mygame/";
        std::string error = shownError;
        ASSERT_NE(error.find(readmeFolder), std::string::npos) << error;
        error.replace(error.find(readmeFolder), readmeFolder.size(), "[LUA ERROR] ");
        const size_t found = written.find(error + "stack traceback:\n", at);
        EXPECT_NE(found, std::string::npos) << error << "\nin\n" << written;
        if (found != std::string::npos)
            at = found + error.size();
    }
}

} // namespace
