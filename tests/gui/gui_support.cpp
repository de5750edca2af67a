// Widget test helpers (see gui_support.h).
#include "tests/gui/gui_support.h"

#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/gamenodes/game_nodes_support.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace gui {

// Builds a scene holding only the widget layer, runs it and draws one frame so the layer is on
// stage before any test touches it; an ASSERT failing here ends SetUp early, leaving the layer and
// the Lua globals unset.
void WidgetTest::SetUp() {
    luascene::SceneTest::SetUp();
    CCScene* scene = CCScene::create();
    layer = extension::UILayer::create();
    scene->addChild(layer);
    gamenodes::runScene(scene);
    luascene::drawFrame();  // the scene goes on stage and the layer enters
    ASSERT_TRUE(layer->isRunning());
    // Each test starts with an empty global `calls` list for `recordingHandler` to append to.
    ASSERT_EQ(run("calls = {}"), "");
    // The widget classes are bound elsewhere; their events need the type names known to Lua.
    for (const char* type : {"UIWidget", "UICheckBox", "UISlider"}) {
        // luaL_getmetatable pushes whatever the registry holds under the name, and a table there
        // means the type is registered. Popping keeps the stack balanced, and tolua_usertype runs
        // only for missing names, so existing bindings stay as they are.
        luaL_getmetatable(L, type);
        const bool known = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!known) tolua_usertype(L, type);
    }
}

void WidgetTest::TearDown() {
    // The layer is cleared while the base fixture's state is still live, before its own teardown
    // runs.
    layer->clear();
    luascene::SceneTest::TearDown();
}

int WidgetTest::recordingHandler() {
    EXPECT_EQ(run("recorder = function(w, e, v) sender = w; calls[#calls + 1] = e .. ':' .. v end"), "");
    // The stored function is taken from the stack top, so the global is pushed first and popped
    // after storing; the stack ends as it began.
    lua_getglobal(L, "recorder");
    const int id = toluafix_store_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
}

std::string WidgetTest::calls() { return eval("table.concat(calls, ' ')"); }

namespace {
// Design points are y-up and the view takes y-down surface points, so y is flipped against the
// surface height less the letterbox. Each phase sends one touch, id 1, through the given member of
// the shared GL view.
void deliver(void (CCEGLViewProtocol::*phase)(int, const int64_t[], const float[], const float[]), float x, float y) {
    const int64_t id = 1;
    const float sx = x;
    const float sy = luascene::kSurfaceHeight - luascene::kLetterbox - y;
    (CCEGLView::sharedOpenGLView()->*phase)(1, &id, &sx, &sy);
}
}  // namespace

void touchBegan(float x, float y) { deliver(&CCEGLViewProtocol::deliverTouchesBegan, x, y); }
void touchMoved(float x, float y) { deliver(&CCEGLViewProtocol::deliverTouchesMoved, x, y); }
void touchEnded(float x, float y) { deliver(&CCEGLViewProtocol::deliverTouchesEnded, x, y); }

void tapAt(float x, float y) {
    touchBegan(x, y);
    touchEnded(x, y);
}

std::string writePng(const std::string& name, int width, int height,
                     const std::function<std::vector<uint8_t>(int x, int y)>& colour) {
    // The temporary directory is made once per process; each call writes its file again at
    // dir/name.
    static const std::string dir = testsupport::makeTempDir("gui");
    const std::string path = dir + "/" + name;
    std::vector<uint8_t> rgba;
    // Rows go top to bottom with the bytes of each pixel appended in order, so `colour` must
    // return exactly four bytes (RGBA) to fill width × height × 4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::vector<uint8_t> c = colour(x, y);
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, width,
                                         height, 8));
    EXPECT_TRUE(image->saveToFile(path.c_str(), false));
    image->release();
    return path;
}

std::string solidPng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    return writePng(name, width, height, [&](int, int) { return std::vector<uint8_t>{r, g, b, 255}; });
}

std::vector<uint8_t> pixelAt(float x, float y) {
    // Coordinates are truncated to whole pixels, and the letterbox offset is added to y to reach
    // the surface row.
    return luascene::surfacePixel(static_cast<int>(x), luascene::kLetterbox + static_cast<int>(y));
}

}  // namespace gui
