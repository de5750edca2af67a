// The game server connection: connect thread, framed sending, length-prefixed receiving
// and the two message queues.
#include "game/TcpManager.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccCountedNoun.h"
#include "game/ZelIO.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Outgoing frames: 'T', 'Q', a big-endian length word counting the body plus the 4 bytes of type
// and command, then the type and command words; a 6-byte body gives the length word 10 and a
// 16-byte frame.
constexpr size_t kFrameHeader = 10;     // 'T', 'Q', length word, type, command
// After its 4-byte length word, an incoming frame holds three 16-bit words and a 32-bit body
// length, 2 + 2 + 2 + 4 = 10 bytes, then the body.
constexpr uint32_t kReceiveHeader = 10; // type, command, compressed flag, body length
// The connect wait re-checks keepGoing at least this often.
constexpr int kConnectPollSliceMs = 50;

// Writes the low `bytes` bytes of `value`, most significant first: putBig(at, 0x0102, 2) gives 01
// 02.
void putBig(unsigned char* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

int16_t low16(int value)
{
    // Keeps only the low 16 bits, read as signed: 70000 becomes 4464 and 65535 becomes -1.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Sends every byte or fails; never raises SIGPIPE on a connection the peer has closed.
bool sendAll(int fd, const unsigned char* bytes, size_t count)
{
    size_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(fd, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte send counts as failure so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Waits for a non-blocking connect to finish, in slices so that an abandoned attempt
// (keepGoing false) stops early.
template <typename KeepGoing> bool awaitConnect(int fd, KeepGoing keepGoing)
{
    // The timeout counts from this call, not from the connect call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TcpManager::kConnectTimeoutMs);
    while (keepGoing() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kConnectPollSliceMs);
        // An interrupted poll just starts another slice; any other poll error ends the attempt.
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0) {
            int error = 0;
            socklen_t size = sizeof(error);
            // Writable means the connect finished; SO_ERROR tells whether it succeeded.
            return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    // Reached on timeout or when keepGoing turns false.
    return false;
}

template <typename KeepGoing> bool connectIPv4(int fd, const std::string& host, int port, KeepGoing keepGoing)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Only a numeric IPv4 address is accepted; host names are not resolved.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        return false;
    // The socket is non-blocking only while connecting, so the workers' later send and recv calls
    // block.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS)
        connected = awaitConnect(fd, keepGoing);
    // The original flags are restored even after a failed connect, and a failed restore also
    // counts as a failure.
    return ::fcntl(fd, F_SETFL, flags) == 0 && connected;
}

} // namespace

struct TcpManager::Socket
{
    explicit Socket(int descriptor) : fd(descriptor) {}
    ~Socket()
    {
        // closeLocked sets fd to -1 after closing it itself, so the descriptor is not closed
        // twice.
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

TcpManager* TcpManager::GetInstance()
{
    // Never destroyed (a script may still hold it while the process ends), but its threads
    // are ended and joined at exit.
    static TcpManager* instance = [] {
        // Registered once, on the first call; end closes the connection and joins the workers and
        // the connect thread.
        std::atexit([] { instance->end(); });
        return new TcpManager();
    }();
    return instance;
}

TcpManager::TcpManager()
{
    // The two workers start with the instance and sleep until the state is connected.
    createthread();
}

TcpManager::~TcpManager()
{
    end();
}

void TcpManager::end()
{
    // The close comes first: it wakes a worker blocked on the socket, makes a connect thread
    // give up, and writes what the send queue refused and has not said yet.
    closeConnect();
    // The workers are joined before the connect thread, whose keepGoing check reads `stopping`,
    // which is set by now.
    stopThreads();
    joinConnectThread();
}

int TcpManager::createthread()
{
    if (threadsStarted)
        return 0;
    threadsStarted = true;
    sendThread = std::thread(&TcpManager::sendLoop, this);
    receiveThread = std::thread(&TcpManager::receiveLoop, this);
    return 0;
}

void TcpManager::stopThreads()
{
    // Each mutex is locked and released before its notify, so a waiter between checking its
    // predicate and sleeping cannot miss the wake.
    stopping = true;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
    }
    stateWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(sendMutex);
    }
    sendWake.notify_all();
    if (sendThread.joinable())
        sendThread.join();
    if (receiveThread.joinable())
        receiveThread.join();
}

int TcpManager::CreatConnect(int family, int type, int protocol)
{
    // Created before taking the lock; if socket() fails the old socket is still dropped and -1
    // returned.
    const int fd = ::socket(family, type, protocol);
    std::lock_guard<std::mutex> lock(socketMutex);
    if (socket) {
        // The old socket's connection, if any, ends here; its queued messages stay.
        ::shutdown(socket->fd, SHUT_RDWR);
        socket.reset();
        // A failed state stays visible, so a script can still read the failure after making a new
        // socket.
        if (connectState.load() != ConnectState_fail)
            setState(ConnectState_null);
    }
    if (fd < 0)
        return -1;
    socket = std::make_shared<Socket>(fd);
    return 0;
}

void TcpManager::Connect(const char* hostText, int portNumber)
{
    // Only one attempt at a time; a call while connecting is ignored.
    if (connectState.load() == ConnectState_Connecting)
        return;
    // The previous, finished connect thread must be joined before connectThread is reassigned,
    // since assigning to a joinable std::thread terminates the program.
    joinConnectThread();
    clearReceiveQueue(); // what the last connection left belongs to no one from here on
    host = hostText ? hostText : "";
    port = portNumber;
    SocketRef target;
    {
        // Connecting from the call on, so a script polling right away never reads an old state.
        std::lock_guard<std::mutex> lock(socketMutex);
        setState(ConnectState_Connecting);
        target = socket;
    }
    // Host and port are passed by value, so a later Connect overwriting the members cannot change
    // this attempt.
    connectThread = std::thread(&TcpManager::runConnect, this, std::move(target), host, port);
}

void TcpManager::runConnect(SocketRef target, std::string hostText, int portNumber)
{
    // Without a socket from CreatConnect the attempt fails at once; the wait stops early when the
    // socket is closed or replaced.
    const bool connected =
        target && connectIPv4(target->fd, hostText, portNumber, [&] { return !stopping && isCurrent(target); });
    std::lock_guard<std::mutex> lock(socketMutex);
    // A close or a new socket while connecting makes this attempt moot.
    if (socket != target || connectState.load() != ConnectState_Connecting)
        return;
    if (connected) {
        setState(ConnectState_ok);
    } else {
        errorType = kErrorConnectFailed;
        setState(ConnectState_fail);
    }
}

void TcpManager::joinConnectThread()
{
    if (connectThread.joinable())
        connectThread.join();
}

int TcpManager::closeConnect()
{
    std::lock_guard<std::mutex> lock(socketMutex);
    // Passing false also drops the received messages not yet read.
    return closeLocked(false);
}

void TcpManager::setSendQueueLimits(size_t records, size_t bytes)
{
    std::lock_guard<std::mutex> lock(sendMutex);
    // The limits bind later addMsg calls only; messages already queued stay even past a lowered
    // limit.
    sendQueue.maxRecords = records;
    sendQueue.maxBytes = bytes;
}

void TcpManager::setReceiveQueueLimits(size_t records, size_t bytes)
{
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
        receiveQueue.maxRecords = records;
        receiveQueue.maxBytes = bytes;
        // Recomputed so a raised limit lets a receiver waiting on a full queue read again.
        receiveFull = receiveQueueFull();
    }
    wakeReceiver();
}

void TcpManager::receiveQueueSize(size_t* records, size_t* bytes)
{
    std::lock_guard<std::mutex> lock(receiveMutex);
    *records = receiveQueue.records.size();
    *bytes = receiveQueue.bytes;
}

// Needs socketMutex held; the queue mutexes and stateMutex are taken inside it, never the other
// way round.
int TcpManager::closeLocked(bool keepReceived)
{
    // The state changes last: a script that sees state 0 finds the queues already emptied.
    if (!keepReceived)
        clearReceiveQueue();
    clearSendQueue();
    int result = 0;
    if (socket) {
        // Moving it out leaves `socket` null, so workers holding the old reference see it is no
        // longer current.
        SocketRef closing = std::move(socket);
        ::shutdown(closing->fd, SHUT_RDWR);
        // While a worker still holds the socket, its descriptor closes when the worker lets go.
        if (closing.use_count() == 1) {
            result = ::close(closing->fd);
            // Marks the descriptor closed so the Socket destructor leaves it alone.
            closing->fd = -1;
        }
    }
    setState(ConnectState_null);
    return result;
}

void TcpManager::failConnection(const SocketRef& failed, const char* logLine)
{
    std::lock_guard<std::mutex> lock(socketMutex);
    if (socket != failed)
        return; // closed or replaced on purpose: not a failure of the current connection
    if (logLine)
        engine::CCLogError("%s", logLine);
    // Messages already received are kept for the script after a lost connection; only the send
    // queue is emptied.
    errorType = kErrorConnectionLost;
    closeLocked(true);
}

bool TcpManager::Queue::fits(size_t footprint) const
{
    // Both limits must hold: with maxRecords 3, a fourth message is refused; with maxBytes 100 and
    // 90 queued, a footprint of 11 is refused and one of 10 fits.
    return records.size() < maxRecords && bytes + footprint <= maxBytes;
}

void TcpManager::Queue::push(kivmsg* msg)
{
    records.push_back(msg);
    bytes += kivmsg::footprint(msg);
}

kivmsg* TcpManager::Queue::pop()
{
    if (records.empty())
        return nullptr;
    kivmsg* msg = records.front();
    records.pop_front();
    bytes -= kivmsg::footprint(msg);
    return msg;
}

void TcpManager::Queue::clear()
{
    for (kivmsg* msg : records)
        kivmsg::destroy(msg);
    records.clear();
    bytes = 0;
}

bool TcpManager::receiveQueueFull() const
{
    // Uses >= because the receive side pushes without checking fits, so one record may carry the
    // byte total past maxBytes.
    return receiveQueue.records.size() >= receiveQueue.maxRecords || receiveQueue.bytes >= receiveQueue.maxBytes;
}

void TcpManager::wakeReceiver()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
    }
    stateWake.notify_all();
}

