// Messages per second through the TCP client on loopback: framing and sending queued
// messages, receiving and parsing frames into records, and, as the baseline, a raw
// socket copy of the same bytes without the client.
#include "game/TcpManager.h"
#include "game/ZelIO.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBatch = 1000; // messages per benchmark iteration

using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of value, most significant first; higher bytes are dropped, so
// value 0x0102 with bytes 2 gives 0x01 then 0x02, and with bytes 1 gives 0x02 alone.
void putBig(Bytes& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A batch of frames as the server sends them.
Bytes serverFrames(size_t payload)
{
    Bytes out;
    for (int i = 0; i < kBatch; ++i) {
        // The length field counts the ten header bytes after it (2 + 2 + 2 + 4) plus the payload,
        // so a 16-byte payload makes 30-byte frames and a 30,000-byte batch; the index i stays
        // within its 2 bytes because kBatch is below 65,536.
        putBig(out, static_cast<uint32_t>(payload + 10), 4);
        putBig(out, 1, 2);
        putBig(out, static_cast<uint32_t>(i), 2);
        putBig(out, 0, 2);
        putBig(out, static_cast<uint32_t>(payload), 4);
        out.insert(out.end(), payload, 0x5A);
    }
    return out;
}

// A loopback listener and the two ends of one connection made through it.
struct LoopbackPair
{
    // The port is left zero, so the kernel picks a free loopback port and getsockname reads it
    // back; any failed step aborts the run.
    LoopbackPair()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            std::abort();
        port = ntohs(address.sin_port);
    }
    ~LoopbackPair()
    {
        // server stays -1 when accept was never called.
        if (server >= 0)
            ::close(server);
        ::close(listener);
    }
    // Blocks until a connection is queued, so it is called only after the client has started
    // connecting; the backlog of 4 holds that connection until then.
    void accept() { server = ::accept(listener, nullptr, nullptr); }

    int listener = -1;
    int server = -1;
    int port = 0;
};

void sendAll(int fd, const Bytes& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns a closed peer
        // into an error return instead of SIGPIPE, and any error or zero-byte send aborts.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            std::abort();
        sent += static_cast<size_t>(n);
    }
}

// Reads and counts everything that arrives on fd until it closes.
struct Sink
{
    // received is declared before thread, so it is already initialised when the thread starts
    // counting into it.
    explicit Sink(int fd)
        : thread([this, fd] {
              std::vector<uint8_t> buffer(64 * 1024);
              for (;;) {
                  const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
                  if (n <= 0)
                      return;
                  received += static_cast<uint64_t>(n);
              }
          })
    {
    }
    // The count is cumulative since construction, so callers pass the running total, not one
    // batch's size.
    void waitFor(uint64_t total) const
    {
        while (received.load() < total)
            std::this_thread::yield();
    }
    std::atomic<uint64_t> received{0};
    std::thread thread;
};

// Sends the frames each time it is asked to, from a thread started once, before timing.
class BatchWriter
{
  public:
    BatchWriter(int fd, const Bytes& frames)
    {
        // frames is captured by reference, so the caller must keep it alive until the writer is
        // destroyed.
        m_thread = std::thread([this, fd, &frames] { run(fd, frames); });
    }
    ~BatchWriter()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void sendBatch()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_asked;
        }
        m_wake.notify_one();
    }

  private:
    void run(int fd, const Bytes& frames)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || m_sent < m_asked; });
            if (m_sent == m_asked)
                return;
            ++m_sent;
            // The mutex is released during the send so that sendBatch and the destructor do not
            // wait on a blocking socket write.
            lock.unlock();
            sendAll(fd, frames);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    long m_asked = 0;
    long m_sent = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

void connectClient(TcpManager& client, LoopbackPair& pair)
{
    client.CreatConnect();
    client.Connect("127.0.0.1", pair.port);
    pair.accept();
    // Polls the client's state until it reports ConnectState_ok, aborting on ConnectState_fail.
    while (client.getConnectState() != ConnectState_ok) {
        if (client.getConnectState() == ConnectState_fail)
            std::abort();
        std::this_thread::yield();
    }
}

void BM_ClientSendFraming(benchmark::State& state)
{
    const auto payload = static_cast<size_t>(state.range(0));
    LoopbackPair pair;
    TcpManager client;
    connectClient(client, pair);
    Sink sink(pair.server);
    uint64_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            _Outputstream* out = ZelIO::creatOutputstream1();
            // Writes payload / 4 ints, so a payload that is not a multiple of 4 is rounded down.
            for (size_t b = 0; b + 4 <= payload; b += 4)
                ZelIO::writeint(out, static_cast<int>(b));
            client.sendMessage(1, i, out);
        }
        // Each message is counted as 10 bytes of framing plus its ints: a 16-byte payload gives 26
        // bytes a message, 26,000 a batch.
        expected += kBatch * (10 + payload / 4 * 4);
        // The iteration ends only when the peer has read the whole batch, so its time includes
        // delivery.
        sink.waitFor(expected);
    }
    // The sink's thread ends only when recv returns zero or an error, so the connection is closed
    // before joining it.
    client.closeConnect();
    sink.thread.join();
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(static_cast<int64_t>(expected));
}

void BM_ClientReceiveParsing(benchmark::State& state)
{
    const Bytes frames = serverFrames(static_cast<size_t>(state.range(0)));
    LoopbackPair pair;
    TcpManager client;
    connectClient(client, pair);
    BatchWriter writer(pair.server, frames);
    for (auto _ : state) {
        writer.sendBatch();
        for (int got = 0; got < kBatch;) {
            // An empty queue means the batch is still arriving; the loop yields and polls again
            // instead of counting.
            if (!client.getFirstMsg()) {
                std::this_thread::yield();
                continue;
            }
            _Inputstream* in = ZelIO::creatInputstream(client.getFirstMsg());
            benchmark::DoNotOptimize(ZelIO::readint(in));
            ZelIO::freeIntputstream(in);
            client.freeFirstMsg();
            ++got;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Counts whole frames, headers included, as the server sent them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frames.size()));
}

// The same bytes over a plain loopback connection, with no framing, parsing or queues.
void BM_RawSocketCopy(benchmark::State& state)
{
    const Bytes frames = serverFrames(static_cast<size_t>(state.range(0)));
    LoopbackPair pair;
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(pair.port));
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        std::abort();
    pair.accept();
    Sink sink(client);
    uint64_t expected = 0;
    for (auto _ : state) {
        sendAll(pair.server, frames);
        expected += frames.size();
        sink.waitFor(expected);
    }
    ::shutdown(pair.server, SHUT_RDWR);
    sink.thread.join();
    ::close(client);
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(static_cast<int64_t>(expected));
}

// Wall time is used because the work is shared with the sink, writer and client threads, which the
// main thread's CPU time would miss.
BENCHMARK(BM_ClientSendFraming)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();
BENCHMARK(BM_ClientReceiveParsing)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();
BENCHMARK(BM_RawSocketCopy)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
