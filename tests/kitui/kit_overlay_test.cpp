// The kit window over the running game in the headless client's GL view: the frame presented
// shows the kit's white title bar over the game's red, the game's frames are unharmed once the
// window goes, and while the kit window is key taps and typed text reach it, not the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouchDelegateProtocol.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "host/AlertView.h"
#include "host/Device.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "host/ui/AlertView.h"
#include "host/ui/ScreenOverlay.h"
#include "host/ui/TextField.h"
#include "host/ui/WindowOverlayView.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContainerV.h"
#include "tests/support/ClientProcess.h"
#include "tests/support/HostEvents.h"
#include "tests/support/KitDriver.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/QuietApplication.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// The game's touch handler: counts the touches it is offered.
class GameTouches : public CCObject, public CCTouchDelegate
{
  public:
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++began;
        return true;
    }
    void ccTouchEnded(CCTouch*, CCEvent*) override { ++ended; }
    int began = 0, ended = 0;
};

std::unique_ptr<host::GLSurface> g_surface;
std::unique_ptr<testsupport::QuietApplication> g_application;

class KitOverlay : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(host::Device::select("iphone"));
        g_application = std::make_unique<testsupport::QuietApplication>();
        std::string error;
        g_surface = host::GLSurface::create(640, 1136, &error);
        ASSERT_TRUE(g_surface) << error;
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setSurface(g_surface.get());
        CCDirector::sharedDirector()->attachGLView(view);
    }
    static void TearDownTestSuite()
    {
        host::ui::ScreenOverlay::uninstall();
        CCEGLView::sharedOpenGLView()->setSurface(nullptr);
        g_surface.reset();
        g_application.reset();
    }
    void SetUp() override
    {
        host::ui::ScreenOverlay::install();
        CCScene* scene = CCScene::create();
        scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
        CCDirector* director = CCDirector::sharedDirector();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        game = new GameTouches();
        director->getTouchDispatcher()->registerTargetedDelegate(game, 0, true);
    }
    void TearDown() override
    {
        JQBaseWindow::instance().close();
        CCDirector::sharedDirector()->getTouchDispatcher()->unregisterAllDelegates();
        game->release();
        CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
    }

    // One frame through the director and the GL view, as presented.
    testsupport::Screenshot frame()
    {
        g_surface->keepNextPresentedFrame();
        CCDirector::sharedDirector()->mainLoop();
        const std::string path = testsupport::makeTempDir("kitoverlay") + "/frame.png";
        testsupport::Screenshot shot;
        EXPECT_TRUE(g_surface->savePNG(path));
        EXPECT_TRUE(testsupport::readScreenshot(path, &shot));
        return shot;
    }
    static void click(int x, int y) { testsupport::click(x, y); }

    testsupport::KitDriver driver;
    GameTouches* game = nullptr;
};

// The kit window as the login road shows it: a controller whose view holds the container.
std::shared_ptr<JQContainerV> showKitWindow()
{
    auto controller = std::make_shared<host::ui::ViewController>();
    auto container = host::ui::make<JQContainerV>();
    controller->view()->addSubview(container);
    JQBaseWindow& window = JQBaseWindow::instance();
    window.setRootViewController(controller);
    window.show();
    return container;
}

