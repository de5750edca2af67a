// The demo's game-server stand-in as the client meets it: a greeting on connecting, each
// message echoed with its type and command, and a pushed notice.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/demoservices/GameServer.h"

namespace {

using demoservices::GameServer;

// Returns a socket connected to the server on the loopback address, or -1 when the connection is
// refused, after closing the unused socket.
int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // Set after connecting, so any later recv on this socket gives up after 20 seconds and returns
    // -1 instead of blocking.
    timeval limit{20, 0}; // a broken server fails the test instead of hanging it
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// Keeps calling recv until `count` bytes have arrived, stopping early when the peer closes (0) or
// recv fails or times out (-1), so callers must check the size they got back.
std::string readExactly(int fd, size_t count)
{
    std::string bytes;
    char buffer[256];
    while (bytes.size() < count) {
        // Never asks for more than is still missing, so bytes of the next frame stay in the socket
        // for the next read.
        const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// Reads `count` bytes at `at` as an unsigned big-endian number: for example, bytes 0x01 0x02 with
// a count of 2 give 0x0102, which is 258.
uint32_t big(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

struct Frame
{
    // A short or failed read leaves these zeros and an empty body, which no expectation below
    // accepts.
    uint32_t type = 0, command = 0, compressed = 0;
    std::string body;
};

// One server frame as the client's receive thread reads it.
Frame readFrame(int fd)
{
    Frame frame;
    const std::string length = readExactly(fd, 4);
    if (length.size() < 4)
        return frame;
    // After the four-byte length comes a ten-byte header (type, command and compressed flag as
    // u16s, then the body length as a u32), followed by the body.
    const std::string rest = readExactly(fd, big(length, 0, 4));
    if (rest.size() < 10)
        return frame;
    frame.type = big(rest, 0, 2);
    frame.command = big(rest, 2, 2);
    frame.compressed = big(rest, 4, 2);
    frame.body = rest.substr(10, big(rest, 6, 4));
    return frame;
}

// The game's string: u16 length, then the bytes.
std::string gameString(const std::string& body)
{
    return body.size() < 2 ? "" : body.substr(2, big(body, 0, 2));
}

TEST(DemoGameServer, GreetsEchoesAndPushes)
{
    GameServer server(0, 1);
    const int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);

    const Frame greeting = readFrame(fd);
    EXPECT_EQ(greeting.type, GameServer::kTextType);
    EXPECT_EQ(greeting.command, GameServer::kGreetingCommand);
    EXPECT_EQ(greeting.compressed, 0u);
    EXPECT_EQ(gameString(greeting.body), "Welcome to the demo game server");

    // Sent in two pieces: the server waits for the whole frame.
    const std::string payload = "ping";
    std::string message = std::string("TQ") + std::string("\0\0\0\x08", 4) + std::string("\x01\x02\x03\x04", 4);
    // Five bytes end inside the length field, so the server has to hold a partial header until the
    // rest arrives.
    ASSERT_EQ(send(fd, message.data(), 5, 0), 5);
    message = message.substr(5) + payload;
    ASSERT_EQ(send(fd, message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
    Frame echo = readFrame(fd);
    while (echo.command == GameServer::kPushCommand) // a push may come first
        echo = readFrame(fd);
    // The four bytes after the length come back as the type 0x0102 and the command 0x0304.
    EXPECT_EQ(echo.type, 0x0102u);
    EXPECT_EQ(echo.command, 0x0304u);
    EXPECT_EQ(echo.body, payload);

    Frame push = readFrame(fd);
    EXPECT_EQ(push.command, GameServer::kPushCommand);
    // rfind at position 0 checks the prefix only.
    EXPECT_EQ(gameString(push.body).rfind("Server notice ", 0), 0u) << gameString(push.body);
    close(fd);
}

TEST(DemoGameServer, AClientBreakingTheProtocolIsDroppedAndOthersAreStillServed)
{
    GameServer server(0, 3600);
    const int bad = connectTo(server.port());
    ASSERT_GE(bad, 0);
    readFrame(bad);
    ASSERT_EQ(send(bad, "XXXXXXXXXX", 10, 0), 10);
    char byte = 0;
    // A return of 0 means an orderly close; a timeout would return -1 and fail.
    EXPECT_EQ(recv(bad, &byte, 1, 0), 0) << "closed by the server";
    close(bad);

    const int good = connectTo(server.port());
    ASSERT_GE(good, 0);
    // A new client still gets its greeting after the bad one was dropped.
    EXPECT_EQ(readFrame(good).command, GameServer::kGreetingCommand);
    close(good);
}

} // namespace
