// The game-server stand-in's socket loop (see GameServer.h).
#include "tools/demoservices/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace demoservices {

namespace {

// The length word counts the payload plus 4, so the payload is always length − 4 bytes and follows
// this 10-byte header.
constexpr size_t kClientHeader = 10; // 'T', 'Q', length word, type, command
// A frame whose payload would be longer than this is treated as a protocol break, and the client
// is dropped.
constexpr uint32_t kLargestPayload = 20480;
// The poll timeout limits how long serve takes to notice m_stopping or a push that is due.
constexpr int kPollMillis = 100;

// Writes the low `bytes` bytes of value, most significant first; higher bytes are dropped. For
// example, value 0x0102 with 2 bytes gives 0x01 then 0x02.
void putBig(std::string* out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads `bytes` big-endian bytes starting at `at`, so the caller must have that many bytes
// buffered. The cast to unsigned char keeps bytes of 0x80 and above from sign-extending.
uint32_t getBig(const std::string& in, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return value;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a peer that has gone
// away return an error instead of raising SIGPIPE. An error or a zero write gives false.
bool sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

GameServer::GameServer(int port, int pushSeconds) : m_pushSeconds(pushSeconds)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1; // a fixed port is free again at once after the last run
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Any failure closes a socket that was opened and throws, so no half-made server is left
    // listening.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("game server: cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    socklen_t length = sizeof address;
    // Reads the bound port back, so a request for port 0 reports the port the system chose.
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last, once the listener and m_port are ready for serve.
    m_thread = std::thread([this] { serve(); });
}

GameServer::~GameServer()
{
    // serve checks the flag once per poll turn, so join waits about kPollMillis at most, plus any
    // send in progress. Clients are closed only after the join, since the thread owns m_clients.
    m_stopping = true;
    m_thread.join();
    for (const Client& client : m_clients)
        ::close(client.fd);
    ::close(m_listener);
}

std::string GameServer::frame(uint16_t type, uint16_t command, const std::string& body)
{
    std::string out;
    // The length word counts everything after itself: type, command and the compressed flag (2
    // bytes each), the 4-byte body length, and the body. A 5-byte body gives 15, and a 19-byte
    // frame in all.
    putBig(&out, static_cast<uint32_t>(10 + body.size()), 4);
    putBig(&out, type, 2);
    putBig(&out, command, 2);
    putBig(&out, 0, 2); // not compressed
    putBig(&out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

std::string GameServer::textFrame(uint16_t type, uint16_t command, const std::string& text)
{
    std::string body;
    // The text is sent as the game's string: a 2-byte length, then the bytes. "hi" becomes 00 02
    // 'h' 'i', and the frame length word is 14.
    putBig(&body, static_cast<uint32_t>(text.size()), 2);
    return frame(type, command, body + text);
}

void GameServer::serve()
{
    auto nextPush = std::chrono::steady_clock::now() + std::chrono::seconds(m_pushSeconds);
    while (!m_stopping) {
        // The poll set is rebuilt each turn from m_clients, so entry i of watched belongs to
        // m_clients[i − 1].
        std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
        for (const Client& client : m_clients)
            watched.push_back({client.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), kPollMillis) > 0) {
            if (watched[0].revents & POLLIN)
                accept();
            // Clients accepted just now are watched from the next turn.
            for (size_t i = watched.size() - 1; i >= 1; --i) {
                // Any event, including a hang-up or an error, goes to receive. There, a failed or
                // empty recv returns false and the client is closed and erased. Walking backwards
                // keeps the indices still to visit valid after an erase.
                if (watched[i].revents && !receive(m_clients[i - 1])) {
                    ::close(m_clients[i - 1].fd);
                    m_clients.erase(m_clients.begin() + static_cast<long>(i - 1));
                }
            }
        }
        if (std::chrono::steady_clock::now() >= nextPush) {
            pushToAll();
            // nextPush moves forward by whole intervals from its previous value, not from now, so
            // pushes keep their spacing. After a stall, the missed pushes follow one per turn.
            nextPush += std::chrono::seconds(m_pushSeconds);
        }
    }
}

void GameServer::accept()
{
    const int fd = ::accept(m_listener, nullptr, nullptr);
    if (fd < 0)
        return;
    std::printf("game server: a client connected\n");
    std::fflush(stdout);
    // The greeting is sent before the client is stored. A client that cannot take it is closed and
    // never watched.
    if (sendAll(fd, textFrame(kTextType, kGreetingCommand, "Welcome to the demo game server")))
        m_clients.push_back({fd, {}});
    else
        ::close(fd);
}

bool GameServer::receive(Client& client)
{
    char buffer[4096];
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    client.input.append(buffer, static_cast<size_t>(n));
    // Each pass handles one complete frame and removes it, so one recv can yield several echoes.
    // For example, a length word of 9 means a 5-byte payload and a 15-byte frame.
    while (client.input.size() >= kClientHeader) {
        if (client.input[0] != 'T' || client.input[1] != 'Q')
            return false;
        const uint32_t length = getBig(client.input, 2, 4);
        // A length below 4 would wrap around when 4 is subtracted, so it counts as a protocol
        // break.
        if (length < 4 || length - 4 > kLargestPayload)
            return false;
        const size_t total = kClientHeader + length - 4;
        // An incomplete frame stays in input and is finished by a later recv.
        if (client.input.size() < total)
            return true;
        const auto type = static_cast<uint16_t>(getBig(client.input, 6, 2));
        const auto command = static_cast<uint16_t>(getBig(client.input, 8, 2));
        std::printf("game server: message type %u command %u, %u bytes: echoed\n", type, command, length - 4);
        std::fflush(stdout);
        // The echo keeps the client's type and command but wraps the payload in the server's frame
        // format.
        if (!sendAll(client.fd, frame(type, command, client.input.substr(kClientHeader, length - 4))))
            return false;
        client.input.erase(0, total);
    }
    return true;
}

void GameServer::pushToAll()
{
    ++m_pushes;
    const std::string text = "Server notice " + std::to_string(m_pushes);
    // Send failures are ignored here. A client that has gone away is dropped when poll next
    // reports it.
    for (const Client& client : m_clients)
        sendAll(client.fd, textFrame(kTextType, kPushCommand, text));
}

} // namespace demoservices
