// Scene-binding test helpers (see luascene_support.h).
#include "tests/luascene/luascene_support.h"

#include <SDL.h>

#include <map>
#include <memory>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCImage.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "tests/support/HostEvents.h"
#include "tests/support/QuietApplication.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace luascene {

namespace {

std::unique_ptr<host::GLSurface> g_surface;

// Once per program: the application object, the surface and GL view, and the director's
// design resolution.
void prepareEngine()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    static testsupport::QuietApplication application;
    std::string error;
    g_surface = host::GLSurface::create(kSurfaceWidth, kSurfaceHeight, &error);
    ASSERT_TRUE(g_surface) << error;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(g_surface.get());
    CCDirector::sharedDirector()->attachGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionShowAll);
}

} // namespace

void SceneTest::SetUp()
{
    prepareEngine();
    ASSERT_TRUE(g_surface);
    g_surface->makeCurrent();
    luatest::EngineTest::SetUp(); // the Lua engine as the script engine
}

// The code runs on a log started afresh: its log holds each line it wrote and, at its end, the
// counts of those it wrote again.
std::string SceneTest::logOf(const std::string& code)
{
    CCLogWriteCounts();
    testing::internal::CaptureStderr();
    const std::string error = run(code);
    CCLogWriteCounts();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "") << code;
    return log;
}

void drawFrame()
{
    CCDirector::sharedDirector()->mainLoop();
}

std::vector<uint8_t> surfacePixel(int x, int y)
{
    return g_surface->readPixels(x, y, 1, 1);
}

void tap(int x, int y)
{
    testsupport::click(x, y);
}

std::string solidPng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    static const std::string dir = testsupport::makeTempDir("luascene");
    static std::map<std::string, std::string> written;
    auto found = written.find(name);
    if (found != written.end())
        return found->second;
    const std::string path = dir + "/" + name;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {r, g, b, 255});
    CCImage* image = new CCImage();
    EXPECT_TRUE(
        image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, width, height, 8));
    EXPECT_TRUE(image->saveToFile(path.c_str(), false)) << path;
    image->release();
    written[name] = path;
    return path;
}

} // namespace luascene