void TcpManager::clearReceiveQueue()
{
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
        receiveQueue.clear();
        receiveFull = false;
    }
    wakeReceiver();
}

void TcpManager::clearSendQueue()
{
    std::lock_guard<std::mutex> lock(sendMutex);
    sendQueue.clear();
    writeUnloggedRefusals(); // the last chance: a closed connection may never queue again
}

void TcpManager::setState(int state)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        connectState = state;
    }
    stateWake.notify_all();
    {
        std::lock_guard<std::mutex> lock(sendMutex);
    }
    sendWake.notify_all();
}

TcpManager::SocketRef TcpManager::connectedSocket()
{
    // The state only becomes or stops being "connected" under socketMutex, so the two
    // are read together here.
    std::lock_guard<std::mutex> lock(socketMutex);
    // Null unless connected, so a step never uses a socket still connecting or already failed.
    return connectState.load() == ConnectState_ok ? socket : nullptr;
}

bool TcpManager::isCurrent(const SocketRef& candidate)
{
    std::lock_guard<std::mutex> lock(socketMutex);
    return socket == candidate;
}

int TcpManager::addMsg(int type, int command, const unsigned char* bytes, int length)
{
    // A negative or oversized body is refused, and so is a positive length without bytes; an empty
    // body may have null bytes.
    if (length < 0 || length > kivmsg::kMaxBody || (length > 0 && !bytes)) {
        engine::CCLogError("TcpManager: a message body of %d %s does not fit a frame", length,
                           engine::ccCountedNoun(length, "byte", "bytes"));
        return -1;
    }
    // Built outside the lock; type and command keep only their low 16 bits.
    kivmsg* msg = kivmsg::create(length);
    msg->m_type = low16(type);
    msg->m_cmd = low16(command);
    if (length > 0)
        std::memcpy(msg->m_body, bytes, static_cast<size_t>(length));
    {
        std::lock_guard<std::mutex> lock(sendMutex);
        if (!sendQueue.fits(kivmsg::footprint(msg))) {
            kivmsg::destroy(msg);
            noteRefusal(type, command);
            return -1;
        }
        sendQueue.push(msg);
        // Called while the queue accepts, so pending refusals get their summary line once a second
        // has passed.
        noteAccepted();
    }
    sendWake.notify_all();
    return 0;
}

