// The web page overlay opened by Utils:openUrlIn over a 640x1136 GL view: the views' frames,
// the load reports the platform sends, what the page says of the desktop opener, the back
// button, the touches it takes from the game, and what it draws. Also the other Utils helper
// that needs textures: sprite sheets kept for good.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/base/CCArray.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/runtime/CCDirector.h"
#include "game/FMLayerWebView.h"
#include "game/IosWebView.h"
#include "game/LuaGameModule.h"
#include "host/GLSurface.h"
#include "host/MainQueue.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/QuietApplication.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::CCDirector;
using host::FMUIWebViewBridge;

// The GL surface, the view's frame and the design resolution all use these numbers. With
// kResolutionShowAll on an equal frame the scale is 1, so a design unit is one surface pixel and
// the bridge's point frames are half of these (1136 pixels is 568 points, which is 518 + 50).
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
// Every test opens this page, and the first test checks both the bridge's url and the last entry
// of requestedPages against it.
const char kUrl[] = "https://example.com/notice";

// The process's Lua engine with the game's module, so menu taps reach Lua handlers.
class WebViewTest : public luatest::EngineTest
{
  protected:
    // Runs once for the whole suite. The application object is a static local, so it outlives
    // every test. The same surface is fetched twice, and the steps run in this order: surface,
    // frame size, director attach, design resolution.
    static void SetUpTestSuite()
    {
        static testsupport::QuietApplication application;
        ASSERT_NE(testsupport::glSurface(kWidth, kHeight), nullptr);
        engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
        view->setSurface(testsupport::glSurface(kWidth, kHeight));
        view->setFrameSize(kWidth, kHeight);
        CCDirector::sharedDirector()->attachGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, engine::kResolutionShowAll);
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        // The result is kept in a static, so registration runs only for the first test on the
        // process-wide engine and later tests only recheck the saved result.
        static const bool registered = registerGameLuaModule(L) == 1;
        ASSERT_TRUE(registered);
        // Each test gets a fresh scene whose one menu item counts taps into the Lua global taps.
        // The menu sits at (90, 50), under the back button, so a test can tell whether a touch
        // went past the overlay. The first test has no running scene yet and calls runWithScene;
        // later tests call replaceScene.
        ASSERT_EQ(run(R"(
            scene = CCScene:create()
            taps = 0
            local item = CCMenuItemLabel:create(CCLabelTTF:create("under", "", 40))
            item:registerScriptTapHandler(function() taps = taps + 1 end)
            menu = CCMenu:create()
            menu:addChild(item)
            menu:setPosition(ccp(90, 50)) -- under the back button
            scene:addChild(menu)
            local director = CCDirector:sharedDirector()
            if director:getRunningScene() then director:replaceScene(scene) else director:runWithScene(scene) end
        )"),
                  "");
        // A frame runs so the pending scene becomes the running scene before the test looks at its
        // children.
        CCDirector::sharedDirector()->mainLoop();
    }

    void TearDown() override
    {
        // The empty scene and one more frame take the overlay and the menu off the running scene,
        // so the next test starts without an old page.
        CCDirector::sharedDirector()->replaceScene(engine::CCScene::create());
        CCDirector::sharedDirector()->mainLoop();
        EngineTest::TearDown();
    }

    // The page layer of the overlay the running scene holds, or null.
    FMLayerWebView* page()
    {
        // If several IosWebView children exist, the last one wins, and each one found must be at z
        // order 1000. After the back button the holder stays with no children, and page() then
        // returns null.
        engine::CCNode* holder = nullptr;
        engine::CCArray* children = CCDirector::sharedDirector()->getRunningScene()->getChildren();
        for (unsigned i = 0; i < children->count(); ++i) {
            if (auto* web = dynamic_cast<IosWebView*>(children->objectAtIndex(i))) {
                holder = web;
                EXPECT_EQ(web->getZOrder(), 1000);
            }
        }
        if (!holder || !holder->getChildren() || holder->getChildren()->count() == 0)
            return nullptr;
        return dynamic_cast<FMLayerWebView*>(holder->getChildren()->objectAtIndex(0));
    }

    // A finger down and up at a point of the design area (y up).
    static void tapAt(float x, float y)
    {
        // The touch id is fixed at 3 and unchanged from begin to end. The view takes y downward,
        // so design y 600 becomes 1136 - 600 = 536; with scale 1 no other conversion is needed.
        const int64_t id = 3;
        const float sx = x, sy = kHeight - y;
        engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
        view->deliverTouchesBegan(1, &id, &sx, &sy);
        view->deliverTouchesEnded(1, &id, &sx, &sy);
    }
};

