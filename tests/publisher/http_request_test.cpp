// The banner adverts' small HTTP client against a loopback server: query and form encodings,
// synchronous and asynchronous endings, and an error status as a failure.
#include <gtest/gtest.h>

#include "kits/publisher/ZRHTTPRequest.h"
#include "tests/publisher/PublisherTestSupport.h"
#include "tests/support/HttpTestServer.h"

using publishertest::PublisherTest;

namespace {

// The small client runs against a local server. Its handler records each request under a mutex, as
// it may run off the test thread. /missing answers 404 and everything else 200 "ok".
TEST_F(PublisherTest, SmallClientEncodesQueriesAndFormBodies)
{
    testsupport::HttpTestServer server;
    std::vector<testsupport::HttpTestRequest> seen;
    std::mutex mutex;
    server.setHandler([&](const testsupport::HttpTestRequest& request) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(request);
        testsupport::HttpReply reply;
        reply.status = request.path == "/missing" ? 404 : 200;
        reply.body = "ok";
        return reply;
    });
    std::vector<std::string> endings;
    auto success = [&](const ZRHTTPRequest::Ref&, const std::string& data) { endings.push_back("success " + data); };
    auto failure = [&](const ZRHTTPRequest::Ref&, const ZRHTTPRequest::Error& error) {
        endings.push_back("failure " + std::to_string(error.code));
    };
    // The synchronous GET appends its parameters to the existing query after "&", unescaped, so
    // b/c arrives as it stands.
    ZRHTTPRequest::instance()->synRequestWithPath(server.url("/q?x=1"), "GET", ZRParams{{"a", "b/c"}, {"d", "1"}},
                                                  success, failure);
    // The POST body joins key and value with ":" and pairs with ",". The key é arrives empty,
    // giving "a:1,:2", sent as a urlencoded form.
    ZRHTTPRequest::instance()->synRequestWithPath(server.url("/f"), "POST", ZRParams{{"a", "1"}, {"é", "2"}}, success,
                                                  failure);
    ZRHTTPRequest::instance()->asyRequestWithPath(server.url("/missing"), "GET", std::nullopt, success, failure);
    // An empty path also ends through failure with 404 without reaching the server. This is why
    // four endings but only three requests are seen.
    ZRHTTPRequest::instance()->asyRequestWithPath("", "GET", std::nullopt, success, failure);
    ASSERT_TRUE(settle([&] { return endings.size() == 4; }));
    EXPECT_EQ(endings, (std::vector<std::string>{"success ok", "success ok", "failure 404", "failure 404"}));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].query, "x=1&a=b/c&d=1"); // items as they stand, unescaped
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "a:1,:2");
    EXPECT_EQ(seen[1].headers.at("content-type"), "application/x-www-form-urlencoded");
    // An empty map gives nullopt; otherwise it gives key, separator and value, here "k=v".
    EXPECT_EQ(ZRHTTPRequest::encodeStringFromDict({}, "=", "&"), std::nullopt);
    EXPECT_EQ(ZRHTTPRequest::encodeStringFromDict({{"k", "v"}}, "=", "&"), "k=v");
}

} // namespace
