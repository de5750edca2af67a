// The run's scratch folder and the watcher that removes it (see ScratchFolder.h).
#include "tests/support/ScratchFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testsupport {
namespace {

// The watcher's body: waits until the pipe has no writer left, then removes the folder.
// Only async-signal-safe calls, as the process it was forked from may have had threads.
[[noreturn]] void removeAfterEnd(int readEnd, char* const removal[])
{
    setsid(); // an interrupt or a kill aimed at the run's process group must not end it first
    dup2(readEnd, STDIN_FILENO);
    close_range(3, ~0U, 0); // the write end among them; standard output and error stay open
    char byte;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    execv("/bin/rm", removal);
    _exit(127);
}

// The write end of the pipe stays open (close-on-exec) in this process alone: the system
// closes it when the process ends, whatever ends it.
void watchFolder(std::string folder)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("scratch folder: pipe");
        return;
    }
    char* const removal[] = {const_cast<char*>("rm"), const_cast<char*>("-rf"), const_cast<char*>("--"), folder.data(),
                             nullptr};
    const pid_t middle = fork();
    if (middle == 0) {
        // The watcher is the grandchild: nobody's child here, so no wait() of this process
        // reaps it or waits for it.
        if (fork() == 0)
            removeAfterEnd(ends[0], removal);
        _exit(0);
    }
    close(ends[0]);
    if (middle < 0) {
        std::perror("scratch folder: fork");
        close(ends[1]);
        return;
    }
    waitpid(middle, nullptr, 0);
}

pid_t g_maker = 0; // the process that made the folder

std::string makeFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + program_invocation_short_name + "-XXXXXX";
    if (!mkdtemp(path.data())) {
        std::perror(("scratch folder: " + path).c_str());
        std::exit(1);
    }
    watchFolder(path);
    g_maker = getpid();
    return path;
}

// A child forked without exec (a death test's) shares the folder and runs this at its exit:
// only the process that made the folder removes it.
void removeFolder()
{
    std::error_code ignored;
    if (getpid() == g_maker)
        std::filesystem::remove_all(scratchFolder(), ignored);
}

} // namespace

const std::string& scratchFolder()
{
    static const std::string folder = makeFolder();
    // Removed here at a normal exit, before the process ends, for callers that only wait for it.
    static const bool removedAtExit = std::atexit(removeFolder) == 0;
    (void)removedAtExit;
    return folder;
}

} // namespace testsupport
