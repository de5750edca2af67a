// kitflows: the channel kit's login road in an SDL window sized from the device profile: the
// login view with the update prompt over it, a passport login and the system message after
// it, against the channel's services at --service (tools/kitfake; tools/kitflows/scenario.json
// has an account "player" / "secret", an update and a message). Delegate calls are printed.
//
//   kitflows --service URL [--device NAME] [--headless] [--frames N] [--screenshot FILE]
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "host/Device.h"
#include "host/DisplayLink.h"
#include "host/FrameOverlay.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "host/Video.h"
#include "host/ui/Image.h"
#include "host/ui/ScreenOverlay.h"
#include "host/ui/Window.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/ZAVAZ.h"
#include "tools/kitflows/KitFlowsCentre.h"

namespace {

// Defaults: the iphone profile, no screenshot, windowed, frames 0.
struct Options
{
    std::string device = "iphone", screenshot, service;
    bool headless = false;
    int frames = 0;
};

// False on any unknown argument or on a flag given without a value, so a trailing "--frames" is a
// usage error; a non-numeric frame count becomes 0 through atoi.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if ((arg == "--device" || arg == "--screenshot" || arg == "--frames" || arg == "--service") &&
                   i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--device")
                options.device = value;
            else if (arg == "--screenshot")
                options.screenshot = value;
            else if (arg == "--service")
                options.service = value;
            else
                options.frames = std::atoi(value.c_str());
        } else {
            return false;
        }
    }
    // Every parse without a service address fails, since the kit has nothing to talk to.
    return !options.service.empty();
}

std::shared_ptr<ZAVAZDelegate> printingDelegate()
{
    auto delegate = std::make_shared<ZAVAZDelegate>();
    // Each delegate callback prints its name and first argument, so the run shows the order in
    // which the kit calls the game.
    delegate->loginCallBack = [](const std::string& token) { std::printf("loginCallBack: %s\n", token.c_str()); };
    delegate->quickLogCallBack = [](const std::string& token) { std::printf("quickLogCallBack: %s\n", token.c_str()); };
    delegate->logOutCallBack = [](const std::string& sub) { std::printf("logOutCallBack: %s\n", sub.c_str()); };
    delegate->cancelUpdateCallBack = [] { std::printf("cancelUpdateCallBack\n"); };
    delegate->gameLoginCallback = [](const std::string& name, const std::string&) {
        std::printf("gameLoginCallback: %s\n", name.c_str());
        // Answers the kit with showStateGame("suc") as soon as the game login is reported.
        ZAVAZ::instance().showStateGame("suc");
    };
    delegate->gameLoginSuc = [] { std::printf("gameLoginSuc\n"); };
    return delegate;
}

// Input goes to the kit's windows laid over the frame.
class OverlayInput : public host::InputListener
{
  public:
    // Holds a reference, so the surface must outlive this listener, as it does in main.
    explicit OverlayInput(host::GLSurface& surface) : surface_(surface) {}
    void onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[]) override
    {
        // With no overlay installed the input is dropped; touches carry the surface's pixel size
        // along.
        if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
            overlay->onTouches(phase, count, ids, xs, ys, surface_.width(), surface_.height());
    }
    void onKey(int32_t keycode, bool down) override
    {
        if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
            overlay->onKey(keycode, down);
    }
    void onTextInput(const char* utf8) override
    {
        if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
            overlay->onTextInput(utf8);
    }

  private:
    host::GLSurface& surface_;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: kitflows --service URL [--device NAME] [--headless] [--frames N] [--screenshot FILE]\n");
        return 2;
    }
    if (!host::Device::select(options.device)) {
        std::fprintf(stderr, "kitflows: unknown device '%s'\n", options.device.c_str());
        return 2;
    }
    options.headless = host::chooseVideoDriver(options.headless);
    host::RunLoop& loop = host::RunLoop::main();
    loop.setPacing(options.headless ? host::RunLoop::Pacing::Deterministic : host::RunLoop::Pacing::RealTime);
    host::ui::ImageStore::setBundleRoot(DEFAULT_RESOURCES);
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(DEFAULT_RESOURCES);
    // The cipher must load before any request is made; failure exits with status 1 and no message
    // printed here.
    if (!DESUtils::loadCipher())
        return 1;
    // All five channel services point at the one --service address.
    for (const char* key : {JQKitSettings::kUserService, JQKitSettings::kUpdateService, JQKitSettings::kMessageService,
                            JQKitSettings::kStartLogService, JQKitSettings::kEventLogService})
        JQKitSettings::set(key, options.service);

    const host::ui::Rect screen = host::ui::Window::screenBounds();
    const float scale = host::Device::current().scale;
    std::string error;
    // Pixel size is screen points times the device scale, truncated: 375 × 667 points at scale 2
    // give 750 × 1334.
    auto surface = host::GLSurface::create(static_cast<int>(screen.width() * scale),
                                           static_cast<int>(screen.height() * scale), &error);
    if (!surface) {
        std::fprintf(stderr, "kitflows: %s\n", error.c_str());
        return 1;
    }
    loop.setSurfaceSize(surface->width(), surface->height());
    // The game window is set not to pass touches through.
    host::ui::ScreenOverlay::install().gameWindow().setPassesTouchesThrough(false);
    OverlayInput input(*surface);
    loop.setInputListener(&input);

    // The maker is installed before showUserView, so the kit builds a KitFlowsCentre as its user
    // centre.
    JQUserVCInterface::setMaker([] { return std::make_shared<KitFlowsCentre>(); });
    // The delegate stays in a local for the whole run.
    const auto delegate = printingDelegate();
    ZAVAZ::instance().setSdkdelegate(delegate);
    ZAVAZ::instance().showUserView();

    // Each frame clears to the game colour, lets the overlay draw the kit windows on top, then
    // presents.
    host::DisplayLink link([&surface] {
        surface->makeCurrent();
        glViewport(0, 0, surface->width(), surface->height());
        glClearColor(0.12f, 0.35f, 0.4f, 1.0f); // the game's place
        glClear(GL_COLOR_BUFFER_BIT);
        if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
            overlay->drawOverFrame(surface->width(), surface->height());
        surface->present();
    });
    link.addToRunLoop(loop);
    // When the frame limit is reached and a screenshot is asked for, the next presented frame is
    // kept for savePNG after the loop.
    loop.setFrameLimit(options.frames, [&surface, &options] {
        if (!options.screenshot.empty())
            surface->keepNextPresentedFrame();
    });
    const int status = loop.run();
    // The link is stopped before teardown so no frame draws into a closing kit window.
    link.invalidate();
    // The kit window lives to the process's end: its screens go before the toolkit's statics.
    JQBaseWindow::instance().close();
    // The root controller is cleared only after the window is closed, and the overlay is
    // uninstalled after both.
    JQBaseWindow::instance().setRootViewController(nullptr);
    host::ui::ScreenOverlay::uninstall();
    // The PNG is written from the kept frame after teardown; failure to write returns 1 over the
    // loop's status.
    if (!options.screenshot.empty() && !surface->savePNG(options.screenshot)) {
        std::fprintf(stderr, "kitflows: cannot write '%s'\n", options.screenshot.c_str());
        return 1;
    }
    return status;
}
