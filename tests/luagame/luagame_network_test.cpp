// The network bindings as scripts use them: the bit operations, byte streams written and
// read from Lua, a message round trip with a game server peer on loopback, the record's
// variables, and the errors that bad arguments, freed handles and oversized payloads raise.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>

#include "game/TcpManager.h"
#include "tests/game/GameServerPeer.h"
#include "tests/luagame/GameModuleTest.h"

using luatest::eval;
using luatest::run;
using testsupport::Bytes;
using testsupport::GameServerPeer;
using testsupport::waitUntil;

namespace {

// Every test talks to the one process-wide TcpManager through Lua globals. Chunks set a global
// `tcp` (in connect() or in the test itself), and later chunks in the same test read it.
class LuaGameNetworkTest : public luagame::GameModuleTest
{
  protected:
    // gtest runs TearDown after a failed ASSERT too, so a test that stops midway still hands a
    // closed, error-free client to the next one.
    void TearDown() override
    {
        // The client is process-wide: leave it closed and without errors for the next test.
        EXPECT_EQ(run(L, "local tcp = TcpManager:GetInstance(); tcp:closeConnect(); tcp.errorType = 0"), "");
    }

    // Connects the client, from Lua, to the peer.
    void connect()
    {
        // CreatConnect must return 0 before Connect is called. A failed ASSERT in this helper
        // returns only from connect(), not from the calling test, and the test's own later steps
        // then fail.
        ASSERT_EQ(run(L, "tcp = TcpManager:GetInstance(); assert(tcp:CreatConnect() == 0); tcp:Connect('127.0.0.1', " +
                             std::to_string(server.port()) + ")"),
                  "");
        // The peer accepts first. The client's side comes up asynchronously, so its state is
        // polled rather than read once.
        ASSERT_TRUE(server.accept());
        // eval yields the Lua value as text, so booleans compare against "true".
        ASSERT_TRUE(waitUntil([&] { return eval(L, "tcp:isContented()") == "true"; }));
        // The reconnect test expects the number 2 at the point where a connection is up.
        EXPECT_EQ(eval(L, "tcp:getConnectState() == ConnectState_ok"), "true");
    }

    // Sends a frame from the peer and waits until the script sees it as the first record.
    void receive(const Bytes& frame)
    {
        // The record is left queued, so the caller's next getFirstMsg returns it. A record still
        // queued from earlier would satisfy the wait at once, so callers free earlier records
        // before receiving again.
        ASSERT_TRUE(server.send(frame));
        ASSERT_TRUE(waitUntil([&] { return eval(L, "tcp:getFirstMsg() ~= nil") == "true"; }));
    }

