// Fuzzes the TCP client's receive side: the input is what a game server sends on a real
// loopback connection, read by the client's receive thread until the server hangs up.
// Every record that comes out is opened and read through an input stream. The server
// resets each connection once the client has everything, so no run leaves a socket in
// TIME_WAIT behind and long runs never exhaust the local ports.
// libFuzzer's per-input timer raises SIGALRM through a handler that does not restart
// system calls: the harness waits by polling without blocking, and resumes a send that
// the signal interrupts, so no interrupted call is taken for a client that failed.
#include "game/TcpManager.h"
#include "game/ZelIO.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 5000;

struct Listener
{
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 4) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        port = ntohs(address.sin_port);
    }
    int fd;
    int port;
};

template <typename Condition> void waitOrAbort(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            std::abort(); // the client hangs on this input
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

bool connectionPending(int listener)
{
    pollfd p{listener, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

void readEverything(const kivmsg* msg)
{
    _Inputstream* in = ZelIO::creatInputstream(msg);
    for (int i = 0; i < 64 && in->position < in->length; ++i) {
        switch (i % 5) {
        case 0:
            ZelIO::readString(in);
            break;
        case 1:
            ZelIO::readint(in);
            break;
        case 2:
            ZelIO::readshort(in);
            break;
        case 3:
            ZelIO::readbyte(in);
            break;
        default:
            ZelIO::freeOutputstream(ZelIO::creatOutputstream2(ZelIO::readbytes(in, 3)));
            break;
        }
    }
    ZelIO::freeIntputstream(in);
}

void drainReceived(TcpManager& client)
{
    while (kivmsg* msg = client.getFirstMsg()) {
        readEverything(msg);
        client.freeFirstMsg();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Listener listener;
    static TcpManager client;

    // The parser on its own, for inputs that are one frame body.
    if (kivmsg* direct = TcpManager::parseMessage(data, static_cast<uint32_t>(size))) {
        readEverything(direct);
        kivmsg::destroy(direct);
    }

    client.errorType = 0;
    if (client.CreatConnect() != 0)
        std::abort();
    client.Connect("127.0.0.1", listener.port);
    waitOrAbort([&] { return connectionPending(listener.fd); });
    const int server = ::accept(listener.fd, nullptr, nullptr);
    if (server < 0)
        std::abort();
    waitOrAbort([&] { return client.getConnectState() == ConnectState_ok; });

    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(server, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the client gave up on the stream early
        sent += static_cast<size_t>(n);
        drainReceived(client);
    }
    // Everything sent has reached the client's socket; then reset rather than close, so
    // neither end keeps the connection in TIME_WAIT (the client reads what arrived first).
    waitOrAbort([&] {
        int unacknowledged = 0;
        drainReceived(client);
        return ::ioctl(server, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0 ||
               client.getConnectState() != ConnectState_ok;
    });
    const linger reset{1, 0};
    ::setsockopt(server, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    ::close(server);
    waitOrAbort([&] {
        drainReceived(client);
        return client.getConnectState() == ConnectState_null;
    });
    drainReceived(client);
    return 0;
}