bool TcpManager::RefusalLog::due(std::chrono::steady_clock::time_point now) const
{
    // The first refusal is always logged; after that at most one line per second.
    return !anyLine || now - lastLine >= std::chrono::seconds(1);
}

// Runs with sendMutex held, since it reads the queue's size.
void TcpManager::noteRefusal(int type, int command)
{
    const auto now = std::chrono::steady_clock::now();
    if (!sendRefusals.due(now)) {
        ++sendRefusals.unlogged;
        return;
    }
    const size_t records = sendQueue.records.size();
    if (sendRefusals.unlogged == 0) {
        engine::CCLogError("TcpManager: the send queue is full (%zu %s, %zu bytes); message %d/%d refused", records,
                           engine::ccCountedNoun(records, "message", "messages"), sendQueue.bytes, type, command);
    } else {
        // The count includes the current refusal: 4 held back plus this one logs "5 more".
        const size_t refused = sendRefusals.unlogged + 1;
        engine::CCLogError("TcpManager: the send queue is full (%zu %s, %zu bytes); %zu more %s refused, "
                           "the last %d/%d",
                           records, engine::ccCountedNoun(records, "message", "messages"), sendQueue.bytes, refused,
                           engine::ccCountedNoun(refused, "message", "messages"), type, command);
    }
    sendRefusals.lastLine = now;
    sendRefusals.anyLine = true;
    sendRefusals.unlogged = 0;
}

