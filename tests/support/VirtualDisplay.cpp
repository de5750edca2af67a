#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "tests/support/ScratchFolder.h"

namespace testsupport {

VirtualDisplay::VirtualDisplay(const char* screen)
{
    int ready[2];
    if (pipe(ready) != 0)
        return;
    scratchFolder(); // made before the fork: the server hands itself to the folder's watcher
    m_pid = fork();
    if (m_pid == 0) {
        watchThisChild(); // a run that is killed does not leave its server running
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // The server writes its display number once it takes clients; nothing when it fails.
    char digit = 0;
    std::string number;
    while (read(ready[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(ready[0]);
    if (!number.empty())
        m_name = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

namespace {

// An environment variable's value, or null when unset.
std::unique_ptr<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::make_unique<std::string>(value) : nullptr;
}

void restore(const char* name, const std::unique_ptr<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

DesktopVideo::DesktopVideo() : m_driver(variable("SDL_VIDEODRIVER")), m_displayVariable(variable("DISPLAY"))
{
    if (m_display.name().empty()) {
        m_error = "Xvfb did not start (scripts/deps.sh installs it)";
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        m_error = "SDL's video already runs";
        return;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", m_display.name().c_str(), 1);
    m_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!m_started)
        m_error = std::string("SDL's video does not start: ") + SDL_GetError();
}

DesktopVideo::~DesktopVideo()
{
    if (m_started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    restore("SDL_VIDEODRIVER", m_driver);
    restore("DISPLAY", m_displayVariable);
}

} // namespace testsupport
