// kitdemo: the account kits' window, controls, alerts, overlays, toasts and HUD in an SDL
// window sized from the device profile, to click through; the T key turns the device.
// With --service (the address tools/kitfake prints), kitdemo stands in for the game and runs
// the channel kit's account screens against it, printing every call the kit makes to the game.
// With --settings (a ChannelKit.plist, such as kitfake --settings writes, with its https
// addresses and trusted authorities) it does the same against the services that file names;
// the file's folder is searched first, as the client's update folder is, so a
// PublisherKit.plist beside it counts too.
//
//   kitdemo [--device NAME] [--headless] [--frames N] [--screenshot FILE] [--service URL]
//           [--settings FILE]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "engine/platform/ios/UserFolders.h"
#include "host/Device.h"
#include "host/DisplayLink.h"
#include "host/RunLoop.h"
#include "host/Video.h"
#include "host/ui/Image.h"
#include "kits/channel/JQKitSettings.h"
#include "tools/kitdemo/KitDemo.h"

namespace {

const char kUsage[] = "usage: kitdemo [--device NAME] [--headless] [--frames N] [--screenshot FILE] [--service URL] "
                      "[--settings FILE]\n";

// The settings file's folder first in the search paths, and its values over the bundled
// channel kit settings; false when it cannot be read as a settings dictionary.
bool useSettingsFile(const std::string& path)
{
    engine::PlistValue root;
    if (!engine::CCPropertyList::readFile(path, root) || root.type != engine::PlistValue::Type::Dictionary)
        return false;
    engine::CCFileUtils* files = engine::CCFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->searchPaths();
    const size_t slash = path.rfind('/');
    paths.insert(paths.begin(), slash == std::string::npos ? "." : path.substr(0, slash));
    files->replaceSearchPaths(paths);
    for (const auto& [key, value] : JQKitSettings::readSettings(root))
        JQKitSettings::set(key, value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The game's calls show as they happen, also when the output goes to a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string device = "iphone", screenshot, service, settings;
    bool headless = false;
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if ((arg == "--device" || arg == "--screenshot" || arg == "--frames" || arg == "--service" ||
                    arg == "--settings") &&
                   i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--service")
                service = value;
            else if (arg == "--settings")
                settings = value;
            else if (arg == "--device")
                device = value;
            else if (arg == "--screenshot")
                screenshot = value;
            else
                frames = std::atoi(value.c_str());
        } else {
            std::fputs(kUsage, stderr);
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
    engine::UserFolders::selectGame(DEFAULT_RESOURCES);                       // the kits keep the demo client's records
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(DEFAULT_RESOURCES); // the kits' settings
    if (!settings.empty() && !useSettingsFile(settings)) {
        std::fprintf(stderr, "kitdemo: cannot read the settings file '%s'\n", settings.c_str());
        return 2;
    }

    KitDemo demo(service, !settings.empty());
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