// Refusals not yet logged are counted once the queue takes messages again.
void TcpManager::noteAccepted()
{
    if (sendRefusals.unlogged > 0 && sendRefusals.due(std::chrono::steady_clock::now()))
        writeUnloggedRefusals();
}

void TcpManager::writeUnloggedRefusals()
{
    const size_t refused = sendRefusals.unlogged;
    if (refused == 0)
        return;
    engine::CCLogError("TcpManager: %zu more %s refused by the full send queue", refused,
                       engine::ccCountedNoun(refused, "message", "messages"));
    sendRefusals.lastLine = std::chrono::steady_clock::now();
    sendRefusals.unlogged = 0;
}

int TcpManager::sendMessage(int type, int command)
{
    return addMsg(type, command, nullptr, 0);
}

int TcpManager::sendMessage(int type, int command, _Outputstream* stream)
{
    if (!stream)
        return -1;
    // The stream's bytes up to its position form the body; the stream is freed whether or not the
    // message was queued.
    const int result = addMsg(type, command, stream->data, stream->position);
    ZelIO::freeOutputstream(stream);
    return result;
}

void TcpManager::sendLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(sendMutex);
            sendWake.wait(lock, [&] {
                // Sleeps until stopping, or until connected with something queued.
                return stopping || (connectState.load() == ConnectState_ok && !sendQueue.records.empty());
            });
            if (stopping)
                return;
        }
        // Serialises the worker with sendrun, so two steps never share sendFrame or interleave
        // frames.
        std::lock_guard<std::mutex> step(sendStepMutex);
        sendStep();
    }
}

void TcpManager::sendrun()
{
    // If the worker is mid-step, sendrun returns without sending.
    std::unique_lock<std::mutex> step(sendStepMutex, std::try_to_lock);
    if (step.owns_lock())
        sendStep();
}

void TcpManager::sendStep()
{
    const SocketRef target = connectedSocket();
    if (!target)
        return;
    kivmsg* msg = nullptr;
    {
        std::lock_guard<std::mutex> lock(sendMutex);
        // A message is popped only once a connected socket is in hand.
        msg = sendQueue.pop();
    }
    if (!msg)
        return;
    const auto length = static_cast<size_t>(msg->m_length);
    sendFrame[0] = 'T';
    sendFrame[1] = 'Q';
    putBig(sendFrame + 2, static_cast<uint32_t>(msg->m_length + 4), 4);
    putBig(sendFrame + 6, static_cast<uint16_t>(msg->m_type), 2);
    putBig(sendFrame + 8, static_cast<uint16_t>(msg->m_cmd), 2);
    std::memcpy(sendFrame + kFrameHeader, msg->m_body, length);
    // The message is destroyed before the send, so a failed send loses it.
    kivmsg::destroy(msg);
    if (!sendAll(target->fd, sendFrame, kFrameHeader + length))
        failConnection(target, nullptr);
}

void TcpManager::receiveLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(stateMutex);
            // While the receive queue is full the socket is left unread.
            stateWake.wait(lock, [&] { return stopping || (connectState.load() == ConnectState_ok && !receiveFull); });
            if (stopping)
                return;
        }
        std::lock_guard<std::mutex> step(receiveStepMutex);
        receiveStep();
    }
}

void TcpManager::recrun()
{
    std::unique_lock<std::mutex> step(receiveStepMutex, std::try_to_lock);
    if (step.owns_lock())
        receiveStep();
}

void TcpManager::receiveStep()
{
    const SocketRef source = connectedSocket();
    // receiveFull is checked again because recrun reaches this without the worker's wait.
    if (!source || receiveFull)
        return;
    try {
        receiveFrom(source);
    } catch (const std::exception& error) {
        // A record that cannot be allocated ends the connection like a broken frame.
        engine::CCLogError("TcpManager: %s", error.what());
        failConnection(source, "Connect ERROR!!!");
    }
}

