// The resource updater driven from Lua against a loopback HTTP server: the reports its
// listener receives for version fetches, downloads and unpacking, in order and on the main
// thread, and the argument checks of its bindings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "game/AssetsManager.h"
#include "game/LuaGameModule.h"
#include "tests/game/GameServerPeer.h"
#include "tests/support/AppInfoSettings.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBuilder.h"

namespace {

using engine::extension::AssetsManager;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

// stat succeeding means the path exists, whether file or folder, so this checks both the package
// file and the "res" folder.
bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Only the body is set; every other reply field keeps its default until a test overrides it
// (status, pieceSize, held, endless and so on).
HttpReply body(const std::string& text)
{
    HttpReply reply;
    reply.body = text;
    return reply;
}

// The process's Lua engine with the game's module, the updater initialised and a listener
// that appends each report to the global `reports` as one text ("1,1.3.0", "3,1").
class UpdaterTest : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        // Each test gets its own temporary root, and the variable and store folder are in place
        // before the base SetUp runs.
        root = testsupport::makeTempDir("updater");
        setenv("ENGINE_USER_ROOT", root.c_str(), 1);
        // The trailing slash matters: tests append names straight onto store (store + "res/a.png",
        // store + kPackageFile) and pass it as the unpack folder.
        store = root + "/store/";
        mkdir(store.c_str(), 0755);
        EngineTest::SetUp();
        registerGameLuaModule(L);
        // run returns the empty text on success and the error text otherwise. The listener joins
        // its arguments with commas, so kind 2 with 10 of 100 bytes is stored as "2,10,100";
        // reports() later joins the entries with spaces.
        ASSERT_EQ(run(R"(
            reports = {}
            updater = AssetsManager:getInstance()
            updater:init()
            updater:setListener(function(...) reports[#reports + 1] = table.concat({...}, ",") end)
        )"),
                  "");
        // This is the C++ side of the same singleton the script holds; a later test checks that
        // getInstance returns the same object in Lua.
        manager = AssetsManager::getInstance();
    }

    void TearDown() override
    {
        // Draining first means no report is still pending when close runs.
        drain();
        manager->close();
        EngineTest::TearDown();
    }

    // Runs frames until the transfer's last report is handed over: the manager stays busy
    // until then.
    void drain()
    {
        ASSERT_TRUE(testsupport::waitUntil(
            [this] {
                // A pending report is handed over with update(0), and the wait goes on, because
                // that report may be followed by more.
                if (manager->helper()->hasPending()) {
                    manager->helper()->update(0);
                    return false;
                }
                // hasPending is checked again so the wait ends only when the manager is idle and
                // nothing is left to hand over.
                return !manager->isBusy() && !manager->helper()->hasPending();
            },
            20000));
    }

    std::string reports()
    {
        // Draining first guarantees that every report of the transfer is already in the Lua table
        // before it is read.
        drain();
        return eval("table.concat(reports, ' ')");
    }

    std::string root, store;
    AssetsManager* manager = nullptr;
};

// The 11-byte body arrives in 3-byte pieces ("1.3", ".0\n", "not", "es"), yet the listener gets a
// single kind-1 report with the whole text, newline included.
TEST_F(UpdaterTest, VersionFileFetchReportsTheWholeBodyOnce)
{
    HttpTestServer server;
    HttpReply version = body("1.3.0\nnotes");
    version.pieceSize = 3;
    server.serve("/version", version);
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "')"), "");
    EXPECT_EQ(reports(), "1,1.3.0\nnotes");
}

// A 500 status, a connection that never answers and a path the server does not serve all end the
// same way. Resetting reports inside the same chunk keeps each path's reports apart.
TEST_F(UpdaterTest, FailedVersionFetchReportsTheNetworkErrorTwice)
{
    HttpTestServer server;
    HttpReply failing = body("server error");
    failing.status = 500;
    server.serve("/version", failing);
    HttpReply silent;
    silent.noReply = true;
    server.serve("/silent", silent);
    for (const char* path : {"/version", "/silent", "/missing"}) {
        ASSERT_EQ(run("reports = {} updater:updateVersioninfo('" + server.url(path) + "')"), "");
        EXPECT_EQ(reports(), "3,1 3,1") << path;
    }
}