TEST_F(WebViewTest, LaysThePageAboveAToolbarOfFiftyPoints)
{
    ASSERT_EQ(run(std::string("Utils:openUrlIn('") + kUrl + "')"), "");
    FMLayerWebView* layer = page();
    ASSERT_NE(layer, nullptr);
    const FMUIWebViewBridge* bridge = layer->bridge();
    EXPECT_EQ(bridge->url(), kUrl);
    EXPECT_EQ(FMUIWebViewBridge::requestedPages().back(), kUrl);
    const host::ViewFrame web = bridge->webViewFrame(), bar = bridge->toolbarFrame(), all = bridge->viewFrame();
    // The frames are compared as vectors so that a failure prints all four numbers at once.
    EXPECT_EQ((std::vector<int>{web.x, web.y, web.width, web.height}), (std::vector<int>{0, 0, 320, 518}));
    EXPECT_EQ((std::vector<int>{bar.x, bar.y, bar.width, bar.height}), (std::vector<int>{0, 518, 640, 50}));
    EXPECT_EQ((std::vector<int>{all.width, all.height}), (std::vector<int>{640, 1136}));
    // Two pixels a point: the toolbar is the bottom 100 pixels, the page everything above.
    const engine::CCRect button = layer->backButtonRect();
    // At 2 pixels a point the 50-point toolbar fills design rows 0 to 100, which is where the back
    // button lies.
    EXPECT_EQ(button.origin.y, 0);
    EXPECT_EQ(button.size.height, 100);
}

TEST_F(WebViewTest, LoadReportsEnableThePageOrShowTheAlert)
{
    ASSERT_EQ(run(std::string("Utils:openUrlIn('") + kUrl + "')"), "");
    FMUIWebViewBridge* bridge = page()->bridge();
    // The page ignores input until a load finishes.
    EXPECT_FALSE(bridge->isUserInteractionEnabled());
    // A cancelled load raises no alert, but each -1009 failure raises one; the two identical
    // errors give 2, and the page stays shown through them.
    bridge->didFailLoadWithError(FMUIWebViewBridge::kCancelledLoad);
    EXPECT_EQ(bridge->alertsShown(), 0);
    bridge->didFailLoadWithError(-1009);
    bridge->didFailLoadWithError(-1009);
    EXPECT_EQ(bridge->alertsShown(), 2);
    EXPECT_TRUE(bridge->isShown());
    bridge->webViewDidFinishLoad();
    EXPECT_TRUE(bridge->isUserInteractionEnabled());
}

TEST_F(WebViewTest, BackButtonClosesThePageBeforeItLoadsAndTheGameGetsNoTouch)
{
    ASSERT_EQ(run(std::string("Utils:openUrlIn('") + kUrl + "')"), "");
    FMLayerWebView* layer = page();
    ASSERT_NE(layer, nullptr);
    // (320, 600) lies above the 100-pixel toolbar, so the page takes the touch and stays open.
    tapAt(320, 600); // on the page: taken, nothing happens
    EXPECT_NE(page(), nullptr);
    const engine::CCRect button = layer->backButtonRect();
    tapAt(button.getMidX(), button.getMidY());
    EXPECT_EQ(page(), nullptr) << "the holder stays, empty";
    // The menu at (90, 50) lies under the button, and taps stays 0 because the overlay took the
    // touch that closed it.
    EXPECT_EQ(eval("taps"), "0");
    tapAt(button.getMidX(), button.getMidY()); // the overlay is gone: the game's menu answers
    EXPECT_EQ(eval("taps"), "1");
}

