// The loopback game server used by the TCP client's tests.
#include "tests/game/GameServerPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// Returns true only when poll reports the descriptor readable within the timeout; a timeout or a
// poll error both give false.
bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

// Appends the low `bytes` bytes of value, most significant first: value 0x0102 with bytes 2
// appends 0x01 then 0x02.
void putBig(Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

GameServerPeer::GameServerPeer(int backlog)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel for any free loopback port; getsockname below reads back the
    // one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // port_ is set only if bind, listen and getsockname all succeed.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(listener_, backlog) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port_ = ntohs(address.sin_port);
}

GameServerPeer::~GameServerPeer()
{
    closeClient();
    if (listener_ >= 0)
        ::close(listener_);
}

bool GameServerPeer::accept(int timeoutMs)
{
    if (!waitReadable(listener_, timeoutMs))
        return false;
    // Any earlier client is closed first, so the peer serves one connection at a time.
    closeClient();
    client_ = ::accept(listener_, nullptr, nullptr);
    return client_ >= 0;
}

// Stops at the deadline, at end of stream or on a receive error, and returns only the bytes
// received, so a shorter result means the client went quiet or closed.
Bytes GameServerPeer::read(size_t count, int timeoutMs)
{
    Bytes bytes(count);
    size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitReadable(client_, static_cast<int>(left.count())))
            break;
        const ssize_t n = ::recv(client_, bytes.data() + got, count - got, 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool GameServerPeer::silentFor(int waitMs)
{
    // A client that has closed also polls readable, so this returns false for it.
    return !waitReadable(client_, waitMs);
}

bool GameServerPeer::send(const Bytes& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes writing to a closed client fail here instead of raising SIGPIPE.
        const ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

void GameServerPeer::closeClient(bool abortive)
{
    if (client_ < 0)
        return;
    if (abortive) {
        // Linger on with zero time makes close reset the connection instead of closing it
        // gracefully.
        linger option{1, 0};
        ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
    }
    ::close(client_);
    client_ = -1;
}

Bytes GameServerPeer::frame(int16_t type, int16_t command, const Bytes& body, int16_t compressed)
{
    Bytes out;
    // The leading length counts the ten header bytes after it plus the body: a 3-byte body gives
    // 13, then type, command, compressed, and 3 again.
    putBig(out, static_cast<uint32_t>(body.size() + 10), 4);
    putBig(out, static_cast<uint16_t>(type), 2);
    putBig(out, static_cast<uint16_t>(command), 2);
    putBig(out, static_cast<uint16_t>(compressed), 2);
    putBig(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace testsupport
