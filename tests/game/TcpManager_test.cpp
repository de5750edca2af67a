// The TCP client against a game server peer on loopback: frames on the wire, received
// records, malformed and over-long frames, lost connections and connect failures.
#include "engine/base/CCLog.h"
#include "game/TcpManager.h"
#include "game/ZelIO.h"
#include "tests/game/GameServerPeer.h"
#include "tests/game/RefusalLines.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

using testsupport::Bytes;
using testsupport::GameServerPeer;
using testsupport::loggedRefusals;
using testsupport::waitUntil;

// Builds the big-endian four-byte length word that frames carry. lengthWord(16) is {0, 0, 0, 16}
// and lengthWord(0x5004) is {0, 0, 0x50, 0x04}.
Bytes lengthWord(uint32_t length)
{
    return {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
}

// Takes a by value and appends b, so frames and raw pieces can be joined in one expression without
// changing either operand.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TcpManagerTest : public ::testing::Test
{
  protected:
    // CreatConnect makes the socket and Connect starts the attempt. The peer's accept and the
    // state wait make sure both ends see the connection before a test sends. A failed ASSERT in
    // this void helper returns only from the helper.
    void connect()
    {
        ASSERT_EQ(client.CreatConnect(), 0);
        client.Connect("127.0.0.1", server.port());
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(waitUntil([&] { return client.getConnectState() == ConnectState_ok; }));
        EXPECT_TRUE(client.isContented());
    }

    // getFirstMsg looks at the head of the queue without removing it, so polling it takes nothing
    // away from the test.
    bool waitForMessage()
    {
        return waitUntil([&] { return client.getFirstMsg() != nullptr; });
    }

    bool waitForState(int state)
    {
        return waitUntil([&] { return client.getConnectState() == state; });
    }

    // Declared before client, so the peer listens before the client exists and is destroyed after
    // it.
    GameServerPeer server;
    TcpManager client;
};

TEST_F(TcpManagerTest, FramesMessagesBigEndianWithMarkerAndLength)
{
    struct Case
    {
        const char* name;
        int type;
        int command;
        const Bytes* payload; // through an output stream; null: no stream
        Bytes wire;
    };
    const Bytes abc{1, 2, 3};
    // Each wire holds two marker bytes, then a length word counting type, command and payload,
    // then type and command as 16-bit big-endian words, then the payload. "stream" has length 7 =
    // 4 + 3. -1 and 65535 both go out as FFFF, and 0x10002 keeps only its low 16 bits, 0x0002.
    const Case cases[] = {
        {"stream", 1, 2, &abc, {0x54, 0x51, 0, 0, 0, 7, 0, 1, 0, 2, 1, 2, 3}},
        {"no stream", 5, 6, nullptr, {0x54, 0x51, 0, 0, 0, 4, 0, 5, 0, 6}},
        {"type -1 and 65535", -1, 65535, nullptr, {0x54, 0x51, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"low 16 bits", 0x10002, 3, nullptr, {0x54, 0x51, 0, 0, 0, 4, 0, 2, 0, 3}},
    };
    connect();
    for (const Case& c : cases) {
        if (c.payload) {
            _Outputstream* out = ZelIO::creatOutputstream1();
            for (uint8_t b : *c.payload)
                ZelIO::writebyte(out, b);
            EXPECT_EQ(client.sendMessage(c.type, c.command, out), 0) << c.name;
        } else {
            EXPECT_EQ(client.sendMessage(c.type, c.command), 0) << c.name;
        }
        // read waits for exactly the expected count, so a frame that is too short or too long
        // shows up here or in the next case's read.
        EXPECT_EQ(server.read(c.wire.size()), c.wire) << c.name;
    }
    const unsigned char text[] = "xyz";
    // addMsg takes the length from its argument, so only "xy" of "xyz" goes out, with length 6 = 4
    // + 2. silentFor then shows that neither 'z' nor the terminator followed.
    EXPECT_EQ(client.addMsg(7, 8, text, 2), 0);
    EXPECT_EQ(server.read(12), (Bytes{0x54, 0x51, 0, 0, 0, 6, 0, 7, 0, 8, 'x', 'y'}));
    EXPECT_TRUE(server.silentFor(20));
}

TEST_F(TcpManagerTest, QueuedMessagesWaitForTheConnectionOrAreDroppedByClose)
{
    // This message is queued before any socket exists, and closeConnect drops it. (1, 1) is queued
    // after the close, waits, and leaves once connected; the silence shows (9, 9) never went out.
    client.sendMessage(9, 9);
    client.closeConnect(); // drops (9, 9)
    client.sendMessage(1, 1);
    connect();
    EXPECT_EQ(server.read(10), (Bytes{0x54, 0x51, 0, 0, 0, 4, 0, 1, 0, 1}));
    EXPECT_TRUE(server.silentFor(20));
}

TEST_F(TcpManagerTest, RefusesPayloadsLargerThanARecordHolds)
{
    // kMaxBody + 1 bytes is one more than a record body holds. An oversized length, a negative
    // length, a stream of that size and a null stream each return -1.
    const Bytes big(kivmsg::kMaxBody + 1, 0x5A);
    EXPECT_EQ(client.addMsg(1, 1, big.data(), static_cast<int>(big.size())), -1);
    EXPECT_EQ(client.addMsg(1, 1, big.data(), -1), -1);
    _Outputstream* tooBig = ZelIO::creatOutputstream1();
    _byteArray run{static_cast<int32_t>(big.size()), const_cast<uint8_t*>(big.data())};
    ZelIO::writebytes(tooBig, &run);
    EXPECT_EQ(client.sendMessage(1, 1, tooBig), -1); // the stream is freed all the same
    EXPECT_EQ(client.sendMessage(1, 1, nullptr), -1);

    // Exactly kMaxBody bytes are accepted and queued before connecting. 0x5004 is 20484: 4 bytes
    // for type and command plus 20480 body bytes, one less than the 20,481 noted in a later test.
    EXPECT_EQ(client.addMsg(2, 3, big.data(), kivmsg::kMaxBody), 0);
    connect();
    const Bytes wire = server.read(10 + kivmsg::kMaxBody);
    ASSERT_EQ(wire.size(), 10u + kivmsg::kMaxBody);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 10), (Bytes{0x54, 0x51, 0, 0, 0x50, 0x04, 0, 2, 0, 3}));
    EXPECT_TRUE(server.silentFor(20));
}