    // The loopback peer that connect() dials by its port, and that tests use to read sent frames
    // and to send or close.
    GameServerPeer server;
};

// Bitwise helpers turn both operands into signed 32-bit values, clamping out-of-range numbers to
// that range. Shift counts are taken as a byte.
TEST_F(LuaGameNetworkTest, BitOperationsWorkOnSigned32BitInts)
{
    struct Case
    {
        // A Lua expression and the text eval must return for it.
        const char* call;
        const char* expected;
    };
    // Some traces: -4294967296 clamps to -2147483648, and ANDing that with -1 keeps it. 7.9
    // truncates to 7, and 7|8 gives 15. A left shift of 32 or more gives 0 instead of wrapping. A
    // right shift keeps the sign, so -1 stays -1 and 8 becomes 0. 260 counts as 4, so 256 shifted
    // right by 4 gives 16.
    const Case cases[] = {
        {"Bit_And(4294967295, 1)", "1"}, // the operand clamps to 2147483647
        {"Bit_And(-1, 255)", "255"},
        {"Bit_And(-4294967296, -1)", "-2147483648"},
        {"Bit_Or(1, 2)", "3"},
        {"Bit_Or(7.9, 8)", "15"},
        {"Bit_MoveBig(1, 259)", "8"}, // counts modulo 256
        {"Bit_MoveBig(1, 31)", "-2147483648"},
        {"Bit_MoveBig(1, 32)", "0"},
        {"Bit_MoveBig(3, 256)", "3"},
        {"Bit_MoveBig(1, -1)", "0"}, // -1 is a count of 255
        {"Bit_MoveSmall(-8, 1)", "-4"},
        {"Bit_MoveSmall(-1, 40)", "-1"},
        {"Bit_MoveSmall(8, 40)", "0"},
        {"Bit_MoveSmall(-2147483648, 31)", "-1"},
        {"Bit_MoveSmall(256, 260)", "16"},
    };
    // Each failure names the call it came from.
    for (const Case& c : cases)
        EXPECT_EQ(eval(L, c.call), c.expected) << c.call;
}

// Shorts and ints are big-endian. A string carries a 2-byte length before its bytes. Reads past
// the end return -1 without moving the position.
TEST_F(LuaGameNetworkTest, StreamsWrittenFromLuaReadBack)
{
    // creatInputstream2 takes the output stream over, so `out` is not freed here; the freed-handle
    // test shows that freeing it afterwards is an error. creatOutputstream2 likewise takes the
    // byte array it is given.
    ASSERT_EQ(run(L, R"(
        local out = ZelIO:creatOutputstream1()
        ZelIO:writeShort(out, -2)
        ZelIO:writeString(out, "abc")
        ZelIO:writeint(out, 40000)
        ZelIO:writebyte(out, 300)
        local s = ZelIO:creatInputstream2(out)
        results = {ZelIO:readshort(s), ZelIO:readString(s), ZelIO:getPos(s), ZelIO:readint(s), ZelIO:readbyte(s),
                   ZelIO:readint(s), ZelIO:skip(s, 1), ZelIO:getPos(s)}
        ZelIO:freeIntputstream(s)

        -- bytes taken out of one stream seed another
        local source = ZelIO:creatInputstream1(65, 1)
        local array = ZelIO:readbytes(source, 1)
        local copy = ZelIO:creatOutputstream2(array)
        ZelIO:writebytes(copy, ZelIO:readbytes(source, 0))
        local back = ZelIO:creatInputstream2(copy)
        copied = {ZelIO:readbyte(back), ZelIO:readbyte(back)}
        ZelIO:freeIntputstream(back)
        ZelIO:freeIntputstream(source)
    )"),
              "");
    // Trace: the short takes 2 bytes, and "abc" takes 2 + 3, so the position is 7. The int adds 4,
    // and the byte 300 is stored as 300 - 256 = 44, giving a total of 12. The next readint and the
    // skip both fail with -1, and the position stays 12.
    EXPECT_EQ(eval(L, "table.concat(results, ',')"), "-2,abc,7,40000,44,-1,-1,12");
    // The stream seeded with 65 gets nothing from the zero-byte array, so the second read returns
    // -1.
    EXPECT_EQ(eval(L, "table.concat(copied, ',')"), "65,-1");
}

// creatInputstream1(value, length) returns the stream and also the value as an unsigned byte.
// length is 1 for a one-byte stream or 0 for an empty one; other lengths are refused in the
// oversize test.
TEST_F(LuaGameNetworkTest, SingleByteInputStreamReturnsTheByteToo)
{
    struct Case
    {
        const char* arguments;
        const char* expected; // the second result, then what the stream reads
    };
    // 300 becomes 300 - 256 = 44 and -1 becomes 255. With length 0 the second result is still 7,
    // but the stream is empty, so both reads return -1.
    const Case cases[] = {{"65, 1", "65 65 -1"}, {"300, 1", "44 44 -1"}, {"-1, 1", "255 255 -1"}, {"7, 0", "7 -1 -1"}};
    for (const Case& c : cases) {
        const std::string code = std::string("local s, b = ZelIO:creatInputstream1(") + c.arguments +
                                 ") local r = b .. ' ' .. ZelIO:readbyte(s) .. ' ' .. ZelIO:readbyte(s) "
                                 "ZelIO:freeIntputstream(s) return r";
        EXPECT_EQ(eval(L, "(function() " + code + " end)()"), c.expected) << c.arguments;
    }
}

// A full exchange: a framed body sent from a Lua stream, then a frame from the peer read as a
// record, streamed and modified through its variables, and freed.
TEST_F(LuaGameNetworkTest, MessageRoundTripWithThePeer)
{
    connect();
    // sendMessage with a stream returns 0 when queued. The freed-handle test shows that it takes
    // the stream, so `out` is not freed here.
    ASSERT_EQ(run(L, R"(
        local out = ZelIO:creatOutputstream1()
        ZelIO:writeShort(out, 7)
        ZelIO:writeString(out, "hi")
        ZelIO:writeint(out, -2)
        assert(tcp:sendMessage(3, 4, out) == 0)
    )"),
              "");
    // Each frame sent in these tests begins with 0x54, 0x51, 0, 0. Next come a length (14, the 10
    // body bytes plus 4 for type and command), the type 3 and command 4 as big-endian 16-bit
    // values, and then the body. The body is 0,7 for the short, 0,2,'h','i' for the string, and -2
    // as FF FF FF FE.
    EXPECT_EQ(server.read(20),
              (Bytes{0x54, 0x51, 0, 0, 0, 14, 0, 3, 0, 4, 0, 7, 0, 2, 'h', 'i', 0xFF, 0xFF, 0xFF, 0xFE}));

    // The body holds the int 42 and the string "abc". The script's third readint therefore runs
    // past the end and returns -1.
    receive(GameServerPeer::frame(5, -1, {0, 0, 0, 42, 0, 3, 'a', 'b', 'c'}));
    // Each stream over a record starts at the record's body, so the second stream reads 42 again.
    // The record's fields take 16-bit values and wrap: 40000 - 65536 = -25536, 65535.9 truncates
    // to 65535 and reads back as -1, and -32769 + 65536 = 32767.
    ASSERT_EQ(run(L, R"(
        local msg = tcp:getFirstMsg()
        header = {msg.m_type, msg.m_cmd, msg.Version}
        local s = ZelIO:creatInputstream(msg)
        body = {ZelIO:readint(s), ZelIO:readString(s), ZelIO:readint(s)}
        ZelIO:freeIntputstream(s)
        -- the flag changes nothing: the stream holds the same body
        s = ZelIO:creatInputstream(msg, true)
        body[#body + 1] = ZelIO:readint(s)
        ZelIO:freeIntputstream(s)
        msg.m_type = 40000
        msg.m_cmd = 65535.9
        msg.Version = -32769
        written = {msg.m_type, msg.m_cmd, msg.Version}
        tcp:freeFirstMsg()
        after = tostring(tcp:getFirstMsg())
    )"),
              "");
    EXPECT_EQ(eval(L, "table.concat(header, ',')"), "5,-1,0");
    EXPECT_EQ(eval(L, "table.concat(body, ',')"), "42,abc,-1,42");
    EXPECT_EQ(eval(L, "table.concat(written, ',')"), "-25536,-1,32767");
    // Only one frame was sent, so after freeFirstMsg the queue is empty.
    EXPECT_EQ(eval(L, "after"), "nil");
}

// addMsg sends exactly `length` bytes of the string, embedded zero included, so "a\0bc" with 3
// sends 'a', 0, 'b'. A bodiless frame has length 4, covering only type and command. Frames arrive
// in the order they were queued.
TEST_F(LuaGameNetworkTest, AddMsgAndBodilessMessagesOnTheWire)
{
    connect();
    ASSERT_EQ(run(L, R"(
        assert(tcp:addMsg(9, 10, "a\0bc", 3) == 0)
        assert(tcp:sendMessage(5, 6) == 0)
        assert(tcp:addMsg(1, 2, "", 0) == 0)
    )"),
              "");
    EXPECT_EQ(server.read(13), (Bytes{0x54, 0x51, 0, 0, 0, 7, 0, 9, 0, 10, 'a', 0, 'b'}));
    EXPECT_EQ(server.read(10), (Bytes{0x54, 0x51, 0, 0, 0, 4, 0, 5, 0, 6}));
    EXPECT_EQ(server.read(10), (Bytes{0x54, 0x51, 0, 0, 0, 4, 0, 1, 0, 2}));
}

// When the peer closes, the state falls to 0 and errorType becomes 2. errorType stays set until
// the script writes 0 to it.
TEST_F(LuaGameNetworkTest, LostConnectionIsReadFromStateAndErrorType)
{
    connect();
    receive(GameServerPeer::frame(1, 2, {9}));
    ASSERT_EQ(run(L, "held = tcp:getFirstMsg()"), "");
    server.closeClient();
    ASSERT_TRUE(waitUntil([&] { return eval(L, "tcp:getConnectState()") == "0"; }));
    EXPECT_EQ(eval(L, "tcp.errorType"), "2");
    EXPECT_EQ(eval(L, "tcp:isContented()"), "false");
    // The record the script holds outlives the lost connection until the script frees it.
    EXPECT_EQ(eval(L, "held.m_cmd"), "2");
    // freeFirstMsg destroys the held record, and tolua then marks the script's handle null, so any
    // further access raises a Lua error.
    ASSERT_EQ(run(L, "tcp:freeFirstMsg(); tcp.errorType = 0"), "");
    EXPECT_EQ(eval(L, "tcp.errorType"), "0");
    EXPECT_EQ(eval(L, "tolua.isnull(held)"), "true");
    EXPECT_EQ(errorOf("return held.m_cmd"), "invalid 'self' in accessing variable 'm_cmd': the object was destroyed");
}

// A frame that arrives right before the close is still queued after the state has fallen to 0. The
// server.send result is not checked here.
TEST_F(LuaGameNetworkTest, FrameSentJustBeforeThePeerClosesIsStillRead)
{
    connect();
    server.send(GameServerPeer::frame(7, 1, {0, 4, 'b', 'a', 'n', 'd'}));
    server.closeClient();
    ASSERT_TRUE(waitUntil([&] { return eval(L, "tcp:getConnectState()") == "0"; }));
    ASSERT_EQ(run(L, R"(
        local msg = tcp:getFirstMsg()
        local s = ZelIO:creatInputstream(msg)
        reason = msg.m_type .. ' ' .. ZelIO:readString(s)
        ZelIO:freeIntputstream(s)
        held = msg
    )"),
              "");
    EXPECT_EQ(eval(L, "reason"), "7 band");
    EXPECT_EQ(eval(L, "tcp.errorType"), "2");

    // Connecting again frees what is left, and the script's handle refers to nothing.
    connect();
    // connect() calls CreatConnect, which drops records left from the old connection and nulls
    // handles to them.
    EXPECT_EQ(eval(L, "tolua.isnull(held)"), "true");
    EXPECT_EQ(eval(L, "tcp:getFirstMsg()"), "nil");
}

// A game reconnects from its scripts whenever the server ends the connection. Every attempt
// must reach the server and come up, however the last connection ended and whether the
// client had already noticed the end or not (the old connection's failure then arrives
// while the new one starts, and must not touch it).
TEST_F(LuaGameNetworkTest, EveryReconnectReachesTheServerAfterAHostileEnding)
{
    // One way for the server to end a connection.
    struct Ending
    {
        const char* name;
        Bytes bytes;        // sent by the server
        bool close = false; // then the server closes
        bool reset = false; // abortively
    };
    // The first four endings never close from the server side. Yet in noticed cycles the state
    // still falls to 0 with errorType 2, so the client ends the connection itself on these
    // malformed bytes.
    const Ending endings[] = {
        {"zero length word", {0, 0, 0, 0}},
        {"frame shorter than its header", {0, 0, 0, 5, 0, 1, 0, 1, 0}},
        {"negative body length", {0, 0, 0, 12, 0, 1, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 9, 9}},
        {"frame too long to skip", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"body cut short by a close", {0, 0, 0, 20, 0, 1, 0, 1, 0, 0, 0, 0, 0, 10}, true},
        {"reset by the server", {}, true, true},
    };
    constexpr int kEndings = static_cast<int>(std::size(endings));
    // Six endings give 2040 cycles, 340 passes over each ending. Passes alternate between waiting
    // for the end (even passes) and reconnecting at once (odd passes).
    constexpr int kCycles = 340 * kEndings;
    // take() frees each record it reads, so the queue is empty again before the next cycle's frame
    // arrives.
    ASSERT_EQ(run(L, R"(
        tcp = TcpManager:GetInstance()
        function reconnect(port)
            assert(tcp:CreatConnect() == 0)
            tcp:Connect('127.0.0.1', port)
        end
        -- The first record's type, freed as a game's message loop frees it; nil when none.
        function take()
            local msg = tcp:getFirstMsg()
            if msg == nil then return nil end
            local type = msg.m_type
            tcp:freeFirstMsg()
            return type
        end
    )"),
              "");
    const std::string reconnect = "reconnect(" + std::to_string(server.port()) + ")";
    // Thousands of short waits: check often rather than every millisecond.
    const auto waitShort = [](auto condition) { return waitUntil(condition, 5000, std::chrono::microseconds(20)); };
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const Ending& ending = endings[cycle % kEndings];
        const bool noticed = (cycle / kEndings) % 2 == 0; // otherwise reconnect at once
        // Any failure reports the cycle number and the ending before it.
        SCOPED_TRACE(std::string("attempt ") + std::to_string(cycle) + " after " + ending.name);

        ASSERT_EQ(run(L, reconnect), "");
        ASSERT_TRUE(server.accept()) << "the attempt never reached the server";
        // The frame's type is the cycle number, at most 2039, which fits int16_t. take() must
        // return this exact number, so a stale record from an earlier connection cannot satisfy
        // the wait.
        ASSERT_TRUE(server.send(GameServerPeer::frame(static_cast<int16_t>(cycle), 1, {})));
        ASSERT_TRUE(waitShort([&] { return eval(L, "take()") == std::to_string(cycle); }))
            << "state " << eval(L, "tcp:getConnectState()");
        ASSERT_EQ(eval(L, "tcp:getConnectState()"), "2");

        // For the reset ending the bytes are empty, and only the abortive close ends the
        // connection.
        server.send(ending.bytes);
        if (ending.close)
            server.closeClient(ending.reset);
        // In the other passes errorType is not cleared here, so the next reconnect starts while
        // the old failure may still be arriving.
        if (noticed) {
            ASSERT_TRUE(waitShort([&] { return eval(L, "tcp:getConnectState()") == "0"; }));
            EXPECT_EQ(eval(L, "tcp.errorType"), "2");
            ASSERT_EQ(run(L, "tcp.errorType = 0"), "");
        }
    }
}

// Only the record limit shrinks, to 2, and no connection is made in this test. The first two
// queued messages return 0, and every later one returns -1.
TEST_F(LuaGameNetworkTest, MessagesPastTheSendQueueBoundAreRefused)
{
    TcpManager::GetInstance()->setSendQueueLimits(2, TcpManager::kDefaultQueueBytes);
    // A refused sendMessage still takes the stream, unlike the oversized refusal below, where the
    // stream stays the script's.
    ASSERT_EQ(run(L, R"(
        tcp = TcpManager:GetInstance()
        results = {tcp:addMsg(1, 1, "a", 1), tcp:sendMessage(2, 2), tcp:addMsg(3, 3, "c", 1), tcp:sendMessage(4, 4)}
        local s = ZelIO:creatOutputstream1()
        results[5] = tcp:sendMessage(5, 5, s)
        consumed = tolua.isnull(s)
    )"),
              "");
    // The default limits are restored before the checks, so a failed EXPECT cannot leave later
    // tests with the smaller bound.
    TcpManager::GetInstance()->setSendQueueLimits(TcpManager::kDefaultQueueRecords, TcpManager::kDefaultQueueBytes);
    EXPECT_EQ(eval(L, "table.concat(results, ',')"), "0,0,-1,-1,-1");
    EXPECT_EQ(eval(L, "consumed"), "true");
}

// Records die in two ways: freeFirstMsg destroys the first one, and closeConnect destroys whatever
// is still queued. Both null the script's handles.
TEST_F(LuaGameNetworkTest, RecordsEndWithFreeFirstMsgAndCloseConnect)
{
    connect();
    receive(GameServerPeer::frame(1, 2, {}));
    ASSERT_EQ(run(L, "first = tcp:getFirstMsg(); tcp:freeFirstMsg()"), "");
    EXPECT_EQ(errorOf("first.m_type = 1"), "invalid 'self' in accessing variable 'm_type': the object was destroyed");
    EXPECT_NE(errorOf("ZelIO:creatInputstream(first)").find("invalid 'kivmsg' in function 'creatInputstream'"),
              std::string::npos);

    receive(GameServerPeer::frame(3, 4, {}));
    ASSERT_EQ(run(L, "second = tcp:getFirstMsg(); assert(tcp:closeConnect() == 0)"), "");
    EXPECT_EQ(eval(L, "tolua.isnull(second)"), "true");
    EXPECT_EQ(eval(L, "tcp:getFirstMsg()"), "nil");
    EXPECT_EQ(eval(L, "tcp:getConnectState()"), "0");
}

// A frame body may be 0 to 20480 bytes. A stream body counts its 2-byte string length, so 20479
// characters become 20481 bytes and are refused, while 20478 become exactly 20480 and pass.
TEST_F(LuaGameNetworkTest, OversizedPayloadsAreRefused)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"tcp:addMsg(1, 2, 'abc', 4)", "length 4 is longer than the 3-byte string in function 'addMsg'"},
        {"tcp:addMsg(1, 2, nil, 1)", "length 1 is longer than the 0-byte string in function 'addMsg'"},
        {"tcp:addMsg(1, 2, string.rep('x', 20481), 20481)",
         "a message body of 20481 bytes does not fit a frame (0 to 20480) in function 'addMsg'"},
        {"tcp:addMsg(1, 2, 'abc', -1)",
         "a message body of -1 bytes does not fit a frame (0 to 20480) in function 'addMsg'"},
        {"local s = ZelIO:creatOutputstream1() ZelIO:writeString(s, string.rep('x', 20479)) tcp:sendMessage(1, 2, s)",
         "a message body of 20481 bytes does not fit a frame (0 to 20480) in function 'sendMessage'"},
        {"local s = ZelIO:creatOutputstream1() ZelIO:writeString(s, string.rep('x', 65536))",
         "nothing written in function 'writeString'"},
        {"ZelIO:creatInputstream1(1, 2)", "length 2 in function 'creatInputstream1'"},
        {"ZelIO:creatInputstream1(1, -1)", "length -1 in function 'creatInputstream1'"},
    };
    // The cases call the global `tcp`.
    ASSERT_EQ(run(L, "tcp = TcpManager:GetInstance()"), "");
    for (const Case& c : cases)
        EXPECT_NE(errorOf(c.code).find(c.error), std::string::npos) << c.code << "\n" << errorOf(c.code);

    // A refused stream stays the script's: it can still be sent once it fits, and a
    // maximal body passes.
    ASSERT_EQ(run(L, R"(
        big = ZelIO:creatOutputstream1()
        ZelIO:writeString(big, string.rep('x', 20479))
        assert(not pcall(tcp.sendMessage, tcp, 1, 2, big))
        ZelIO:freeOutputstream(big)
        local fits = ZelIO:creatOutputstream1()
        ZelIO:writeString(fits, string.rep('x', 20478))
        assert(tcp:sendMessage(1, 2, fits) == 0)
        assert(tcp:addMsg(1, 2, string.rep('y', 20480), 20480) == 0)
    )"),
              "");
}

