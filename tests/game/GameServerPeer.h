// A game server on loopback for the TCP client's tests: it accepts one client, reads
// what the client sends, and sends frames (well-formed or not) or closes when told to.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

class GameServerPeer
{
  public:
    // Listening on 127.0.0.1 at a free port; with backlog 0 a second pending connection
    // stays unanswered until the first is accepted.
    explicit GameServerPeer(int backlog = 4);
    ~GameServerPeer();

    int port() const { return port_; }
    // Waits (at most timeoutMs) for the client's connection.
    bool accept(int timeoutMs = 5000);
    // Exactly count bytes from the client, or what arrived before the timeout or the close.
    Bytes read(size_t count, int timeoutMs = 5000);
    // True when nothing arrives from the client within waitMs.
    bool silentFor(int waitMs);
    bool send(const Bytes& bytes);
    // Closes the client's connection; abortive sends a reset instead of an orderly end.
    void closeClient(bool abortive = false);

    // A received frame as the server writes it: length word, type, command, compressed
    // flag, body length and body.
    static Bytes frame(int16_t type, int16_t command, const Bytes& body, int16_t compressed = 0);

  private:
    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
};

// Checks the condition every interval (a millisecond unless a loop of thousands of waits
// asks for less) until it holds or timeoutMs passes; the result of the last check.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000,
               std::chrono::microseconds interval = std::chrono::milliseconds(1))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace testsupport