TEST_F(KitOverlay, KitWindowDrawsOverTheGameAndTheGameDrawsOnAfterwards)
{
    testsupport::Screenshot before = frame();
    ASSERT_EQ(before.width, 640);
    EXPECT_EQ(before.pixel(520, 80), (std::vector<uint8_t>{255, 0, 0, 255})) << "the game alone";

    showKitWindow();
    testsupport::Screenshot shown = frame();
    EXPECT_EQ(shown.pixel(520, 80), (std::vector<uint8_t>{255, 255, 255, 255})) << "white under the title bar";
    const std::vector<uint8_t> dimmed = shown.pixel(6, 6);
    EXPECT_NEAR(dimmed[0], 128, 2) << "the game shows through the window's dimming";
    EXPECT_EQ(dimmed[1], 0);

    JQBaseWindow::instance().close();
    testsupport::Screenshot after = frame();
    EXPECT_EQ(after.pixel(520, 80), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(after.pixel(6, 6), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(KitOverlay, TapsAndTextGoToTheKeyKitWindowNotToTheGame)
{
    click(320, 900);
    EXPECT_EQ(game->began, 1) << "without a kit window the game hears taps";

    std::shared_ptr<JQContainerV> container = showKitWindow();
    auto field = host::ui::make<host::ui::TextField>(host::ui::Rect(10, 10, 200, 30));
    auto content = host::ui::make<host::ui::View>();
    content->addSubview(field);
    container->setContentView(content, 0);
    int backs = 0;
    container->addBackBtnClickedTarget([&](host::ui::Control&) { ++backs; });
    click(520, 80); // on the title bar
    click(70, 120); // on the back button (15..40, 20..40 in the bar at 10, 30)
    EXPECT_EQ(game->began, 1) << "no tap reached the game";
    EXPECT_EQ(backs, 1);

    // The field takes the tap, and then the typed text.
    host::ui::Rect box = field->convertRect(field->bounds(), nullptr);
    click(static_cast<int>(box.midX() * 2), static_cast<int>(box.midY() * 2));
    ASSERT_TRUE(field->isFirstResponder());
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "hi", sizeof(e.text.text));
    host::RunLoop::main().dispatchEvent(e);
    EXPECT_EQ(field->text(), "hi");
    field->resignFirstResponder();

    JQBaseWindow::instance().close();
    click(320, 900);
    EXPECT_EQ(game->began, 2) << "closed, the game hears taps again";
}

TEST_F(KitOverlay, ViewsOverTheGamesWindowTakeTheTapsThatLandOnThem)
{
    // A banner in a clear overlay over the whole of the game's window, as the kits place them.
    host::ui::Window& gameWindow = host::ui::ScreenOverlay::install().gameWindow();
    auto overlay = host::ui::make<host::ui::WindowOverlayView>();
    overlay->showOn(&gameWindow);
    auto banner = host::ui::make<host::ui::Button>(host::ui::Rect(10, 498, 300, 50));
    int taps = 0;
    banner->addAction(host::ui::ControlEvent::TouchUpInside, [&](host::ui::Control&) { ++taps; });
    overlay->addSubview(banner);

    click(320, 1040); // on the banner (points 160, 520)
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(game->began, 0) << "the banner's tap is not the game's";
    click(320, 400); // on the clear overlay around it
    EXPECT_EQ(game->began, 1);
    EXPECT_EQ(game->ended, 1);
    overlay->dismiss();
    click(320, 1040);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(game->began, 2) << "gone, the game hears that place again";
}

// The toolkit alert shown in a visible window, or null.
std::shared_ptr<host::ui::AlertView> visibleAlert()
{
    std::shared_ptr<host::ui::AlertView> shown;
    for (host::ui::Window* window : host::ui::Window::visibleWindowsByLevel())
        for (const auto& view : window->subviews())
            if (auto alert = std::dynamic_pointer_cast<host::ui::AlertView>(view); alert && alert->isVisible())
                shown = alert;
    return shown;
}

// With the overlay installed the host's alerts are the toolkit's, drawn over the game; the
// host holds nothing of them once dismissed.
TEST_F(KitOverlay, HostAlertsShowAsTheToolkitsAlert)
{
    host::showAlert({"提示", "主人，您还没有安装微信哦", "确定"});
    std::weak_ptr<host::ui::AlertView> held;
    {
        const std::shared_ptr<host::ui::AlertView> shown = visibleAlert();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->titleLabel().text(), "提示");
        EXPECT_EQ(shown->messageLabel().text(), "主人，您还没有安装微信哦");
        EXPECT_GE(shown->messageLabel().font().size, 13.0f) << "legible at the game's size";
        held = shown;
    }
    ASSERT_TRUE(driver.tapAlertButton("确定"));
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_TRUE(held.expired()) << "released once dismissed";
}

} // namespace

