// Utils, config and ZelFileUtils as scripts call them: clock texts, digests, hexadecimal
// parsing, the child sort, the fixed client facts, version numbers, stream files confined to
// the writable folder, and the blocking and queued HTTP GETs against a loopback server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/game/GameServerPeer.h"
#include "tests/luagame/GameModuleTest.h"
#include "tests/support/AppInfoSettings.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBuilder.h"

using luatest::eval;
using luatest::run;

namespace {

using testsupport::HttpReply;
using testsupport::HttpTestServer;

// L is the Lua state of the game-module fixture. Each test gets a fresh temporary root whose
// Documents folder serves as the writable folder.
class LuaUtilsTest : public luagame::GameModuleTest
{
  protected:
    void SetUp() override
    {
        root = testsupport::makeTempDir("utils");
        setenv("ENGINE_USER_ROOT", root.c_str(), 1);
        // Putting the writable folder one level below root leaves root/outside.bin outside it,
        // which the confinement test relies on.
        writable = root + "/Documents/";
        mkdir(writable.c_str(), 0755);
        GameModuleTest::SetUp();
        // The loops below stay interpreted: the sanitizer build cannot see what compiled
        // traces keep and would report their blocks as leaked.
        ASSERT_EQ(run(L, "jit.off()"), "");
    }
    void TearDown() override { luatest::drainPools(); }