TEST_F(WebViewTest, DrawsTheWhitePageAndTheBlackToolbar)
{
    ASSERT_EQ(run(std::string("Utils:openUrlIn('") + kUrl + "')"), "");
    // One frame draws the overlay before the pixels are read.
    CCDirector::sharedDirector()->mainLoop();
    host::GLSurface* surface = testsupport::glSurface(kWidth, kHeight);
    // Rows here count from the bottom, as in design space, so y 40 falls in the 100-pixel toolbar
    // and y 900 in the page. Only the RGB bytes are compared; alpha is not checked.
    const std::vector<uint8_t> toolbar = surface->readPixels(600, 40, 1, 1);
    const std::vector<uint8_t> pageArea = surface->readPixels(600, 900, 1, 1);
    EXPECT_EQ((std::vector<int>{toolbar[0], toolbar[1], toolbar[2]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{pageArea[0], pageArea[1], pageArea[2]}), (std::vector<int>{255, 255, 255}));
}

// With a window the page goes to the desktop opener (found through PATH: a script the test
// writes) and says what became of it once the opener exits; a failed opener is reported, not
// taken for an opened page.
TEST_F(WebViewTest, ThePageSaysWhatTheDesktopOpenerDid)
{
    // Each case gives the shell body of a fake xdg-open, the note the page must end on, and
    // whether the page then counts as loaded, that is, takes input.
    const struct
    {
        const char* opener;
        const char* note;
        bool loaded;
    } cases[] = {
        {"exit 0", "Opened in the desktop browser", true},
        {"echo 'xdg-open: no method available for opening' >&2; exit 3",
         "Not opened: the desktop opener xdg-open failed with status 3 (no program to open it with)", false},
        {"kill -9 $$", "Not opened: the desktop opener xdg-open was ended by signal 9", false},
    };
    // PATH is saved so it can be restored after the loop; while the loop runs it holds only the
    // temp dir, so only the fake opener can be found.
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    const std::string bin = testsupport::makeTempDir("opener");
    setenv("PATH", bin.c_str(), 1);
    for (const auto& c : cases) {
        // The script is rewritten for each case. The temporary stream closes at the end of the
        // statement, so the file is complete before chmod and the launch.
        std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n" << c.opener << "\n";
        chmod((bin + "/xdg-open").c_str(), 0755);
        ASSERT_EQ(run(std::string("Utils:openUrlIn('") + kUrl + "')"), "");
        FMLayerWebView* layer = page();
        ASSERT_NE(layer, nullptr);
        FMUIWebViewBridge* bridge = layer->bridge();
        bridge->openInDesktop(); // what a shown window does: headless, the page waits for the caller
        // The note is set at once, while the opener is still running.
        EXPECT_EQ(bridge->note(), "Opening in the desktop browser") << c.opener;
        // Polls at most 5000 times with 2 ms sleeps, about 10 seconds, and drains the main queue
        // each turn so the opener's result can reach the bridge. The loop ends as soon as the note
        // changes.
        for (int turn = 0; turn < 5000 && bridge->note() == "Opening in the desktop browser"; ++turn) {
            host::MainQueue::drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(bridge->note(), c.note) << c.opener;
        EXPECT_STREQ(layer->noteLabel()->getString(), c.note) << "the page shows the note";
        EXPECT_EQ(bridge->isUserInteractionEnabled(), c.loaded) << c.opener;
        EXPECT_EQ(bridge->alertsShown(), 0) << "no network error: " << c.opener;
        // The back action ends this case's page before the next case opens another.
        bridge->backClicked();
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(WebViewTest, OpenUrlInChecksItsArgument)
{
    // run returns the Lua error text and an empty string on success, so a missing argument and a
    // table in place of the url both give an error that names openUrlIn.
    EXPECT_NE(run("Utils:openUrlIn()").find("openUrlIn"), std::string::npos);
    EXPECT_NE(run("Utils:openUrlIn({})").find("openUrlIn"), std::string::npos);
}

TEST_F(WebViewTest, SheetLoadedForGoodKeepsItsFramesWhenUnusedFramesGo)
{
    const std::string dir = testsupport::makeTempDir("sheets") + "/";
    // The 8x8 RGBA image has every byte set to 200 and is saved as the sheet's texture.
    std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    engine::CCImage* image = new engine::CCImage();
    ASSERT_TRUE(
        image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), engine::CCImage::kFmtRawData, 8, 8, 8));
    ASSERT_TRUE(image->saveToFile((dir + "sheet.png").c_str(), false));
    image->release();
    std::string frames;
    // Both frames cover the same 4x4 corner of the texture; only their names differ.
    for (const char* name : {"kept_a.png", "kept_b.png"})
        frames += std::string("<key>") + name +
                  "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
                  "<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>";
    // The format-2 plist names its texture relative to the plist's own directory, which is where
    // sheet.png was written.
    const std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                              "<key>frames</key><dict>" +
                              frames +
                              "</dict>"
                              "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                              "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    std::ofstream(dir + "sheet.plist") << sheet;
    ASSERT_EQ(run("Utils:loadPlistForever('" + dir + "sheet.plist')"), "");
    engine::CCSpriteFrameCache* cache = engine::CCSpriteFrameCache::sharedSpriteFrameCache();
    // Nothing else holds these frames, so removeUnusedSpriteFrames would drop them unless
    // loadPlistForever keeps them.
    cache->removeUnusedSpriteFrames();
    EXPECT_NE(cache->spriteFrameByName("kept_a.png"), nullptr);
    EXPECT_NE(cache->spriteFrameByName("kept_b.png"), nullptr);
    // A plist that does not exist raises no Lua error.
    EXPECT_EQ(run("Utils:loadPlistForever('" + dir + "missing.plist')"), "");
}

} // namespace
