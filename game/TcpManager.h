// TcpManager: the game's one connection to its game server. Messages are queued on the
// main thread and framed onto the socket by a send thread; a receive thread reads
// length-prefixed frames into kivmsg records that scripts take with getFirstMsg and
// release with freeFirstMsg. Records are sized by their payload and both queues are
// bounded: a full send queue refuses messages, and while the receive queue is full the
// socket is not read (the peer is held back by TCP's flow control, nothing is dropped).
#pragma once

#include "game/kivmsg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct _Outputstream;

enum {
    ConnectState_null = 0,       // not connected
    ConnectState_Connecting = 1, // a connect thread is connecting
    ConnectState_ok = 2,         // connected; only now do the send and receive steps work
    ConnectState_fail = 3,       // the last connection attempt failed
};

class TcpManager
{
  public:
    // Values of errorType.
    enum { kErrorNone = 0, kErrorConnectFailed = 1, kErrorConnectionLost = 2 };

    // A connection attempt that has not completed after this long fails.
    static constexpr int kConnectTimeoutMs = 10000;
    // Frames longer than a record can hold but at most this long are read and discarded
    // so the stream stays in step; longer ones close the connection.
    static constexpr uint32_t kMaxDrainedFrame = 1u << 20;
    // Default bounds of each queue: records, and bytes of records.
    static constexpr size_t kDefaultQueueRecords = 4096;
    static constexpr size_t kDefaultQueueBytes = 4u << 20;

    // The process-wide client, constructed (threads started) on the first call; it lives
    // until the process ends. At exit it closes and ends its threads as the destructor of a
    // client of its own does.
    static TcpManager* GetInstance();
    static void Release() {}
    static int init() { return 0; }
    static int Clean() { return 0; }

    // A client of its own with its own threads; the destructor closes the connection (which
    // writes the refusals not yet counted in the log) and ends and joins every thread.
    TcpManager();
    ~TcpManager();
    TcpManager(const TcpManager&) = delete;
    TcpManager& operator=(const TcpManager&) = delete;

    // Starts the send and receive threads; done by the constructor, later calls do nothing.
    int createthread();

    // Opens the socket (a previous one is closed first). 0, or -1 when none could be opened.
    int CreatConnect(int family = 2, int type = 1, int protocol = 0);
    // Connects the socket in the background to a dotted-decimal IPv4 host; ignored while
    // connecting. Received records left from an earlier connection are freed first.
    void Connect(const char* host, int port);
    // State 0; every queued record of both queues is freed; the socket is shut down and
    // closed. Returns the close's result, 0 when there was no socket to close. Refusals of
    // the send queue not yet counted in the log are counted now, as at every close.
    int closeConnect();

    // Bounds of the queues (records, bytes of records). The send queue refuses messages
    // beyond them; the receive queue stops reading the socket when it reaches either.
    void setSendQueueLimits(size_t records, size_t bytes);
    void setReceiveQueueLimits(size_t records, size_t bytes);
    // Records now in the receive queue, and the bytes they take.
    void receiveQueueSize(size_t* records, size_t* bytes);

    // Queues a message; the body is the first length bytes of bytes. -1 (nothing queued)
    // when length is negative or more than a record's body holds, or when the send queue
    // is full.
    int addMsg(int type, int command, const unsigned char* bytes, int length);
    int sendMessage(int type, int command);
    // Queues the stream's written bytes and frees the stream, whether or not it fits.
    int sendMessage(int type, int command, _Outputstream* stream);

    // One send or receive step. The client's threads run them; a step already running on
    // another thread makes a second call return at once, so frames never interleave.
    void sendrun();
    void recrun();

    // The oldest received record, left queued, or null. Records received before the
    // connection failed (a kick message, say) stay queued until the scripts free them, the
    // next Connect or closeConnect.
    kivmsg* getFirstMsg();
    // Frees the oldest received record; nothing when there is none.
    void freeFirstMsg();

    int getConnectState() const { return connectState.load(); }
    bool isContented() const { return connectState.load() == ConnectState_ok; }

    // Parses one received frame body of length bytes (type, command, compressed flag, body
    // length, body) into a new record (free it with kivmsg::destroy); bytes after the body
    // are padding and skipped. Null when the frame is malformed: shorter than its header,
    // or a body length that is negative or runs past the frame.
    static kivmsg* parseMessage(const unsigned char* frame, uint32_t length);

    // Scripts read and reset it; the client only ever raises it.
    std::atomic<int> errorType{kErrorNone};

  private:
    // One open socket; the descriptor is closed when the last user lets go, so a worker
    // blocked on it never sees the number reused by another socket.
    struct Socket;
    using SocketRef = std::shared_ptr<Socket>;

    SocketRef connectedSocket(); // null unless connected
    bool isCurrent(const SocketRef& socket);
    void setState(int state);
    // Closes the connection because a step on this socket failed, unless the socket has
    // been replaced or closed meanwhile. Received records stay for the scripts.
    void failConnection(const SocketRef& socket, const char* logLine);
    // closeConnect's work, with socketMutex held.
    int closeLocked(bool keepReceived);
    void clearSendQueue();
    void clearReceiveQueue();
    bool receiveQueueFull() const;
    void wakeReceiver();
    void runConnect(SocketRef socket, std::string host, int port);
    void joinConnectThread();
    void sendLoop();
    void receiveLoop();
    void receiveStep();
    void receiveFrom(const SocketRef& source);
    void sendStep();
    bool readExactly(const SocketRef& socket, unsigned char* into, size_t count);
    bool drain(const SocketRef& socket, uint32_t count);
    void stopThreads();
    // Closes the connection, then ends and joins every thread.
    void end();

    // A queue of records with its running totals, for its bounds.
    struct Queue
    {
        std::deque<kivmsg*> records;
        size_t bytes = 0;
        size_t maxRecords = kDefaultQueueRecords;
        size_t maxBytes = kDefaultQueueBytes;
        bool fits(size_t footprint) const;
        void push(kivmsg* msg);
        kivmsg* pop();
        void clear();
    };
    Queue sendQueue;
    Queue receiveQueue;
    // Refused messages are logged the first, then as a count at most once a second: a script
    // that keeps sending into a full queue must not flood the log. The count still waiting is
    // written at every close, so every refusal is accounted for. Under sendMutex.
    struct RefusalLog
    {
        std::chrono::steady_clock::time_point lastLine;
        bool anyLine = false;
        size_t unlogged = 0; // refusals since the last line
        bool due(std::chrono::steady_clock::time_point now) const;
    };
    RefusalLog sendRefusals;
    void noteRefusal(int type, int command);
    void noteAccepted();
    void writeUnloggedRefusals();
    // Whether the receive queue is at a bound; read by the receive thread without the lock.
    std::atomic<bool> receiveFull{false};

    SocketRef socket;
    std::mutex socketMutex; // socket; every change of connectState happens under it

    std::thread sendThread;
    std::thread receiveThread;
    std::thread connectThread;
    bool threadsStarted = false;
    std::atomic<bool> stopping{false};

    std::atomic<int> connectState{ConnectState_null};
    std::string host;
    int port = 0;

    std::mutex receiveMutex; // receiveQueue
    std::mutex sendMutex;    // sendQueue
    std::condition_variable sendWake;
    std::mutex stateMutex;
    std::condition_variable stateWake;

    // One step of each direction at a time.
    std::mutex sendStepMutex;
    std::mutex receiveStepMutex;
    unsigned char sendFrame[10 + kivmsg::kMaxBody];
    unsigned char receiveFrame[kivmsg::kMaxBody];
};