    std::string root, writable;
};

// Times below an hour read mm:ss and from an hour on read hh:mm:ss, with hours not limited to two
// digits (360,061 s gives 100:01:01). Fractions are dropped and negatives give "". The 56-byte
// digest input needs a second block because 56 + 1 padding byte + 8 length bytes is 65, over 64.
// get16 returns what follows the parsed hexadecimal prefix: all of 'ff' is used, so "" remains;
// 'zz' parses nothing and comes back whole; spaces, a sign and 0x are accepted before stopping at
// 'g'.
TEST_F(LuaUtilsTest, ClockTextsDigestsAndHexadecimalRests)
{
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Utils:getStandardTime(59)", "00:59"},
        {"Utils:getStandardTime(3599)", "59:59"},
        {"Utils:getStandardTime(3600)", "01:00:00"},
        {"Utils:getStandardTime(3600 * 100 + 61)", "100:01:01"},
        {"Utils:getStandardTime(59.9)", "00:59"},
        {"Utils:getStandardTime(-1)", ""},
        {"Utils:getMD5('')", "d41d8cd98f00b204e9800998ecf8427e"},
        {"Utils:getMD5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {"Utils:getMD5('message digest')", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"Utils:getMD5(string.rep('1234567890', 8))", "57edf4a22be3c955ac49da2e2107b67a"},
        {"Utils:getMD5(string.rep('a', 56))", "3b0c8ac703f828b04c6c197006d17218"},
        {"Utils:get16('ff')", ""},
        {"Utils:get16('12zz')", "zz"},
        {"Utils:get16('zz')", "zz"},
        {"Utils:get16('  -0x1Fg rest')", "g rest"},
        {"Utils:GBKToUTF8('返回游戏')", "返回游戏"},
        {"Utils:UTF8ToGBK('abc')", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(L, c.expression), c.expected) << c.expression;
}

// Tag 3 comes first for its lower z. Among z 0, y 50 comes before y 10, and tags 2 and 4 share z
// and y. The nil and childless calls must not raise errors.
TEST_F(LuaUtilsTest, SortsChildrenByZOrderThenFromHighToLowY)
{
    ASSERT_EQ(run(L, R"(
        parent = CCNode:create()
        local function child(z, y, tag)
            local node = CCNode:create()
            node:setPositionY(y)
            parent:addChild(node, z, tag)
        end
        child(0, 10, 1) child(0, 50, 2) child(-1, 0, 3) child(0, 50, 4)
        Utils:sortAllChildrenWithYZ(parent)
        local tags = {}
        local children = parent:getChildren()
        for i = 0, children:count() - 1 do
            tags[#tags + 1] = tolua.cast(children:objectAtIndex(i), "CCNode"):getTag()
        end
        order = table.concat(tags, " ")
        Utils:sortAllChildrenWithYZ(nil)
        Utils:sortAllChildrenWithYZ(CCNode:create())
    )"),
              "");
    EXPECT_EQ(eval(L, "order"), "3 2 4 1"); // equal z and y keep their order
}

TEST_F(LuaUtilsTest, ConfigGivesTheClientsFixedFacts)
{
    EXPECT_EQ(eval(L, "config:getClientVersion()"), "1.2.0");
    EXPECT_EQ(eval(L, "config:getChannelCode()"), "CCADJE01");
    EXPECT_EQ(eval(L, "config:getGamePlamform()"), "1");
    EXPECT_EQ(eval(L, "config:getModel()"), "IPhone");
    EXPECT_EQ(eval(L, "config:getPModel()"), "iPhone5");
    // The client id is the same value as the reported MAC address.
    EXPECT_EQ(eval(L, "config:getCid() == Utils:getMacAddress()"), "true");
    EXPECT_EQ(eval(L, "Utils:getPhoneModel():sub(1, 7)"), "iPhone/");
}

// The value is major * 10000 + minor * 100 + patch: "2.10.3" gives 20000 + 1000 + 3 = 21003. A
// patch of 100 carries into the minor digits (10000 + 200 + 100 = 10300), a missing part counts as
// 0, a fourth part is ignored, text gives 0, and an overflowing major stops at 2147483647.
TEST_F(LuaUtilsTest, VersionIntegers)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1.2.0", "10200"},   {"2.10.3", "21003"},
        {"1.2", "10200"},     {"1.2.100", "10300"},
        {"5", "50000"},       {"", "0"},
        {"x.y.z", "0"},       {"1.2.3.4", "10203"},
        {"-1.0.0", "-10000"}, {"99999999999.0.0", "2147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(L, std::string("ZelFileUtils:getVersionInteger('") + c.text + "')"), c.expected) << c.text;
}

TEST_F(LuaUtilsTest, StreamFilesRoundTripUpToTenThousandBytes)
{
    const std::string path = writable + "saved.bin";
    // saveBytes writes i % 251 for i = 1..count. sumOf reads until readbyte returns a negative
    // value and checks that each byte equals its position mod 251, so a lost or shifted byte shows
    // as " wrong".
    ASSERT_EQ(run(L, R"(
        function saveBytes(path, count)
            local out = ZelIO:creatOutputstream1()
            for i = 1, count do ZelIO:writebyte(out, i % 251) end
            ZelFileUtils:saveOutputstreamToFile(path, out)
            return out
        end
        function sumOf(path)
            local input = ZelFileUtils:loadOutputstreamToFile(path)
            if input == nil then return "nil" end
            local n, ok = 0, true
            while true do
                local b = ZelIO:readbyte(input)
                if b < 0 then break end
                n = n + 1
                ok = ok and b == n % 251
            end
            ZelIO:freeIntputstream(input)
            return n .. (ok and " ok" or " wrong")
        end
    )"),
              "");
    ASSERT_EQ(run(L, "used = saveBytes('" + path + "', 10000)"), "");
    EXPECT_EQ(eval(L, "sumOf('" + path + "')"), "10000 ok");
    EXPECT_NE(run(L, "ZelIO:writebyte(used, 1)"), "") << "a saved stream is consumed";
    // 10,001 bytes written read back as 10,000, so the file keeps at most ten thousand bytes.
    ASSERT_EQ(run(L, "saveBytes('" + path + "', 10001)"), "");
    EXPECT_EQ(eval(L, "sumOf('" + path + "')"), "10000 ok");
    ASSERT_EQ(run(L, "saveBytes('" + path + "', 0)"), "");
    EXPECT_EQ(eval(L, "sumOf('" + path + "')"), "0 ok");
    // A missing file loads as nil, not as an empty stream.
    EXPECT_EQ(eval(L, "sumOf('" + writable + "missing.bin')"), "nil");
    // A folder that does not exist: nothing written, the stream still consumed.
    ASSERT_EQ(run(L, "used = saveBytes('" + writable + "no/such.bin', 3)"), "");
    EXPECT_NE(run(L, "ZelIO:writebyte(used, 1)"), "");
}

TEST_F(LuaUtilsTest, StreamFilePathsAreConfinedToTheWritableFolder)
{
    const std::string outside = root + "/outside.bin";
    testsupport::writeBytes(outside, "secret");
    mkdir((writable + "sub").c_str(), 0755);
    symlink(root.c_str(), (writable + "sub/up").c_str());
    // The paths are an absolute path, a ".." escape, a symlink in the writable folder pointing at
    // root, a bare relative name, and a path resolving to the writable folder itself. Each save
    // must write nothing and each load must give nil.
    for (const std::string& path : {outside, writable + "../outside.bin", writable + "sub/up/outside.bin",
                                    std::string("outside.bin"), writable + "sub/.."}) {
        ASSERT_EQ(run(L, "out = ZelIO:creatOutputstream1() ZelIO:writebyte(out, 7)"
                         "ZelFileUtils:saveOutputstreamToFile('" +
                             path + "', out)"),
                  "")
            << path;
        EXPECT_EQ(eval(L, "ZelFileUtils:loadOutputstreamToFile('" + path + "')"), "nil") << path;
    }
    EXPECT_EQ(testsupport::readBytes(outside), "secret");
    testsupport::writeBytes(writable + "x", "x");
    // A ".." that stays inside the writable folder is still accepted.
    EXPECT_NE(eval(L, "ZelFileUtils:loadOutputstreamToFile('" + writable + "sub/../x')"), "nil");
}

TEST_F(LuaUtilsTest, FileHelpersCheckTheirArguments)
{
    // errorOf returns the error text of a failing call, and each text must name the binding that
    // refused its arguments.
    EXPECT_NE(errorOf("ZelFileUtils:saveOutputstreamToFile('" + writable + "x', nil)").find("saveOutputstreamToFile"),
              std::string::npos);
    EXPECT_NE(errorOf("ZelFileUtils:getVersionInteger()").find("getVersionInteger"), std::string::npos);
    EXPECT_NE(errorOf("Utils:getStandardTime('x')").find("getStandardTime"), std::string::npos);
    EXPECT_NE(errorOf("Utils:sortAllChildrenWithYZ({})").find("sortAllChildrenWithYZ"), std::string::npos);
    EXPECT_NE(errorOf("config.getCid(1, 2)").find("getCid"), std::string::npos);
}

TEST_F(LuaUtilsTest, BlockingGetReturnsEachReplyWhole)
{
    HttpTestServer server;
    HttpReply pieces;
    pieces.body = "first reply, sent in pieces";
    pieces.pieceSize = 9;
    server.serve("/a", pieces);
    HttpReply second;
    second.body = "second";
    server.serve("/b", second);
    // A body sent in 9-byte pieces comes back whole.
    EXPECT_EQ(eval(L, "Utils:GetConnectByAddress('" + server.url("/a") + "')"), pieces.body);
    EXPECT_EQ(eval(L, "Utils:GetConnectByAddress('" + server.url("/b") + "')"), "second");
    // Port 1 refuses the connection, and a file URL is not fetched; both give the empty text.
    EXPECT_EQ(eval(L, "Utils:GetConnectByAddress('http://127.0.0.1:1/')"), "");
    EXPECT_EQ(eval(L, "Utils:GetConnectByAddress('file:///etc/hostname')"), "");
}

// An error page or a redirect is no answer: the script gets the empty text, as for no reply.
TEST_F(LuaUtilsTest, BlockingGetGivesNothingForAnErrorStatus)
{
    HttpTestServer server;
    for (int status : {301, 302, 400, 403, 404, 500, 503}) {
        HttpReply page;
        page.status = status;
        page.body = "<html>status page</html>";
        const std::string path = "/s" + std::to_string(status);
        server.serve(path, page);
        EXPECT_EQ(eval(L, "Utils:GetConnectByAddress('" + server.url(path) + "')"), "") << status;
    }
    HttpReply ok;
    ok.body = "answer";
    server.serve("/ok", ok);
    // A 200 from the same server still answers, so the empty texts above come from the statuses
    // themselves.
    EXPECT_EQ(eval(L, "Utils:GetConnectByAddress('" + server.url("/ok") + "')"), "answer");
}

// The blocking GET holds the main thread only as long as its time-out setting allows and keeps
// no more than its size setting: a held reply, a body that never ends and one announcing 2 GB
// all give the empty text, soon, without the memory growing past the cap.
TEST_F(LuaUtilsTest, BlockingGetIsBoundedByItsSettings)
{
    // kCap is 1,048,576 bytes; the time-out is 1 second.
    constexpr size_t kCap = 1 << 20;
    const testsupport::AppInfoSettings settings(
        {{"connectByAddressTimeoutSeconds", "1"}, {"connectByAddressMaxBytes", std::to_string(kCap)}});
    HttpTestServer server;
    HttpReply held;
    held.body = "late";
    held.held = true;
    server.serve("/held", held);
    HttpReply endless;
    endless.body = std::string(64 << 10, 'e');
    endless.endless = true;
    server.serve("/endless", endless);
    HttpReply huge = endless;
    huge.announcedLength = 2ull << 30;
    server.serve("/huge", huge);
    HttpReply page;
    page.body = std::string(kCap, 'p');
    server.serve("/page", page);

    const size_t before = testsupport::residentBytes();
    for (const char* path : {"/held", "/endless", "/huge"}) {
        const auto started = std::chrono::steady_clock::now();
        // Taking the length with # keeps large bodies out of the compared text.
        EXPECT_EQ(eval(L, "#Utils:GetConnectByAddress('" + server.url(path) + "')"), "0") << path;
        // Generous against a loaded machine: the time-out is 1 second, the old bound was 30.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << path;
    }
    EXPECT_LT(testsupport::residentBytes(), before + kCap + (50u << 20));
    // A body of exactly kCap bytes still arrives whole, so the cap admits its own size.
    EXPECT_EQ(eval(L, "#Utils:GetConnectByAddress('" + server.url("/page") + "')"), std::to_string(kCap));
}

// The main thread only queues: a thousand GETs go in while the server holds every reply,
// then all complete once it lets them go, in call order, their bodies discarded.
TEST_F(LuaUtilsTest, QueuedGetsRunInOrderWithoutBlockingTheCaller)
{
    HttpTestServer server;
    HttpReply held;
    held.body = "BODY-THAT-MUST-NOT-BE-PRINTED";
    held.held = true;
    server.serve("/first", held);
    HttpReply quick;
    quick.body = held.body;
    for (int i = 0; i < 1000; ++i)
        server.serve("/n" + std::to_string(i), quick);
    // Output is captured to prove that no reply body is printed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(run(L, "Utils:sendDataByHttp('" + server.url("/first") +
                         "')"
                         "for i = 0, 999 do Utils:sendDataByHttp('" +
                         server.url("/n") + "' .. i) end"),
              "");
    // Exactly one request while the first reply is held shows that the queued GETs run one at a
    // time, each behind the previous one.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.totalRequests() == 1; }));
    EXPECT_EQ(server.totalRequests(), 1) << "the worker waits on the held reply";
    server.releaseHeld();
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.totalRequests() == 1001; }, 60000));
    const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("BODY-THAT"), std::string::npos);
    // The server's request order must match the call order: /first, then /n0 to /n999.
    const std::vector<std::string> paths = server.requestedPaths();
    ASSERT_EQ(paths.size(), 1001u);
    EXPECT_EQ(paths[0], "/first");
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(paths[i + 1], "/n" + std::to_string(i));
}

} // namespace