TEST_F(TcpManagerTest, ReceivedFramesBecomeRecordsInOrder)
{
    connect();
    EXPECT_EQ(client.getFirstMsg(), nullptr);
    client.freeFirstMsg(); // nothing to free
    // A hand-built frame. Length 13 counts type, command and compressed flag (two bytes each), the
    // four-byte body length 3 and the body; the length word does not count itself.
    server.send({0, 0, 0, 0x0D, 0, 1, 0, 2, 0, 0, 0, 0, 0, 3, 0x41, 0x42, 0x43});
    // An empty body with compressed flag 1; type -1 coming back as -1 shows the type is read as
    // signed.
    server.send(GameServerPeer::frame(-1, 7, {}, 1));
    ASSERT_TRUE(waitForMessage());

    kivmsg* first = client.getFirstMsg();
    EXPECT_EQ(client.getFirstMsg(), first); // stays queued until freed
    EXPECT_EQ(first->Version, 0);
    EXPECT_EQ(first->m_type, 1);
    EXPECT_EQ(first->m_cmd, 2);
    EXPECT_EQ(first->m_compressed, 0);
    ASSERT_EQ(first->m_length, 3);
    EXPECT_EQ(Bytes(first->m_body, first->m_body + 3), (Bytes{0x41, 0x42, 0x43}));
    client.freeFirstMsg();

    ASSERT_TRUE(waitForMessage());
    kivmsg* second = client.getFirstMsg();
    EXPECT_EQ(second->m_type, -1);
    EXPECT_EQ(second->m_cmd, 7);
    EXPECT_EQ(second->m_compressed, 1);
    EXPECT_EQ(second->m_length, 0);
    client.freeFirstMsg();
    EXPECT_EQ(client.getFirstMsg(), nullptr);
    EXPECT_EQ(client.errorType.load(), 0);
}

