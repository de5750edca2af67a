// The host's HTTP client against a loopback server: bodies, failures, limits, time-outs,
// the allowed protocols and TLS verification.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <stdexcept>

#include "host/HttpClient.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

using host::HttpClient;
using host::HttpOutcome;
using host::HttpRequest;
using testsupport::HttpReply;
using testsupport::HttpTestServer;

// Pairs the client's result with the body the sink collected.
struct Fetched
{
    host::HttpResult result;
    std::string body;
};

// Takes the request by value so it can install its own sink. The sink appends every piece and
// returns true to keep the transfer going.
Fetched fetch(HttpRequest request)
{
    Fetched fetched;
    request.onData = [&fetched](const char* data, size_t size) {
        fetched.body.append(data, size);
        return true;
    };
    fetched.result = HttpClient::perform(request);
    return fetched;
}

// The 30-second total time-out turns a hung transfer into a failure instead of a blocked test.
Fetched fetch(const std::string& url)
{
    HttpRequest request;
    request.url = url;
    request.totalTimeoutSeconds = 30;
    return fetch(request);
}

// Builds a canned reply; the status defaults to 200.
HttpReply reply(const std::string& body, int status = 200)
{
    HttpReply r;
    r.status = status;
    r.body = body;
    return r;
}

// The server sends the 5003-byte body in 700-byte pieces. The sink must end up with exactly the
// same bytes, in order.
TEST(HttpClient, DeliversTheWholeBodyArrivingInPieces)
{
    HttpTestServer server;
    HttpReply pieces = reply(std::string(5000, 'x') + "end");
    pieces.pieceSize = 700;
    server.serve("/pieces", pieces);
    const Fetched fetched = fetch(server.url("/pieces"));
    EXPECT_TRUE(fetched.result.ok()) << fetched.result.error;
    EXPECT_EQ(fetched.result.status, 200);
    EXPECT_EQ(fetched.body, pieces.body);
}

// An error page is no answer: every transfer fails on it without delivering the body.
TEST(HttpClient, ErrorStatusesFail)
{
    HttpTestServer server;
    // Each status fails the transfer, yet the status code is still reported and the sink receives
    // nothing.
    for (int status : {400, 404, 500, 503}) {
        const std::string path = "/s" + std::to_string(status);
        server.serve(path, reply("error page", status));
        const Fetched failed = fetch(server.url(path));
        EXPECT_EQ(failed.result.outcome, HttpOutcome::Failed) << status;
        EXPECT_EQ(failed.result.status, status);
        EXPECT_EQ(failed.body, "") << status;
    }
}

// Both server faults, a cut-off body and a connection that never answers, must fail with a
// non-empty error text.
TEST(HttpClient, BrokenRepliesFail)
{
    HttpTestServer server;
    HttpReply truncated = reply(std::string(4000, 'y'));
    truncated.truncated = true;
    server.serve("/truncated", truncated);
    HttpReply silent = reply("never sent");
    silent.noReply = true;
    server.serve("/silent", silent);
    for (const char* path : {"/truncated", "/silent"}) {
        const Fetched fetched = fetch(server.url(path));
        EXPECT_EQ(fetched.result.outcome, HttpOutcome::Failed) << path;
        EXPECT_NE(fetched.result.error, "") << path;
    }
}

TEST(HttpClient, SizeLimitAndAbortingSinkFail)
{
    HttpTestServer server;
    HttpReply big = reply(std::string(10000, 'z'));
    big.pieceSize = 1000;
    server.serve("/big", big);

    // The limit is one byte under the 10,000-byte body. The transfer fails, and the sink has seen
    // at most 9999 bytes.
    HttpRequest limited;
    limited.url = server.url("/big");
    limited.maxBodyBytes = 9999;
    const Fetched tooLarge = fetch(limited);
    EXPECT_EQ(tooLarge.result.outcome, HttpOutcome::Failed);
    EXPECT_LE(tooLarge.body.size(), 9999u);

    // A sink returning false stops the transfer at once. perform fails, and the sink is called
    // exactly once.
    HttpRequest aborting;
    aborting.url = server.url("/big");
    size_t pieces = 0;
    aborting.onData = [&pieces](const char*, size_t) {
        ++pieces;
        return false;
    };
    EXPECT_EQ(HttpClient::perform(aborting).outcome, HttpOutcome::Failed);
    EXPECT_EQ(pieces, 1u);
}

// A body that never ends and one announcing 2 GB stop at the cap; the first one's sink sees
// no more than the cap.
TEST(HttpClient, CapEndsEndlessAndHugeBodies)
{
    // The endless reply repeats 64 KB blocks. The huge one copies it but announces 2ull << 30
    // bytes. Both hit the 1 << 20 cap.
    HttpTestServer server;
    HttpReply endless = reply(std::string(64 << 10, 'e'));
    endless.endless = true;
    server.serve("/endless", endless);
    HttpReply huge = endless;
    huge.announcedLength = 2ull << 30;
    server.serve("/huge", huge);
    for (const char* path : {"/endless", "/huge"}) {
        HttpRequest request;
        request.url = server.url(path);
        request.maxBodyBytes = 1 << 20;
        const Fetched fetched = fetch(request);
        EXPECT_EQ(fetched.result.outcome, HttpOutcome::Failed) << path;
        // tooLarge tells a cap failure apart from other failures.
        EXPECT_TRUE(fetched.result.tooLarge) << path;
        EXPECT_LE(fetched.body.size(), request.maxBodyBytes) << path;
    }
}

