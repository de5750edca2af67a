// The engine's log lines in the client name the script line whose call caused them: in the
// main script, in a module and in a chunk the script names itself, at start-up and in a
// frame's handler, in a coroutine; lines written outside script calls (start-up, a frame's
// own work) name none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kMainScript = R"lua(
local menu = require("lua.scenes.menu")
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
CCNode:create():runAction(nil) -- main: runAction
menu.refuseAll()
loadstring("local node = CCNode:create()\nnode:runAction(nil) -- chunk: runAction", "=mychunk")()

local frames = 0
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames ~= 2 then return end
  scene:runAction(nil) -- main: handler
  coroutine.wrap(function()
    scene:runAction(nil) -- main: coroutine
  end)()
  local capture = CCRenderTexture:create(4, 4)
  capture:begin() -- left open: the director closes it at the next frame's start
end, 0, false)
)lua";

const char* const kMenuModule = R"lua(
local menu = {}

function menu.refuseAll()
  CCDirector:sharedDirector():replaceScene(nil) -- menu: replaceScene
  CCTransitionFade:create(0.5, nil) -- menu: transition
  CCSprite:create("no/such.png") -- menu: file
  CCSprite:createWithSpriteFrameName("no-such-frame.png") -- menu: frame
end

return menu
)lua";

// The chunk the main script loads under a name of its own.
const char* const kNamedChunk = "local node = CCNode:create()\nnode:runAction(nil) -- chunk: runAction";

// The line of `script` that holds `marker`, counted from 1.
int lineOf(const std::string& script, const std::string& marker)
{
    const size_t at = script.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return 1 + static_cast<int>(std::count(script.begin(), script.begin() + at, '\n'));
}

TEST(EngineLogPlaces, ALineCausedByAScriptCallNamesTheScriptLine)
{
    const std::string bundle = testsupport::makeGameFolder("log-places", kMainScript);
    std::filesystem::create_directories(bundle + "/lua/scenes");
    std::ofstream(bundle + "/lua/scenes/menu.lua") << kMenuModule;
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 4 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);

    struct Case
    {
        const char* line; // the start of the logged line
        const char* script;
        const char* file; // as the game names it
        const char* marker;
    };
    const Case cases[] = {
        {"Node: runAction needs an action", kMainScript, "lua/main.lua", "main: runAction"},
        {"Node: runAction needs an action", kNamedChunk, "mychunk", "chunk: runAction"},
        {"Director: replaceScene needs a scene", kMenuModule, "lua/scenes/menu.lua", "menu: replaceScene"},
        {"Transition: needs an incoming scene", kMenuModule, "lua/scenes/menu.lua", "menu: transition"},
        {"", kMenuModule, "lua/scenes/menu.lua", "menu: file"},
        {"", kMenuModule, "lua/scenes/menu.lua", "menu: frame"},
        {"Node: runAction needs an action", kMainScript, "lua/main.lua", "main: handler"},
        {"Node: runAction needs an action", kMainScript, "lua/main.lua", "main: coroutine"},
    };
    for (const Case& c : cases) {
        const std::string place =
            std::string(" (at ") + c.file + ":" + std::to_string(lineOf(c.script, c.marker)) + ")\n";
        const size_t end = run.err.find(place);
        ASSERT_NE(end, std::string::npos) << c.marker << "\n" << run.err.substr(0, 4000);
        const size_t start = run.err.rfind('\n', end) + 1;
        EXPECT_EQ(run.err.compare(start, 8 + std::strlen(c.line), std::string("Engine: ") + c.line), 0)
            << c.marker << "\n"
            << run.err.substr(0, 4000);
        EXPECT_EQ(testsupport::countOf(run.err, place), 1u) << c.marker << "\n" << run.err.substr(0, 4000);
    }

    // Outside script calls: the start-up lines, and the director's own check at a frame's start.
    const std::string leftOpen = "Engine: Director: a render texture capture was left open; the window's framebuffer, "
                                 "viewport and matrices are put back at the start of each frame\n";
    EXPECT_EQ(testsupport::countOf(run.err, leftOpen), 1u) << run.err.substr(0, 4000);
    EXPECT_NE(run.out.find("Engine: surface size: "), std::string::npos) << run.out.substr(0, 4000);
    EXPECT_EQ(run.out.find(" (at "), std::string::npos) << run.out.substr(0, 4000);
}

} // namespace