namespace {

// The kit demo run headless: the kit window over its "game" colour, on phone and tablet.
TEST(KitDemo, ShowsTheKitWindowOnPhoneAndTablet)
{
    const struct
    {
        const char* device;
        int width, height, titleX, titleY;
    } cases[] = {{"iphone", 640, 1136, 500, 80}, {"ipad", 1536, 2048, 1200, 120}};
    for (const auto& c : cases) {
        const std::string shot = testsupport::makeTempDir("kitdemo") + "/shot.png";
        const testsupport::ClientRun run = testsupport::runClient(
            KITDEMO_PATH, "", std::string("--headless --frames 3 --device ") + c.device + " --screenshot " + shot);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        testsupport::Screenshot picture;
        ASSERT_TRUE(testsupport::readScreenshot(shot, &picture));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.pixel(c.titleX, c.titleY), (std::vector<uint8_t>{255, 255, 255, 255})) << c.device;
        const std::vector<uint8_t> corner = picture.pixel(4, 4);
        EXPECT_LT(corner[0], 40) << "the demo's game colour, dimmed by the kit window";
        EXPECT_GT(corner[2], corner[0]);
    }
}

} // namespace

namespace {

// Against the kits' fake services, kitdemo stands in for the game and opens the kit's login.
TEST(KitDemo, StandsInForTheGameAgainstTheFakeServices)
{
    testsupport::KitFakeServer fake;
    const std::string root = testsupport::makeTempDir("kitdemo-channel");
    const std::string shot = root + "/shot.png";
    const testsupport::ClientRun run =
        testsupport::runClient(KITDEMO_PATH, "ENGINE_USER_ROOT=" + root,
                               "--headless --frames 3 --screenshot " + shot + " --service " + fake.baseURL());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    testsupport::Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &picture));
    // The login button "登录" of the phone's login screen, in its blue.
    EXPECT_EQ(picture.pixel(120, 850), (std::vector<uint8_t>{42, 133, 210, 255}));
}

} // namespace

namespace {

// kitdemo reads the channel kit's settings from a file, as the client reads them from its
// update folder: here an https fake whose authority only that file trusts.
TEST(KitDemo, SettingsFileReachesAnHttpsFakeThroughItsAuthority)
{
    testsupport::KitFakeServer fake("{}", true);
    ASSERT_EQ(fake.baseURL().compare(0, 8, "https://"), 0);
    const std::string root = testsupport::makeTempDir("kitdemo-tls");
    const std::string ca = root + "/fake-ca.pem";
    std::ofstream(ca) << fake.authorityPem();
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const char* key :
         {"userServiceURL", "updateServiceURL", "messageServiceURL", "startLogServiceURL", "eventLogServiceURL"})
        plist += std::string("<key>") + key + "</key><string>" + fake.baseURL() + "</string>\n";
    plist += "<key>trustedAuthoritiesFile</key><string>" + ca + "</string>\n</dict>\n</plist>\n";
    const std::string settings = root + "/fake-settings.plist"; // over the bundled settings
    std::ofstream(settings) << plist;

    const testsupport::ClientRun run = testsupport::runClient(KITDEMO_PATH, "ENGINE_USER_ROOT=" + root,
                                                              "--headless --frames 30 --settings " + settings);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(fake.recordsOf("user/GetUserNameListByDevice").size(), 1u) << "the login's account list, over TLS\n"
                                                                         << run.output;

    const testsupport::ClientRun missing =
        testsupport::runClient(KITDEMO_PATH, "ENGINE_USER_ROOT=" + root, "--headless --settings " + root + "/none");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read the settings file"), std::string::npos) << missing.output;
}

} // namespace
