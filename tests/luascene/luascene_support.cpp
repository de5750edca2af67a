// Scene-binding test helpers (see luascene_support.h).
#include "tests/luascene/luascene_support.h"

#include <SDL.h>

#include <map>
#include <memory>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCImage.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScriptSupport.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace luascene {

namespace {

class TestApplication : public CCApplication {
public:
    bool onLaunchFinished() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

std::unique_ptr<host::GLSurface> g_surface;

// Once per program: the application object, the surface and GL view, the director's design
// resolution and the Lua engine as the script engine.
void prepareEngine() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    static TestApplication application;
    std::string error;
    g_surface = host::GLSurface::create(kSurfaceWidth, kSurfaceHeight, &error);
    ASSERT_TRUE(g_surface) << error;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(g_surface.get());
    CCDirector::sharedDirector()->attachGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionShowAll);
    CCScriptEngineHolder::sharedInstance()->setEngine(CCLuaEngine::sharedLuaEngine());
}

}  // namespace

void SceneTest::SetUp() {
    prepareEngine();
    ASSERT_TRUE(g_surface);
    g_surface->makeCurrent();
    L = CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
}

void SceneTest::TearDown() {
    lua_settop(L, 0);
    CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
}

std::string SceneTest::run(const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
    lua_settop(L, top);
    return error;
}

std::string SceneTest::eval(const std::string& expression) {
    const int top = lua_gettop(L);
    std::string result;
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        result = std::string("ERROR: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    else
        result = lua_tostring(L, -1);
    lua_settop(L, top);
    return result;
}

std::string SceneTest::errorOf(const std::string& call) { return eval("select(2, pcall(" + call + "))"); }

void* SceneTest::globalPointer(const char* name) {
    lua_getglobal(L, name);
    void* pointer = tolua_tousertype(L, -1, nullptr);
    lua_pop(L, 1);
    return pointer;
}

void drawFrame() { CCDirector::sharedDirector()->mainLoop(); }

std::vector<uint8_t> surfacePixel(int x, int y) { return g_surface->readPixels(x, y, 1, 1); }

void tap(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    host::RunLoop::main().dispatchEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    host::RunLoop::main().dispatchEvent(e);
}

std::string solidPng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    static const std::string dir = testsupport::makeTempDir("luascene");
    static std::map<std::string, std::string> written;
    auto found = written.find(name);
    if (found != written.end()) return found->second;
    const std::string path = dir + "/" + name;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, width,
                                         height, 8));
    EXPECT_TRUE(image->saveToFile(path.c_str(), false)) << path;
    image->release();
    written[name] = path;
    return path;
}

}  // namespace luascene
