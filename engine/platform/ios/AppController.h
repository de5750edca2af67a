// The application shell: builds the GL surface for the chosen device profile, binds it to the
// GL view, runs the application object, and turns run-loop life-cycle events into calls on
// the director and the application (pause/resume, background/foreground, memory warning).
#pragma once
#include <memory>
#include <string>

#include "host/RunLoop.h"

namespace host {
class GLSurface;
}

namespace engine {

struct LaunchOptions
{
    std::string resources;  // the folder standing in for the application bundle
    bool headless = false;  // SDL's offscreen driver, no visible window
    int frames = -1;        // quit after this many frames (negative: run until closed)
    std::string screenshot; // PNG of the last frame, written on exit when not empty
    std::string device = "iphone";
    std::string language;  // preferred language identifier; empty: from the locale
    bool realtime = false; // wall-clock pacing even when headless
};

class AppController : public host::LifecycleListener
{
  public:
    AppController();
    ~AppController() override;

    // Launches the application and runs the main loop until quit. Returns the process's
    // exit code: 0 on a clean quit, 1 when the surface or the screenshot fails or the
    // application reported a failure on the run loop, 2 for a bad option value.
    int run(const LaunchOptions& options);

    void willResignActive() override;
    void didBecomeActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didReceiveMemoryWarning() override;
    void willTerminate() override;
    void didResize(int widthPx, int heightPx) override;

  private:
    std::unique_ptr<host::GLSurface> m_surface;
};

} // namespace engine
