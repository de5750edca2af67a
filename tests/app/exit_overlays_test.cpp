// The client ended while a host overlay shows: a toast (through the kits' bridge, and the one
// the channel's logout shows), an alert, the game's web page overlay and the publisher kit's
// web login page, the keyboard of an edit box, and the kits' windows with their timers running
// (the channel's login over the game, the publisher's banner rotation). Each case's script
// brings its overlay up and the client ends with it there, headless and in a window on an X
// display of the test's own: the exit must be clean, status 0 with nothing on the output that
// tells of a fault. The demo's game folder gives the kits their settings and images; their
// services are a fake on loopback. The plain suite runs the client with freed memory filled;
// CI runs the program again with the client under AddressSanitizer (scripts/asan_handlers.sh),
// where any read of what the exit has already destroyed fails the case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/ClientProcess.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualDisplay.h"

namespace {

// The game under every overlay: one green, so that the last frame tells what was drawn over it.
const char* const kGame = R"lua(
local scene = CCScene:create()
scene:addChild(CCLayerColor:create(ccc4(0, 128, 0, 255)))
CCDirector:sharedDirector():runWithScene(scene)
local function call(class, method) LuaOC:LuaOCCallFunctionNoParameter_returnNull(class, method) end
-- Runs `show` once, on frame `n` of the running scene (what needs the running scene, or must
-- still be up when the client ends however slow its frames are).
local function onFrame(n, show)
  local scheduler = CCDirector:sharedDirector():getScheduler()
  local entry, frame = nil, 0
  entry = scheduler:scheduleScriptFunc(function()
    frame = frame + 1
    if frame < n then return end
    scheduler:unscheduleScriptEntry(entry)
    show()
  end, 0, false)
end
)lua";

struct ExitCase
{
    const char* name;
    const char* show; // Lua after kGame that brings the overlay up
    // Whether the last frame shows the overlay over the game; otherwise the script writes
    // "shown" on standard error once the overlay is up.
    bool drawn;
    // Whether the script ends the client itself once the overlay is up; the others end after
    // kFrames frames.
    bool endsItself;
};

constexpr int kFrames = 10;

const ExitCase kCases[] = {
    // Two frames before the end: the toast goes by itself after two seconds of the host's clock.
    {"a toast through the kits' bridge", R"lua(
onFrame(KFRAMES - 2, function()
  local text = CCArray:create()
  text:addObject(LuaParameter:createString("goodbye"))
  LuaOC:LuaOCCallFunction_returnNull("ZRHudView", "iZRToast:", text)
end)
)lua",
     true, false},
    // The logout's toast shows, then the game hears of the logout and ends at once.
    {"the toast of the channel's logout", R"lua(
call("morvik_sdk", "sdk_init")
LuaOC:RegisterListener("morvik_sdk", "addLogOutListener:", function()
  io.stderr:write("shown\n")
  CCDirector:sharedDirector():endToLua()
end)
call("morvik_sdk", "sdk_logout")
)lua",
     false, true},
    {"an alert", R"lua(
call("WeChat", "share_alert")
)lua",
     true, false},
    // Not a web address: a window would have the desktop's browser open one.
    {"the game's web page overlay", R"lua(
onFrame(1, function() Utils:openUrlIn("about:blank") end)
)lua",
     true, false},
    {"the publisher kit's web login page", R"lua(
call("morvik_sdk", "sdk_init")
call("DUVedoroza", "showLoginView")
)lua",
     true, false},
    {"the keyboard of an edit box", R"lua(
local box = CCEditBox:create(CCSize(440, 56), CCScale9Sprite:create("inputBg.png"))
box:setPosition(ccp(320, 500))
box:registerScriptEditBoxHandler(function(event) if event == "began" then io.stderr:write("shown\n") end end)
scene:addChild(box)
onFrame(1, function() box:touchDownAction(box, CCControlEventTouchUpInside) end)
)lua",
     false, false},
    // The kits' start sets the banner's rotation going; the login window comes over the game.
    {"the channel's login window, the publisher's banner timer running", R"lua(
call("morvik_sdk", "sdk_init")
call("morvik_sdk", "sdk_login")
)lua",
     true, false},
};

// What a fault at exit leaves on the output: a sanitizer's report, the allocator's or the C++
// runtime's abort message, a failed assertion, a script error.
const char* const kFaultSigns[] = {"AddressSanitizer", "runtime error:",   "corrupted", "double free", "free():",
                                   "malloc():",        "terminate called", "Assertion", "LUA ERROR"};

// Pixels of the picture that are not the game's green.
int pixelsOverTheGame(const testsupport::Screenshot& shot)
{
    int count = 0;
    for (size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
        const uint8_t* p = &shot.rgba[i];
        count += !(p[0] < 8 && p[1] > 120 && p[1] < 136 && p[2] < 8);
    }
    return count;
}

// Runs the case in a user folder of its own (its script the update folder's main.lua, the
// kits' services at `services`) with `display` as extra environment and `mode` as arguments.
void endWithOverlayUp(const ExitCase& c, const std::string& services, const std::string& display,
                      const std::string& mode)
{
    SCOPED_TRACE(c.name);
    const std::string dir = testsupport::makeTempDir("exit-overlay");
    demotest::pointKitsAt(dir, services);
    const std::string scripts = dir + "/Documents/QRB/1.2.0/lua";
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts + "/main.lua") << "local KFRAMES = " << kFrames << "\n" << kGame << c.show;
    const std::string shot = dir + "/last.png";
    const int frames = c.endsItself ? 2000 : kFrames;
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH,
        "ENGINE_USER_ROOT='" + dir + "' GLIBC_TUNABLES=" + testsupport::kFilledFreesTunables + " " + display,
        mode + " --frames " + std::to_string(frames) + (c.drawn ? " --screenshot '" + shot + "'" : ""));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* sign : kFaultSigns)
        EXPECT_EQ(run.output.find(sign), std::string::npos) << sign << " in:\n" << run.output;
    if (c.drawn) {
        testsupport::Screenshot picture;
        ASSERT_TRUE(testsupport::readScreenshot(shot, &picture)) << run.output;
        EXPECT_GT(pixelsOverTheGame(picture), 100) << "the overlay is not up at the end";
    } else {
        EXPECT_NE(run.err.find("shown\n"), std::string::npos) << "the overlay is not up at the end:\n" << run.output;
    }
}

void endWithEachOverlayUp(const std::string& display, const std::string& mode)
{
    const testsupport::KitFakeServer services;
    for (const ExitCase& c : kCases)
        endWithOverlayUp(c, services.baseURL(), display, mode);
}

TEST(ExitWithOverlays, HeadlessClientEndsCleanWithEachOverlayUp)
{
    endWithEachOverlayUp("", "--headless");
}

TEST(ExitWithOverlays, WindowedClientEndsCleanWithEachOverlayUp)
{
    const testsupport::VirtualDisplay display("800x1200x24");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start (scripts/deps.sh installs it)";
    endWithEachOverlayUp("SDL_VIDEODRIVER=x11 DISPLAY=" + display.name(), "");
}

} // namespace