// Replies that hold no version text: a redirect (not followed), a body that never ends and
// one announcing 2 GB. Each is a failed transfer, and the fetch keeps no more than its cap.
TEST_F(UpdaterTest, VersionFetchRefusesRedirectsAndBodiesPastItsCap)
{
    HttpTestServer server;
    HttpReply moved = body("moved");
    moved.status = 302;
    moved.headers = {"Location: /elsewhere"};
    server.serve("/moved", moved);
    server.serve("/elsewhere", body("1.3.0"));
    // 64 << 10 is 65,536 bytes repeated without end; 2ull << 30 announces 2,147,483,648 bytes.
    HttpReply endless = body(std::string(64 << 10, 'v'));
    endless.endless = true;
    server.serve("/endless", endless);
    HttpReply huge = endless;
    huge.announcedLength = 2ull << 30;
    server.serve("/huge", huge);
    // Memory is measured around all three fetches. The bound allows kMaxVersionBytes plus 50u <<
    // 20 (52,428,800 bytes) of slack, so buffering an endless body would fail it.
    const size_t before = testsupport::residentBytes();
    for (const char* path : {"/moved", "/endless", "/huge"}) {
        ASSERT_EQ(run("reports = {} updater:updateVersioninfo('" + server.url(path) + "')"), "");
        EXPECT_EQ(reports(), "3,1 3,1") << path;
    }
    EXPECT_LT(testsupport::residentBytes(), before + AssetsManager::kMaxVersionBytes + (50u << 20));
    // Zero requests to the redirect target prove that the 302 was not followed.
    EXPECT_EQ(server.requestCount("/elsewhere"), 0);
}

TEST_F(UpdaterTest, UntrustedTlsPeerFailsTheFetch)
{
    // The server presents a certificate from a test authority, and the fetch fails with the same
    // two network reports as an unreachable server.
    testsupport::TestCertificateAuthority authority;
    const testsupport::TlsIdentity identity = authority.issue("127.0.0.1");
    HttpTestServer server(&identity);
    server.serve("/version", body("1.3.0"));
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "')"), "");
    EXPECT_EQ(reports(), "3,1 3,1");
}

// The target folder store + "missing/" does not exist. The file error "3,0" is followed by "3,1",
// and the server sees no request at all, so the file is opened before any connection is made.
TEST_F(UpdaterTest, PackageFileThatCannotBeCreatedReportsCreateFileThenNetwork)
{
    HttpTestServer server;
    server.serve("/p.zip", body(testsupport::buildZip({{"a.txt", "a"}})));
    ASSERT_EQ(run("updater:update('" + server.url("/p.zip") + "', '" + store + "missing/')"), "");
    EXPECT_EQ(reports(), "3,0 3,1");
    EXPECT_EQ(server.totalRequests(), 0);
}

// The archive has a folder entry "res/" and a 3000-byte file. A package this small gives one
// progress report at 100 % ("2,N,N", with N the archive's size) and then the success report "0".
TEST_F(UpdaterTest, PackageUnpacksIntoTheFolderAndItsFileIsRemoved)
{
    HttpTestServer server;
    const std::string package = testsupport::buildZip({{"res/", ""}, {"res/a.png", std::string(3000, 'p')}});
    server.serve("/p.zip", body(package));
    ASSERT_EQ(run("updater:update('" + server.url("/p.zip") + "', '" + store + "')"), "");
    const std::string size = std::to_string(package.size());
    EXPECT_EQ(reports(), "2," + size + "," + size + " 0");
    EXPECT_EQ(testsupport::readBytes(store + "res/a.png"), std::string(3000, 'p'));
    EXPECT_FALSE(exists(store + AssetsManager::kPackageFile));
}

TEST_F(UpdaterTest, UnpackingFailuresReportUncompressAndKeepThePackage)
{
    HttpTestServer server;
    // orphan.zip holds "res/a.png" with no "res/" folder entry; garbage.zip is not an archive at
    // all.
    server.serve("/orphan.zip", body(testsupport::buildZip({{"res/a.png", "x"}})));
    server.serve("/garbage.zip", body("not a zip"));
    for (const char* path : {"/orphan.zip", "/garbage.zip"}) {
        ASSERT_EQ(run("reports = {} updater:update('" + server.url(path) + "', '" + store + "')"), "");
        const std::string got = reports();
        // Only the last report is compared, because progress reports may come before it.
        EXPECT_EQ(got.substr(got.size() - 3), "3,3") << path << ": " << got;
        EXPECT_TRUE(exists(store + AssetsManager::kPackageFile)) << path;
    }
    // No "res" folder appears, so the orphan entry was not unpacked by creating its folder.
    EXPECT_FALSE(exists(store + "res"));
    // A progress report may come first: the previous download ended at 100 %.
    ASSERT_EQ(run("reports = {} updater:update('" + server.url("/absent.zip") + "', '" + store + "')"), "");
    const std::string got = reports();
    // find("3,") skips the optional progress report; the unserved path then ends in two network
    // errors.
    EXPECT_EQ(got.substr(got.find("3,")), "3,1 3,1") << got;
}

