// The watcher of a run's scratch folder (see ScratchFolder.h): started by the run with the
// folder as its argument and its end of a socket as standard input, on which the run's
// children that may write into the folder send handles on themselves. Once no process holds
// the run's end any more, the watcher ends those children still running, waits for them and
// removes the folder.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Receives one message: a byte, with a process handle or without; recvmsg's result.
ssize_t receive(int socket, int* child)
{
    char byte;
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    const cmsghdr* header = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr;
    if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS)
        std::memcpy(child, CMSG_DATA(header), sizeof(int));
    return got;
}

// Collects the handles the run sends, closing each as its child ends, until the run's end of
// the socket is closed everywhere; the handles of the children still running then.
std::vector<int> childrenAtRunEnd(int socket)
{
    std::vector<pollfd> watched{{socket, POLLIN, 0}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (size_t i = watched.size() - 1; i > 0; --i)
            if (watched[i].revents) {
                close(watched[i].fd);
                watched.erase(watched.begin() + static_cast<long>(i));
            }
        if (!watched[0].revents)
            continue;
        int child = -1;
        const ssize_t got = receive(socket, &child);
        if (got == 0 || (got < 0 && errno != EINTR))
            break; // nothing holds the run's end any more
        if (child >= 0)
            watched.push_back({child, POLLIN, 0});
    }
    std::vector<int> children;
    for (size_t i = 1; i < watched.size(); ++i)
        children.push_back(watched[i].fd);
    return children;
}

// A child's handle becomes readable once it has ended: then it writes nothing any more.
void endChild(int child)
{
    syscall(SYS_pidfd_send_signal, child, SIGKILL, nullptr, 0);
    pollfd ended{child, POLLIN, 0};
    while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    close(child);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // Whatever else the run left open here (pipes its tests wait on among them) is not the
    // watcher's to keep; standard output and error stay open until the folder is gone.
    close_range(3, ~0U, 0);
    // The run waits for this process, which ends at once: the watcher proper is nobody's
    // child there, so no wait() of the run reaps it or waits for it.
    const pid_t watcher = fork();
    if (watcher != 0)
        return watcher < 0 ? 1 : 0;
    setsid(); // an interrupt or a kill aimed at the run's process group must not end it first
    for (int child : childrenAtRunEnd(STDIN_FILENO))
        endChild(child);
    std::error_code ignored;
    std::filesystem::remove_all(argv[1], ignored);
    return 0;
}
