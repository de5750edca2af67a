// Control test helpers (see controls_support.h).
#include "tests/controls/controls_support.h"

#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/gamenodes/game_nodes_support.h"

using namespace engine;

namespace controls {

namespace {
// Reads the Lua state from the current Lua engine on each call, so that `hear` and `heardText`
// work from code with no fixture at hand, such as `Listener`.
lua_State* engineState()
{
    return CCLuaEngine::currentLuaEngine()->luaStack()->luaState();
}
} // namespace

void hear(const std::string& entry)
{
    // Appends the entry to the end of the Lua list `heardLog` by running a chunk with the entry
    // pasted into a single-quoted literal. The empty result expected from `run` means the chunk
    // ran without error.
    EXPECT_EQ(luatest::run(engineState(), "heardLog[#heardLog + 1] = '" + entry + "'"), "");
}

std::string heardText()
{
    // Joins the list in order, so the entries "native 1" and "lua 32" read "native 1, lua 32".
    // `heardLog` must already exist, which `ControlTest::SetUp` ensures.
    return luatest::eval(engineState(), "table.concat(heardLog, ', ')");
}

void Listener::onEvent(CCObject* sender, unsigned int controlEvent)
{
    lastSender = sender;
    hear("native " + std::to_string(controlEvent));
}

void touchCancelled(float x, float y)
{
    const int64_t id = 1;
    const float sx = x;
    // Design y counts up from the bottom while surface rows count down from the top, below the
    // letterbox, so y is flipped and shifted before delivery.
    const float sy = luascene::kSurfaceHeight - luascene::kLetterbox - y;
    CCEGLView::sharedOpenGLView()->deliverTouchesCancelled(1, &id, &sx, &sy);
}

void advance(float seconds)
{
    // One call steps every timer and action once by the whole interval.
    CCDirector::sharedDirector()->getScheduler()->update(seconds);
}

void ControlTest::SetUp()
{
    // The base setup must come first; the new scene is then run and one frame drawn so the stage
    // has entered and is running before any control is placed.
    luascene::SceneTest::SetUp();
    CCScene* scene = CCScene::create();
    stage = CCLayer::create();
    scene->addChild(stage);
    gamenodes::runScene(scene);
    luascene::drawFrame();
    ASSERT_TRUE(stage->isRunning());
    // The log is reset for each test, so `heardText` only shows what the test itself caused.
    ASSERT_EQ(run("heardLog = {}"), "");
}

void ControlTest::TearDown()
{
    // Controls are removed with cleanup while the scene and engine still exist, before the base
    // teardown takes them down.
    stage->removeAllChildrenWithCleanup(true);
    luascene::SceneTest::TearDown();
}

namespace {
int storeGlobalFunction(lua_State* L, const char* name)
{
    // Pushes the global, stores it by its stack index to get a handler id, then pops it so the Lua
    // stack is left as it was.
    lua_getglobal(L, name);
    const int id = toluafix_store_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
}
} // namespace

int ControlTest::luaHandler()
{
    // The third argument is the control event, so touch-up-inside logs "lua 32".
    EXPECT_EQ(run("recordControl = function(a, b, c) a1, a2, a3 = a, b, c; heardLog[#heardLog + 1] = 'lua ' .. c end"),
              "");
    return storeGlobalFunction(L, "recordControl");
}

int ControlTest::namedEventHandler()
{
    // Logs the event name itself, with no "lua " prefix, and keeps the box in `a2`.
    EXPECT_EQ(run("recordNamed = function(name, box) a2 = box; heardLog[#heardLog + 1] = name end"), "");
    return storeGlobalFunction(L, "recordNamed");
}

void ControlTest::put(CCNode* node, float x, float y)
{
    // The position is set before the node joins the stage.
    node->setPosition(CCPoint(x, y));
    stage->addChild(node);
}

} // namespace controls