// Bad handles raise Lua errors: nil handles, handles freed or taken over by another call, handles
// of the wrong kind, and handles cast to another kind.
TEST_F(LuaGameNetworkTest, FreedConsumedAndForeignHandlesAreLuaErrors)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    // Through the colon syntax ZelIO itself is argument #1, so the stream is reported as argument
    // #2. ZelIO.readint leaves out that receiver and fails.
    const Case cases[] = {
        {"ZelIO:writeint(nil, 1)", "invalid '_Outputstream' in function 'writeint'"},
        {"ZelIO:readint(nil)", "invalid '_Inputstream' in function 'readint'"},
        {"ZelIO:creatOutputstream2(nil)", "invalid '_byteArray' in function 'creatOutputstream2'"},
        {"ZelIO:creatInputstream(nil)", "invalid 'kivmsg' in function 'creatInputstream'"},
        {"local s = ZelIO:creatOutputstream1() ZelIO:freeOutputstream(s) ZelIO:writeint(s, 1)",
         "invalid '_Outputstream' in function 'writeint'"},
        {"local s = ZelIO:creatOutputstream1() ZelIO:freeOutputstream(s) ZelIO:freeOutputstream(s)",
         "invalid '_Outputstream' in function 'freeOutputstream'"},
        {"local s = ZelIO:creatInputstream1(1, 1) ZelIO:freeIntputstream(s) ZelIO:readbyte(s)",
         "invalid '_Inputstream' in function 'readbyte'"},
        {"local s = ZelIO:creatOutputstream1() ZelIO:creatInputstream2(s) ZelIO:freeOutputstream(s)",
         "invalid '_Outputstream' in function 'freeOutputstream'"},
        {"local s = ZelIO:creatOutputstream1() TcpManager:GetInstance():sendMessage(1, 2, s) ZelIO:writebyte(s, 1)",
         "invalid '_Outputstream' in function 'writebyte'"},
        {"local a = ZelIO:readbytes(ZelIO:creatInputstream1(1, 1), 1) ZelIO:creatOutputstream2(a)"
         " ZelIO:writebytes(ZelIO:creatOutputstream1(), a)",
         "invalid '_byteArray' in function 'writebytes'"},
        // A cast does not turn one kind of handle into another.
        {"ZelIO:writeint(tolua.cast(ZelIO:creatInputstream1(1, 1), '_Outputstream'), 1)",
         "invalid '_Outputstream' in function 'writeint'"},
        {"ZelIO:readint(tolua.cast(CCNode:create(), '_Inputstream'))", "invalid '_Inputstream' in function 'readint'"},
        {"ZelIO:writeString(ZelIO:creatOutputstream1(), nil)", "nil text in function 'writeString'"},
        {"TcpManager:GetInstance():Connect(nil, 1)", "nil host in function 'Connect'"},
        // Wrong kinds and receivers follow the wrapper conventions.
        {"ZelIO:writeint(ZelIO:creatInputstream1(1, 1), 1)",
         "error in function 'writeint'.\n     argument #2 is '_Inputstream'; '_Outputstream' expected."},
        {"TcpManager:GetInstance():sendMessage('x', 2)", "error in function 'sendMessage'.\n     argument #2 is "
                                                         "'string'; 'number' expected; sendMessage takes (number, "
                                                         "number) or (number, number, _Outputstream)."},
        {"TcpManager.getFirstMsg(nil)", "invalid 'self' in function 'getFirstMsg': nil was given instead of an object"},
        {"TcpManager:GetInstance().errorType = 'x'", "invalid type in variable assignment."},
        {"Bit_And('x', 1)", "error in function 'Bit_And'."},
        {"ZelIO.readint(ZelIO:creatInputstream1(1, 1))", "error in function 'readint'."},
    };
    for (const Case& c : cases) {
        // errorOf also fails the test if a case runs without error.
        const std::string error = errorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << "\n" << error;
    }
    // A new stream never inherits the userdata of a freed one.
    EXPECT_EQ(eval(L, "(function() local a = ZelIO:creatOutputstream1() ZelIO:freeOutputstream(a) "
                      "local b = ZelIO:creatOutputstream1() local ok = a ~= b and tolua.isnull(a) "
                      "ZelIO:freeOutputstream(b) return ok end)()"),
              "true");
}

} // namespace
