// kitdemo: the account kits' window, controls, alerts, overlays, toasts and HUD in an SDL
// window sized from the device profile, to click through; the T key turns the device.
// With --service (the address tools/kitfake prints), kitdemo stands in for the game and runs
// the channel kit's account screens against it, printing every call the kit makes to the game.
//
//   kitdemo [--device NAME] [--headless] [--frames N] [--screenshot FILE] [--service URL]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "host/Device.h"
#include "host/DisplayLink.h"
#include "host/RunLoop.h"
#include "host/Video.h"
#include "host/ui/Image.h"
#include "tools/kitdemo/KitDemo.h"

int main(int argc, char** argv)
{
    std::string device = "iphone", screenshot, service;
    bool headless = false;
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if ((arg == "--device" || arg == "--screenshot" || arg == "--frames" || arg == "--service") &&
                   i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--service")
                service = value;
            else if (arg == "--device")
                device = value;
            else if (arg == "--screenshot")
                screenshot = value;
            else
                frames = std::atoi(value.c_str());
        } else {
            std::fprintf(stderr,
                         "usage: kitdemo [--device NAME] [--headless] [--frames N] [--screenshot FILE] [--service URL]\n");
            return 2;
        }
    }
    if (!host::Device::select(device)) {
        std::fprintf(stderr, "kitdemo: unknown device '%s'\n", device.c_str());
        return 2;
    }
    headless = host::chooseVideoDriver(headless);
    host::RunLoop& loop = host::RunLoop::main();
    loop.setPacing(headless ? host::RunLoop::Pacing::Deterministic : host::RunLoop::Pacing::RealTime);
    host::ui::ImageStore::setBundleRoot(DEFAULT_RESOURCES);
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(DEFAULT_RESOURCES); // the kits' settings

    KitDemo demo(service);
    if (!demo.start()) {
        std::fprintf(stderr, "kitdemo: OpenGL ES 2.0 is required\n");
        return 1;
    }
    loop.setInputListener(&demo);
    host::DisplayLink link([&demo] { demo.frame(); });
    link.addToRunLoop(loop);
    loop.setFrameLimit(frames, [&demo, &screenshot] {
        if (!screenshot.empty())
            demo.surface()->keepNextPresentedFrame();
    });
    const int status = loop.run();
    link.invalidate();
    if (!screenshot.empty() && !demo.surface()->savePNG(screenshot)) {
        std::fprintf(stderr, "kitdemo: cannot write '%s'\n", screenshot.c_str());
        return 1;
    }
    return status;
}