// A download refused on the way (past the package cap set for this test, announcing 2 GB, cut
// short, redirected) reports the network error and leaves no part of the package behind.
TEST_F(UpdaterTest, RefusedDownloadLeavesNoPackageFile)
{
    // kCap is 1,048,576 bytes, and the settings object keeps this cap in force for the whole test.
    constexpr size_t kCap = 1 << 20;
    const testsupport::AppInfoSettings settings({{AssetsManager::kPackageMaxBytesSetting, std::to_string(kCap)}});
    HttpTestServer server;
    HttpReply endless = body(std::string(64 << 10, 'z'));
    endless.endless = true;
    server.serve("/endless.zip", endless);
    HttpReply huge = endless;
    huge.announcedLength = 2ull << 30;
    server.serve("/huge.zip", huge);
    // The truncated reply stops partway through the promised body, after at most 524,288 bytes.
    HttpReply cut = body(std::string(kCap / 2, 'c'));
    cut.truncated = true;
    server.serve("/cut.zip", cut);
    HttpReply moved = body("moved");
    moved.status = 302;
    moved.headers = {"Location: /p.zip"};
    server.serve("/moved.zip", moved);
    // A package within the cap lands.
    server.serve("/p.zip", body(testsupport::buildZip({{"a.txt", std::string(kCap / 2, 'a')}})));
    ASSERT_EQ(run("updater:update('" + server.url("/p.zip") + "', '" + store + "')"), "");
    const std::string landed = reports();
    EXPECT_EQ(landed.substr(landed.size() - 2), " 0") << landed;
    EXPECT_EQ(testsupport::readBytes(store + "a.txt").size(), kCap / 2);

    const size_t before = testsupport::residentBytes();
    for (const char* path : {"/cut.zip", "/moved.zip", "/endless.zip", "/huge.zip"}) {
        ASSERT_EQ(run("reports = {} updater:update('" + server.url(path) + "', '" + store + "')"), "");
        const std::string got = reports();
        // This assert guards the substr below against reports shorter than "3,1 3,1".
        ASSERT_GE(got.size(), 7u) << path;
        EXPECT_EQ(got.substr(got.size() - 7), "3,1 3,1") << path << ": " << got;
        EXPECT_FALSE(exists(store + AssetsManager::kPackageFile)) << path;
    }
    // The same bound as the version fetch, with kCap in place of the version limit.
    EXPECT_LT(testsupport::residentBytes(), before + kCap + (50u << 20));
}

TEST_F(UpdaterTest, ProgressIsReportedOnlyWhenTheWholePercentageChanges)
{
    HttpTestServer server;
    HttpReply big = body(std::string(10000, 'b'));
    // 10,000 bytes in 50-byte pieces is 200 pieces of 0.5 % each. A report per piece would repeat
    // percentages (50 bytes gives 0 %, 100 bytes gives 1 %), which the script below rejects.
    big.pieceSize = 50;
    server.serve("/big.zip", big);
    ASSERT_EQ(run("updater:update('" + server.url("/big.zip") + "', '" + store + "')"), "");
    drain();
    // The script keeps only reports of kind 2, computes floor(got / total * 100) for each and
    // asserts that it strictly rises; finalProgress holds the last one.
    ASSERT_EQ(run(R"(
        local last = -1
        progress = {}
        for _, r in ipairs(reports) do
            local kind, got, total = r:match("^(%d),(%d+),(%d+)$")
            if kind == "2" then
                local percent = math.floor(tonumber(got) / tonumber(total) * 100)
                assert(tonumber(total) == 10000, r)
                assert(percent > last, "repeated or falling percentage in " .. table.concat(reports, " "))
                last = percent
                progress[#progress + 1] = r
            end
        end
        finalProgress = progress[#progress]
    )"),
              "");
    EXPECT_EQ(eval("finalProgress"), "2,10000,10000");
    EXPECT_EQ(eval("reports[#reports]"), "3,3"); // the body is no zip archive
}

TEST_F(UpdaterTest, CloseBeforeAnyReportCallsNoScriptAfterwards)
{
    HttpTestServer server;
    // A held reply is not sent until releaseHeld, so close in the same chunk runs before any
    // report exists.
    HttpReply held = body("1.3.0");
    held.held = true;
    server.serve("/version", held);
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "') updater:close()"), "");
    // A script handler of 0 shows that the listener reference was dropped at close; after the
    // release, nothing reaches Lua.
    EXPECT_EQ(manager->scriptHandler(), 0);
    server.releaseHeld();
    EXPECT_EQ(reports(), "");
}

TEST_F(UpdaterTest, SecondTransferWhileOneRunsIsRefused)
{
    HttpTestServer server;
    // While the held fetch runs, both update and the blocking fetch are refused. update targets an
    // unserved path, and a total of one request shows that it never connected.
    HttpReply held = body("1.3.0");
    held.held = true;
    server.serve("/version", held);
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "')"), "");
    ASSERT_EQ(run("updater:update('" + server.url("/p.zip") + "', '" + store + "')"), "");
    EXPECT_EQ(eval("updater:DownLoadVersioninfo()"), "false");
    server.releaseHeld();
    EXPECT_EQ(reports(), "1,1.3.0");
    EXPECT_EQ(server.totalRequests(), 1);
}