void TcpManager::receiveFrom(const SocketRef& source)
{
    unsigned char word[4];
    if (!readExactly(source, word, sizeof(word))) {
        failConnection(source, "Connect ERROR!!!");
        return;
    }
    // The length word is big-endian and counts the bytes after it.
    const uint32_t length = (uint32_t(word[0]) << 24) | (uint32_t(word[1]) << 16) | (uint32_t(word[2]) << 8) | word[3];
    if (length == 0) {
        // A zero length ends the connection as lost.
        failConnection(source, "Lose Connect!!!");
        return;
    }
    if (length > static_cast<uint32_t>(kivmsg::kMaxBody)) {
        // Skip the whole frame so the next length word is read where it starts.
        if (length <= kMaxDrainedFrame && drain(source, length)) {
            engine::CCLogError("TcpManager: discarded a frame of %u bytes", length);
            return;
        }
        failConnection(source, "Connect ERROR!!!");
        return;
    }
    if (!readExactly(source, receiveFrame, length)) {
        failConnection(source, "Connect ERROR!!!");
        return;
    }
    kivmsg* msg = parseMessage(receiveFrame, length);
    if (!msg) {
        engine::CCLogError("TcpManager: malformed frame of %u %s", length,
                           engine::ccCountedNoun(length, "byte", "bytes"));
        failConnection(source, "Connect ERROR!!!");
        return;
    }
    // A record read just as the connection was closed belongs to no connection any more.
    std::lock_guard<std::mutex> socketLock(socketMutex);
    // Checked under socketMutex so a close cannot slip in between the check and the push.
    if (socket != source) {
        kivmsg::destroy(msg);
        return;
    }
    std::lock_guard<std::mutex> lock(receiveMutex);
    receiveQueue.push(msg);
    // Recomputed after each push; when full, the worker stops reading until freeFirstMsg or a
    // limit change makes room.
    receiveFull = receiveQueueFull();
}

bool TcpManager::readExactly(const SocketRef& source, unsigned char* into, size_t count)
{
    size_t received = 0;
    while (received < count) {
        // Blocking; the shutdown in closeLocked or CreatConnect wakes it with 0 or an error.
        const ssize_t n = ::recv(source->fd, into + received, count - received, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        received += static_cast<size_t>(n);
    }
    return true;
}

bool TcpManager::drain(const SocketRef& source, uint32_t count)
{
    while (count > 0) {
        // Skipped in buffer-sized chunks: a 3-buffer frame takes three reads.
        const uint32_t chunk = std::min<uint32_t>(count, sizeof(receiveFrame));
        if (!readExactly(source, receiveFrame, chunk))
            return false;
        count -= chunk;
    }
    return true;
}

kivmsg* TcpManager::parseMessage(const unsigned char* frame, uint32_t length)
{
    if (!frame || length < kReceiveHeader || length > static_cast<uint32_t>(kivmsg::kMaxBody))
        return nullptr;
    // A non-owning view: the readers never write through it.
    _Inputstream view{static_cast<int32_t>(length), 0, const_cast<unsigned char*>(frame)};
    // The header words are read in order: type, command, compressed flag, then the body length.
    const int type = ZelIO::readshort(&view);
    const int command = ZelIO::readshort(&view);
    const int compressed = ZelIO::readshort(&view);
    const int bodyLength = ZelIO::readint(&view);
    // Bytes after the body are padding; a body running past the frame is malformed.
    if (bodyLength < 0 || static_cast<uint32_t>(bodyLength) > length - kReceiveHeader)
        return nullptr;
    kivmsg* msg = kivmsg::create(bodyLength);
    msg->m_type = static_cast<int16_t>(type);
    msg->m_cmd = static_cast<int16_t>(command);
    msg->m_compressed = static_cast<int16_t>(compressed);
    std::memcpy(msg->m_body, frame + kReceiveHeader, static_cast<size_t>(bodyLength));
    return msg;
}

kivmsg* TcpManager::getFirstMsg()
{
    std::lock_guard<std::mutex> lock(receiveMutex);
    // The message stays in the queue and owned by it; it is destroyed by freeFirstMsg or by a
    // clear from Connect or closeConnect.
    return receiveQueue.records.empty() ? nullptr : receiveQueue.records.front();
}

void TcpManager::freeFirstMsg()
{
    bool roomAgain = false;
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
        kivmsg::destroy(receiveQueue.pop());
        // True only when this pop turns a full queue into one with room, so the receiver is woken
        // just then.
        roomAgain = receiveFull && !receiveQueueFull();
        receiveFull = receiveQueueFull();
    }
    if (roomAgain)
        wakeReceiver(); // reading the socket resumes
}