TEST_F(TcpManagerTest, LongestFrameIsQueuedAndAnOverLongOneIsSkippedWhole)
{
    connect();
    // A body of kMaxBody - 10 makes the frame's length word exactly kMaxBody (10 header bytes plus
    // the body), the longest accepted.
    const Bytes longest(kivmsg::kMaxBody - 10, 0x11);
    server.send(GameServerPeer::frame(4, 4, longest));
    // 20,481 bytes that would read as frames if the client lost its place.
    const Bytes overLong = lengthWord(kivmsg::kMaxBody + 1) + Bytes(kivmsg::kMaxBody + 1, 0);
    // The client must discard every one of these bytes. Read as frames, the zeros would be zero
    // length words, which end the connection, as the next test shows.
    server.send(overLong);
    server.send(GameServerPeer::frame(5, 5, {0x22}));

    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(client.getFirstMsg()->m_type, 4);
    EXPECT_EQ(client.getFirstMsg()->m_length, kivmsg::kMaxBody - 10);
    client.freeFirstMsg();
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(client.getFirstMsg()->m_type, 5);
    EXPECT_EQ(client.getFirstMsg()->m_body[0], 0x22);
    client.freeFirstMsg();
    // Skipping an over-long frame is no error: the state stays ok and errorType stays 0.
    EXPECT_EQ(client.getConnectState(), ConnectState_ok);
    EXPECT_EQ(client.errorType.load(), 0);
}

TEST_F(TcpManagerTest, ZeroLengthWordIsLoseConnect)
{
    connect();
    server.send(GameServerPeer::frame(1, 1, {1}));
    ASSERT_TRUE(waitForMessage());
    // Capture starts only after the first record is in, so the log holds just the lines of the
    // close.
    testing::internal::CaptureStderr();
    server.send(lengthWord(0));
    const bool closed = waitForState(ConnectState_null);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed);
    // A zero length word logs Lose Connect and not Connect ERROR, yet it sets errorType 2 like the
    // other ends.
    EXPECT_NE(log.find("Engine: Lose Connect!!!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Connect ERROR"), std::string::npos) << log;
    EXPECT_EQ(client.errorType.load(), 2);
    ASSERT_NE(client.getFirstMsg(), nullptr); // received before the end: still the scripts'
    client.freeFirstMsg();
    EXPECT_EQ(client.getFirstMsg(), nullptr);
}

TEST_F(TcpManagerTest, PeerCloseIsConnectError)
{
    connect();
    testing::internal::CaptureStderr();
    // An orderly close by the peer logs Connect ERROR and sets errorType 2.
    server.closeClient();
    const bool closed = waitForState(ConnectState_null);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed);
    EXPECT_NE(log.find("Engine: Connect ERROR!!!\n"), std::string::npos) << log;
    EXPECT_EQ(client.errorType.load(), 2);

    // Scripts reset the error and connect again.
    client.errorType = 0;
    // After errorType is reset, the same client connects again, and the fixture's peer accepts the
    // new connection.
    connect();
    server.send(GameServerPeer::frame(3, 3, {}));
    EXPECT_TRUE(waitForMessage());
}

