// An X display of the test's own (Xvfb, installed by scripts/deps.sh), so that SDL can run its
// real windowing driver with no outside display: what a desktop run of the client has.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace testsupport {

// An X server with one screen of the given geometry ("WxHxDepth"), on a display number it
// picks itself; stopped by the destructor.
class VirtualDisplay
{
  public:
    explicit VirtualDisplay(const char* screen);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return m_name; }

  private:
    pid_t m_pid = -1;
    std::string m_name;
};

// SDL's video started on a virtual display, as a desktop run starts it: while it lives,
// windows are shown (host::isHeadless() is false). The video driver and display variables
// are put back when it ends.
class DesktopVideo
{
  public:
    DesktopVideo();
    ~DesktopVideo();
    DesktopVideo(const DesktopVideo&) = delete;
    DesktopVideo& operator=(const DesktopVideo&) = delete;

    // Whether SDL's video runs on the display; why not in the test's failure message otherwise.
    bool started() const { return m_started; }
    const std::string& error() const { return m_error; }

  private:
    std::unique_ptr<std::string> m_driver, m_displayVariable; // as they were
    VirtualDisplay m_display{"640x480x24"};
    bool m_started = false;
    std::string m_error;
};

} // namespace testsupport
