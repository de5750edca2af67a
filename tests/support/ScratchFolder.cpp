// The run's scratch folder and the watcher that removes it (see ScratchFolder.h).
#include "tests/support/ScratchFolder.h"

#include <errno.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testsupport {
namespace {

int g_watcher = -1; // this run's end of the socket to the watcher, close-on-exec

// The watcher is a program of its own rather than a fork of this one: a run under a tool that
// follows forks (valgrind) then has only itself traced, and the watcher is free to allocate
// even when this process has threads.
void startWatcher(std::string folder)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        std::perror("scratch folder: socketpair");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    char* const arguments[] = {const_cast<char*>("scratch_watcher"), folder.data(), nullptr};
    pid_t started;
    const int failed = posix_spawn(&started, SCRATCH_WATCHER, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (failed) {
        std::fprintf(stderr, "scratch folder: cannot start %s: %s\n", SCRATCH_WATCHER, std::strerror(failed));
        close(ends[0]);
        return;
    }
    waitpid(started, nullptr, 0); // it starts the watcher proper and ends
    g_watcher = ends[0];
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
    startWatcher(path);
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

void watchThisChild()
{
    if (g_watcher < 0)
        return;
    // The system call itself: the C library's header (2.36) declares its wrapper without C linkage.
    const int self = static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0));
    if (self < 0)
        return;
    char byte = 0;
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &self, sizeof(int));
    sendmsg(g_watcher, &message, MSG_NOSIGNAL);
    close(self);
}

} // namespace testsupport