TEST_F(TcpManagerTest, MalformedFramesCloseTheConnection)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // Length 5 is below the 10 header bytes. Length 11 leaves room for one body byte but claims 2.
    // -2 is a negative body length. 0xFFFFFFFF is a length too long to skip. The two cut-short
    // cases stop partway through.
    const Case cases[] = {
        {"shorter than the header", lengthWord(5) + Bytes{0, 1, 0, 1, 0}},
        {"body length too large", lengthWord(11) + Bytes{0, 1, 0, 1, 0, 0, 0, 0, 0, 2, 9}},
        {"negative body length", lengthWord(12) + Bytes{0, 1, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 9, 9}},
        {"too long to skip", lengthWord(0xFFFFFFFFu) + Bytes(64, 0)},
        {"body cut short", lengthWord(20) + Bytes{0, 1, 0, 1, 0, 0, 0, 0, 0, 10}},
        {"length word cut short", {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case reconnects the same client, and errorType is reset because the previous case
        // left it at 2.
        client.errorType = 0;
        connect();
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        server.send(c.bytes);
        // In the cut-short cases no more bytes are coming, so the close ends the wait. Otherwise a
        // valid frame follows, and a record for it would show the client read on past a bad frame.
        if (std::string(c.name).find("cut short") != std::string::npos)
            server.closeClient();
        else
            server.send(GameServerPeer::frame(1, 1, {})); // must not be read as a frame of its own
        const bool closed = waitForState(ConnectState_null);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(closed) << c.name;
        EXPECT_NE(log.find("Engine: Connect ERROR!!!"), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(client.errorType.load(), 2) << c.name;
        EXPECT_EQ(client.getFirstMsg(), nullptr) << c.name;
    }
}

TEST_F(TcpManagerTest, BodyShorterThanItsFrameSkipsThePadding)
{
    connect();
    // Length 16 is 10 header bytes, a body of 2 and four padding bytes 0xEE; the record takes only
    // the 2 body bytes.
    server.send(lengthWord(16) + Bytes{0, 4, 0, 5, 0, 0, 0, 0, 0, 2, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE});
    server.send(GameServerPeer::frame(6, 6, {1})); // read where it starts, after the padding
    ASSERT_TRUE(waitUntil([&] { return client.getFirstMsg() && client.getFirstMsg()->m_type == 4; }));
    kivmsg* padded = client.getFirstMsg();
    EXPECT_EQ(padded->m_cmd, 5);
    ASSERT_EQ(padded->m_length, 2);
    EXPECT_EQ(padded->m_body[0], 7);
    EXPECT_EQ(padded->m_body[1], 8);
    client.freeFirstMsg();
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(client.getFirstMsg()->m_type, 6);
    EXPECT_EQ(client.getConnectState(), ConnectState_ok);
}

TEST_F(TcpManagerTest, FramesReceivedBeforeThePeerClosesStayUntilTakenOrTheNextConnect)
{
    for (bool abortive : {false, true}) {
        SCOPED_TRACE(abortive ? "reset" : "orderly close");
        client.errorType = 0;
        connect();
        // A kick message and the close at once, as a server ends a session.
        server.send(GameServerPeer::frame(6, 7, {1, 2, 3}) + GameServerPeer::frame(8, 8, {}));
        // A reset can drop data the client has not yet read. So with a reset the test waits for
        // the kick frame first and does not expect the second frame; an orderly close leaves both
        // frames readable.
        if (abortive) {
            ASSERT_TRUE(waitUntil([&] { return client.getFirstMsg() && client.getFirstMsg()->m_type == 6; }));
        }
        server.closeClient(abortive);
        ASSERT_TRUE(waitForState(ConnectState_null));
        EXPECT_EQ(client.errorType.load(), 2);

        kivmsg* kick = client.getFirstMsg();
        ASSERT_NE(kick, nullptr);
        EXPECT_EQ(kick->m_type, 6);
        // Reading through an input stream after the state is null shows the record's body is still
        // usable.
        _Inputstream* in = ZelIO::creatInputstream(kick);
        EXPECT_EQ(ZelIO::readbyte(in), 1);
        ZelIO::freeIntputstream(in);
        client.freeFirstMsg();
        if (!abortive) {
            ASSERT_NE(client.getFirstMsg(), nullptr);
            EXPECT_EQ(client.getFirstMsg()->m_type, 8);
        }
        // The next connection starts with an empty queue.
        client.errorType = 0;
        // Connecting again discards whatever records were left from the previous connection.
        connect();
        EXPECT_EQ(client.getFirstMsg(), nullptr);
    }
    // After the loop, the last connection still carries new frames.
    server.send(GameServerPeer::frame(9, 9, {}));
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(client.getFirstMsg()->m_type, 9);
}

TEST_F(TcpManagerTest, FullReceiveQueueStopsReadingAndLosesNothing)
{
    struct Case
    {
        const char* name;
        size_t maxRecords, maxBytes;
        int bodySize;
        size_t mostRecords; // the queue may pass a byte bound by the frame that reached it
    };
    // The record bound allows 4 records. For the byte bound each record is 12 + 1000 = 1012 bytes:
    // two make 2024, under 2048, and the third reaches 3036, so at most 3.
    const Case cases[] = {
        {"record bound", 4, 1u << 20, 50, 4},
        {"byte bound", 1000, 2048, 1000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are set before connecting and kept across the reconnect.
        client.setReceiveQueueLimits(c.maxRecords, c.maxBytes);
        client.errorType = 0;
        connect();
        constexpr int kFrames = 40;
        Bytes burst;
        for (int i = 0; i < kFrames; ++i)
            burst = burst + GameServerPeer::frame(static_cast<int16_t>(i), 1, Bytes(c.bodySize, uint8_t(i)));
        server.send(burst);
        server.closeClient(); // the close waits behind the unread frames

        size_t records = 0, bytes = 0;
        int received = 0;
        // Each poll reads the queue size, checks both bounds, and takes at most one record,
        // checking order by type and by the last body byte. All 40 frames must arrive even though
        // the client pauses reading, and the close then ends the connection.
        const bool all = waitUntil([&] {
            client.receiveQueueSize(&records, &bytes);
            EXPECT_LE(records, c.mostRecords);
            EXPECT_EQ(bytes, records * (12 + c.bodySize)); // each record sized by its payload
            if (kivmsg* msg = client.getFirstMsg()) {
                EXPECT_EQ(msg->m_type, received);
                EXPECT_EQ(msg->m_body[c.bodySize - 1], uint8_t(received));
                client.freeFirstMsg();
                ++received;
            }
            return received == kFrames;
        });
        EXPECT_TRUE(all) << received;
        EXPECT_TRUE(waitForState(ConnectState_null));
    }
}

TEST_F(TcpManagerTest, FullSendQueueRefusesMessages)
{
    // The bound is two records, and both sendMessage and addMsg count toward it. The third message
    // and the stream are refused.
    client.setSendQueueLimits(2, 1u << 20);
    EXPECT_EQ(client.sendMessage(1, 1), 0);
    EXPECT_EQ(client.addMsg(2, 2, reinterpret_cast<const unsigned char*>("ab"), 2), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(client.sendMessage(3, 3), -1);
    _Outputstream* stream = ZelIO::creatOutputstream1();
    ZelIO::writebyte(stream, 7);
    EXPECT_EQ(client.sendMessage(4, 4, stream), -1); // the stream is freed all the same
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the send queue is full"), std::string::npos);

    // A byte bound: 12 bytes of record and the body each.
    client.closeConnect();
    // closeConnect first empties the queue. 84 bytes fit two 30-byte bodies exactly; a 1-byte body
    // needs 13 more and a bodyless message 12 more, so both are refused.
    client.setSendQueueLimits(100, 12 + 30 + 12 + 30);
    const Bytes body(30, 1);
    EXPECT_EQ(client.addMsg(5, 5, body.data(), 30), 0);
    EXPECT_EQ(client.addMsg(6, 6, body.data(), 30), 0);
    EXPECT_EQ(client.addMsg(7, 7, body.data(), 1), -1);
    EXPECT_EQ(client.sendMessage(8, 8), -1);

    // What was queued goes out once connected, and makes room again.
    connect();
    // Two frames of 40 bytes each: 2 marker, 4 length, 2 type, 2 command and 30 body bytes. Index
    // 7 is the low byte of the type.
    const Bytes wire = server.read(2 * 40);
    ASSERT_EQ(wire.size(), 80u);
    EXPECT_EQ(wire[7], 5);
    EXPECT_EQ(wire[40 + 7], 6);
    // Once the queue drains, room comes back. Sending happens asynchronously, so the test polls
    // until sendMessage succeeds.
    EXPECT_TRUE(waitUntil([&] { return client.sendMessage(9, 9) == 0; }));
}

// A script sending into a full queue gets one log line for the first refusal, then at most
// one line a second counting the rest.
TEST_F(TcpManagerTest, RefusalsAreLoggedFirstThenCountedAtMostOnceASecond)
{
    // The first message fills the one-record queue, so all 20000 later sends are refused. The
    // first refusal names its message, 2/0.
    client.setSendQueueLimits(1, 1u << 20);
    EXPECT_EQ(client.sendMessage(1, 1), 0);
    testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    int refused = 0;
    for (int i = 0; i < 20000; ++i)
        refused += client.sendMessage(2, i) == -1;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, 20000);
    EXPECT_NE(log.find("message 2/0 refused"), std::string::npos) << log.substr(0, 200);
    size_t lines = 0;
    for (size_t at = log.find("refused"); at != std::string::npos; at = log.find("refused", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    // seconds is truncated, so the loop may run nearly seconds + 1. One counted line per second
    // plus the first line gives at most seconds + 2.
    EXPECT_LE(lines, static_cast<size_t>(seconds) + 2);
}

// Refusals counted but not yet written (the queue never took a message again) are written
// when the connection closes, however it closes, so the log accounts for every one.
TEST(TcpManagerRefusals, CountStillWaitingIsWrittenAtEveryClose)
{
    enum class End { ScriptClose, ConnectionLost, Destroyed };
    struct Case
    {
        const char* name;
        End end;
        bool connected;
        int refusals;
    };
    const Case cases[] = {
        {"script close, one waiting", End::ScriptClose, false, 2},
        {"script close while connected", End::ScriptClose, true, 40},
        {"connection lost", End::ConnectionLost, true, 40},
        {"client destroyed", End::Destroyed, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerPeer server;
        // Each case gets its own peer and client. The client is on the heap so the Destroyed case
        // can end it with reset.
        auto client = std::make_unique<TcpManager>();
        if (c.connected) {
            ASSERT_EQ(client->CreatConnect(), 0);
            client->Connect("127.0.0.1", server.port());
            ASSERT_TRUE(server.accept());
            ASSERT_TRUE(waitUntil([&] { return client->isContented(); }));
            client->setSendQueueLimits(0, TcpManager::kDefaultQueueBytes); // nothing fits
        } else {
            // One bodyless message fits and stays queued because there is no connection, so every
            // later send is refused.
            client->setSendQueueLimits(1, TcpManager::kDefaultQueueBytes);
            ASSERT_EQ(client->sendMessage(1, 1), 0); // waits for a connection
        }
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        for (int i = 0; i < c.refusals; ++i)
            EXPECT_EQ(client->sendMessage(2, i), -1);
        switch (c.end) {
        case End::ScriptClose:
            client->closeConnect();
            break;
        case End::ConnectionLost:
            server.closeClient();
            EXPECT_TRUE(waitUntil([&] { return client->getConnectState() == ConnectState_null; }));
            break;
        case End::Destroyed:
            client.reset();
            break;
        }
        const std::string log = testing::internal::GetCapturedStderr();
        const auto logged = loggedRefusals(log);
        // loggedRefusals counts one for each single refusal line and adds N for each "N more"
        // line. Equality shows every refusal is reported exactly once, between the first line and
        // the count written at the end.
        EXPECT_EQ(logged.count, static_cast<size_t>(c.refusals)) << log;
        EXPECT_EQ(logged.misnumbered, "") << log;
        if (!c.connected) {
            // The first refusal line reports the queue as one message of 12 bytes, the bodyless
            // (1, 1) still waiting.
            EXPECT_NE(log.find("the send queue is full (1 message, 12 bytes); message 2/0 refused"), std::string::npos)
                << log;
        }
    }
}

TEST_F(TcpManagerTest, ScriptCloseFreesEverything)
{
    connect();
    server.send(GameServerPeer::frame(6, 7, {}));
    ASSERT_TRUE(waitForMessage());
    // The record stays at the head without being freed, so closeConnect must free it.
    client.getFirstMsg();
    EXPECT_EQ(client.closeConnect(), 0);
    EXPECT_EQ(client.getConnectState(), ConnectState_null);
    EXPECT_EQ(client.getFirstMsg(), nullptr);
    EXPECT_EQ(client.closeConnect(), 0);   // no socket left
    EXPECT_EQ(client.errorType.load(), 0); // a close on purpose is no error
}

TEST_F(TcpManagerTest, FailedConnectionAttemptsEndInStateFail)
{
    struct Case
    {
        const char* name;
        bool createSocket;
        std::string host;
    };
    // A port nobody listens on: bind one, note it, let it go.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    // Binding port 0 lets the system pick a free port; getsockname reads the port back and close
    // releases it, so nothing listens there.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    const int closedPort = ntohs(address.sin_port);

    // "localhost" is a name rather than a numeric address. "refused" targets the closed port. "no
    // socket" calls Connect without CreatConnect. Each must end in state fail with errorType 1,
    // distinct from the 2 of a lost connection.
    const Case cases[] = {
        {"name instead of address", true, "localhost"},
        {"refused", true, "127.0.0.1"},
        {"no socket", false, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        // Closing and resetting before each case keeps one case's socket and error from carrying
        // into the next.
        client.closeConnect();
        client.errorType = 0;
        if (c.createSocket) {
            ASSERT_EQ(client.CreatConnect(), 0);
        }
        client.Connect(c.host.c_str(), closedPort);
        EXPECT_TRUE(waitForState(ConnectState_fail)) << c.name;
        EXPECT_EQ(client.errorType.load(), 1) << c.name;
    }
    EXPECT_EQ(client.CreatConnect(-1, -1, -1), -1);
}

TEST_F(TcpManagerTest, ConnectWhileConnectingIsIgnoredAndCloseAbandonsTheAttempt)
{
    // A listener whose one-place queue is taken never answers the client's attempt.
    GameServerPeer busy(0);
    // With backlog 0, this connection takes the listener's one pending place. busy never accepts,
    // so the client's attempt gets no answer.
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(busy.port()));
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    ASSERT_EQ(client.CreatConnect(), 0);
    client.Connect("127.0.0.1", busy.port());
    // Right after Connect the state is Connecting, since the attempt does not block.
    EXPECT_EQ(client.getConnectState(), ConnectState_Connecting);
    client.Connect("127.0.0.1", server.port()); // ignored
    // 50 ms without an accept shows the second Connect never reached the fixture's peer.
    EXPECT_FALSE(server.accept(50));
    EXPECT_EQ(client.getConnectState(), ConnectState_Connecting);

    // Closing during an attempt leaves state null and no error.
    client.closeConnect();
    EXPECT_EQ(client.getConnectState(), ConnectState_null);
    EXPECT_EQ(client.errorType.load(), 0);
    connect(); // the abandoned attempt does not disturb the next one
    EXPECT_EQ(client.getConnectState(), ConnectState_ok);
    ::close(filler);
}

TEST_F(TcpManagerTest, PeerResetDoesNotRaiseSigpipe)
{
    connect();
    // After the reset the client keeps queuing 512-byte messages until a write meets the reset
    // connection. A write to a reset socket raises SIGPIPE by default on POSIX, which would end
    // the process before the checks run.
    server.closeClient(/*abortive=*/true);
    const unsigned char body[512] = {};
    const bool closed = waitUntil([&] {
        client.addMsg(1, 1, body, sizeof(body));
        return client.getConnectState() == ConnectState_null;
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(client.errorType.load(), 2);
}

TEST_F(TcpManagerTest, ManyFramesEachWayStayInStep)
{
    connect();
    // Bodies of 0 to 299 bytes make frame boundaries fall at varied offsets, while 500 frames
    // travel each way at once.
    constexpr int kCount = 500;
    Bytes burst;
    for (int i = 0; i < kCount; ++i)
        burst = burst + GameServerPeer::frame(static_cast<int16_t>(i), 1, Bytes(i % 300, uint8_t(i)));
    server.send(burst);
    for (int i = 0; i < kCount; ++i)
        client.sendMessage(i, 2);

    int received = 0;
    const bool all = waitUntil([&] {
        while (kivmsg* msg = client.getFirstMsg()) {
            EXPECT_EQ(msg->m_type, received);
            EXPECT_EQ(msg->m_length, received % 300);
            client.freeFirstMsg();
            ++received;
        }
        return received == kCount;
    });
    EXPECT_TRUE(all) << received;
    // Each sent message is 10 bytes with no body. Bytes 6 and 7 of each hold the type, big-endian,
    // so they must count 0 to 499 in order.
    const Bytes sent = server.read(10 * kCount);
    ASSERT_EQ(sent.size(), 10u * kCount);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ((sent[10 * i + 6] << 8) | sent[10 * i + 7], i);
}

TEST(TcpManagerInstance, IsOneProcessWideClient)
{
    // GetInstance returns the same pointer on each call. The instance starts unconnected, and
    // createthread, init and Clean each return 0.
    TcpManager* instance = TcpManager::GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(TcpManager::GetInstance(), instance);
    EXPECT_EQ(instance->getConnectState(), ConnectState_null);
    EXPECT_EQ(instance->createthread(), 0);
    EXPECT_EQ(TcpManager::init(), 0);
    EXPECT_EQ(TcpManager::Clean(), 0);
}

} // namespace