// A caller that waits for the updater to be idle finds the last report there: the manager
// stays busy while that report waits for its frame, and is idle once the frame hands it over.
TEST_F(UpdaterTest, LastReportIsHandedOverBeforeTheUpdaterIsIdle)
{
    HttpTestServer server;
    server.serve("/version", body("1.3.0"));
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "')"), "");
    // This waits until the report is queued but not yet handed over, and reads the table directly
    // rather than through reports(), which would drain.
    ASSERT_TRUE(testsupport::waitUntil([this] { return manager->helper()->hasPending(); }, 20000));
    EXPECT_TRUE(manager->isBusy());
    manager->helper()->update(0);
    EXPECT_FALSE(manager->isBusy());
    EXPECT_EQ(eval("table.concat(reports, ' ')"), "1,1.3.0");
}

// The transfer has ended when its last report arrives, so the handler may start the next.
TEST_F(UpdaterTest, ListenerMayStartTheNextTransferFromTheLastReport)
{
    HttpTestServer server;
    server.serve("/version", body("1.3.0"));
    server.serve("/p.zip", body(testsupport::buildZip({{"new.txt", "new"}})));
    // The listener records only the kind and starts update from inside the kind-1 report. The list
    // then begins with "1 " and ends with the success "0".
    ASSERT_EQ(run("updater:setListener(function(kind, value) reports[#reports + 1] = tostring(kind)"
                  " if kind == 1 then updater:update('" +
                  server.url("/p.zip") + "', '" + store +
                  "') end end)"
                  " updater:updateVersioninfo('" +
                  server.url("/version") + "')"),
              "");
    const std::string got = reports();
    EXPECT_EQ(got.substr(0, 2), "1 ");
    EXPECT_EQ(got.substr(got.size() - 1), "0") << got;
    EXPECT_EQ(testsupport::readBytes(store + "new.txt"), "new");
}

TEST_F(UpdaterTest, BlockingFetchReturnsWhetherItSucceeded)
{
    HttpTestServer server;
    server.serve("/version", body("1.3.0"));
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "')"), "");
    drain();
    EXPECT_EQ(eval("updater:DownLoadVersioninfo()"), "true"); // same URL again, on this thread
    // Two requests confirm that the blocking call really fetched again rather than reusing the
    // first result.
    EXPECT_EQ(server.requestCount("/version"), 2);
}

// The scripts' blocking fetch holds the main thread no longer than the time-out setting.
TEST_F(UpdaterTest, BlockingFetchIsBoundedByItsTimeOutSetting)
{
    // The time-out setting is 1 second against a held reply, so the asynchronous fetch also gives
    // up, with two network reports.
    const testsupport::AppInfoSettings settings({{std::string(AssetsManager::kVersionTimeoutSetting), "1"}});
    HttpTestServer server;
    HttpReply held = body("1.3.0");
    held.held = true;
    server.serve("/version", held);
    ASSERT_EQ(run("updater:updateVersioninfo('" + server.url("/version") + "')"), "");
    EXPECT_EQ(reports(), "3,1 3,1");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(eval("updater:DownLoadVersioninfo()"), "false");
    // Generous against a loaded machine: the time-out is 1 second, the old bound was 30.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    server.releaseHeld();
}

TEST_F(UpdaterTest, BindingsCheckTheirArguments)
{
    // Each call is wrong in its arguments (wrong type, missing folder, nil or table as self, extra
    // argument), and its error text must contain " in function '<name>'".
    const struct
    {
        const char* call;
        const char* function;
    } cases[] = {
        {"updater:setListener(5)", "setListener"},
        {"updater:setListener()", "setListener"},
        {"updater:update('http://127.0.0.1:1/p.zip')", "update"},
        {"updater:updateVersioninfo({})", "updateVersioninfo"},
        {"AssetsManager.init(nil)", "init"},
        {"AssetsManager.close({})", "close"},
        {"updater:DownLoadVersioninfo(1)", "DownLoadVersioninfo"},
    };
    for (const auto& c : cases) {
        const std::string error = run(c.call);
        EXPECT_NE(error.find(std::string(" in function '") + c.function + "'"), std::string::npos)
            << c.call << ": " << error;
    }
    EXPECT_EQ(eval("AssetsManager:getInstance() == updater"), "true");
    // Only the sum of the two constants is checked.
    EXPECT_EQ(eval("ASSETSMANAGER_MESSAGE_PROGRESS + kUncompress"), "5");
}

} // namespace