// What a callback throws (a failed allocation, say) ends its transfer as a failure and goes no
// further, on the calling thread and on the worker.
TEST(HttpClient, ThrowingCallbackFailsItsTransfer)
{
    HttpTestServer server;
    server.serve("/p", reply(std::string(10000, 'p')));
    HttpRequest sinking;
    sinking.url = server.url("/p");
    sinking.onData = [](const char*, size_t) -> bool { throw std::bad_alloc(); };
    const host::HttpResult sunk = HttpClient::perform(sinking);
    EXPECT_EQ(sunk.outcome, HttpOutcome::Failed);
    // A bad_alloc thrown by the sink is reported with this fixed text. Another exception, from the
    // progress callback, still fails the transfer with some error text.
    EXPECT_EQ(sunk.error, "out of memory");

    HttpRequest reporting;
    reporting.url = server.url("/p");
    reporting.onProgress = [](double, double) -> bool { throw std::runtime_error("progress"); };
    const host::HttpResult reported = HttpClient::perform(reporting);
    EXPECT_EQ(reported.outcome, HttpOutcome::Failed);
    EXPECT_NE(reported.error, "");
}

// For a 10,000-byte body sent in 1000-byte pieces, received never decreases. The last call reports
// 10,000 both received and expected.
TEST(HttpClient, ProgressEndsAtTheExpectedLength)
{
    HttpTestServer server;
    HttpReply body = reply(std::string(10000, 'p'));
    body.pieceSize = 1000;
    server.serve("/p", body);
    HttpRequest request;
    request.url = server.url("/p");
    double lastReceived = -1, lastExpected = -1;
    bool monotonic = true;
    request.onProgress = [&](double received, double expected) {
        monotonic = monotonic && received >= lastReceived;
        lastReceived = received;
        lastExpected = expected;
        return true;
    };
    EXPECT_TRUE(HttpClient::perform(request).ok());
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(lastReceived, 10000);
    EXPECT_EQ(lastExpected, 10000);
}

TEST(HttpClient, TotalTimeoutEndsAHeldReply)
{
    HttpTestServer server;
    HttpReply held = reply("late");
    held.held = true;
    server.serve("/held", held);
    HttpRequest request;
    request.url = server.url("/held");
    // The server holds the reply, so only the one-second total time-out ends the transfer.
    request.totalTimeoutSeconds = 1;
    const Fetched fetched = fetch(request);
    // Released after the fetch so the server's held connection can finish before the server is
    // destroyed.
    server.releaseHeld();
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Failed);
    EXPECT_EQ(fetched.body, "");
}

TEST(HttpClient, SpeaksOnlyHttpAndHttps)
{
    const std::string dir = testsupport::makeTempDir("http-protocols");
    // A real, readable file, so its failure shows the file scheme is refused rather than the file
    // being absent.
    std::ofstream(dir + "/secret") << "local file";
    // The ftp and dict addresses point at port 1 of the loopback, and "not a url" cannot be
    // parsed. All must fail with an empty body.
    for (const std::string& url : {"file://" + dir + "/secret", std::string("ftp://127.0.0.1:1/x"),
                                   std::string("dict://127.0.0.1:1/x"), std::string("not a url")}) {
        const Fetched fetched = fetch(url);
        EXPECT_EQ(fetched.result.outcome, HttpOutcome::Failed) << url;
        EXPECT_EQ(fetched.body, "") << url;
    }
}

TEST(HttpClient, RedirectsAreNotFollowed)
{
    HttpTestServer server;
    server.serve("/moved", reply("moved", 302));
    // A redirect left unfollowed answers nothing, as an error status does.
    const Fetched fetched = fetch(server.url("/moved"));
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Failed);
    EXPECT_EQ(fetched.result.status, 302);
    // A single request at the server shows no second request followed the Location.
    EXPECT_EQ(server.totalRequests(), 1);
}

// TLS peers are verified against the trusted authorities, and by host name.
TEST(HttpClient, VerifiesTlsPeerAndHostName)
{
    testsupport::TestCertificateAuthority authority;
    const std::string dir = testsupport::makeTempDir("http-tls");
    const std::string caFile = dir + "/ca.pem";
    std::ofstream(caFile) << authority.certificatePem();

    const testsupport::TlsIdentity good = authority.issue("127.0.0.1");
    HttpTestServer server(&good);
    server.serve("/v", reply("1.3.0"));
    const testsupport::TlsIdentity otherName = authority.issue("update.example.invalid");
    HttpTestServer misnamed(&otherName);
    misnamed.serve("/v", reply("1.3.0"));

    // The system's authorities do not know the test authority.
    EXPECT_EQ(fetch(server.url("/v")).result.outcome, HttpOutcome::Failed);

    HttpClient::setTrustedAuthorities(caFile);
    const Fetched trusted = fetch(server.url("/v"));
    const Fetched wrongName = fetch(misnamed.url("/v"));
    // The trust setting is undone right after the two fetches, before any check, so later tests
    // are unaffected.
    HttpClient::setTrustedAuthorities("");
    EXPECT_TRUE(trusted.result.ok()) << trusted.result.error;
    EXPECT_EQ(trusted.body, "1.3.0");
    EXPECT_EQ(wrongName.result.outcome, HttpOutcome::Failed);
    EXPECT_EQ(wrongName.body, "");
}

} // namespace
