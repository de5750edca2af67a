// The demo's game-server stand-in: speaks the game's framed protocol on 127.0.0.1. Each
// client is greeted on connecting, every message it sends comes back with the same type and
// command, and every client hears a pushed message at a fixed interval.
//   client to server: 'T' 'Q', u32 length (payload + 4), u16 type, u16 command, payload
//   server to client: u32 length, u16 type, u16 command, u16 compressed (0), u32 body length, body
// All numbers big-endian. Texts travel as the game's strings: u16 length, then the bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace demoservices {

class GameServer
{
  public:
    static constexpr uint16_t kTextType = 1;
    static constexpr uint16_t kGreetingCommand = 1;
    static constexpr uint16_t kPushCommand = 2;

    // Listens on 127.0.0.1 at `port` (0: a free one) and serves on a thread of its own,
    // pushing a message every `pushSeconds`. Throws when the port is taken.
    GameServer(int port, int pushSeconds);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    int port() const { return m_port; }

    // A server frame carrying one text.
    static std::string textFrame(uint16_t type, uint16_t command, const std::string& text);
    // A server frame with the given body.
    static std::string frame(uint16_t type, uint16_t command, const std::string& body);

  private:
    struct Client
    {
        int fd;
        std::string input; // bytes of frames not yet complete
    };

    void serve();
    void accept();
    // Reads what the client sent and echoes its complete frames; false when it left or
    // broke the protocol.
    bool receive(Client& client);
    void pushToAll();

    int m_listener = -1;
    int m_port = 0;
    int m_pushSeconds;
    int m_pushes = 0;
    std::vector<Client> m_clients;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace demoservices
