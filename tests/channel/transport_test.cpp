// The channel kit's transport against the fake services on loopback: encrypted bodies as the
// fake reads them, completions on the main queue only, time-outs, TLS trust, and what the
// client refuses to speak.
#include "tests/channel/ChannelTestSupport.h"

#include "host/MainQueue.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQRequestHandler.h"
#include "kits/channel/JQUserHandle.h"
#include "tests/support/KitFakeServer.h"

#include <chrono>
#include <thread>

namespace {

using testsupport::KitFakeServer;

// What a completion received: called shows that it ran, reply holds the body and error holds the
// failure text.
struct Outcome
{
    bool called = false;
    std::optional<std::string> reply;
    std::optional<std::string> error;
};

// The callback keeps a reference to outcome, so outcome must outlive the request's completion.
JQRequestHandler::Callback recordInto(Outcome& outcome)
{
    return [&outcome](const std::optional<std::string>& reply, const std::optional<std::string>& error) {
        outcome.called = true;
        outcome.reply = reply;
        outcome.error = error;
    };
}

class TransportTest : public channeltest::KitTest
{
};

TEST_F(TransportTest, FakeDecryptsLikeTheKit)
{
    const struct
    {
        const char* base64;
        const char* key;
        const char* plain;
    } cases[] = {{"WrOEkLZO9Ds=", "k$2Wq!7Z", "abc"},
                 {"27yTEsywyHpT++3Qbbj4uw==", "k$2Wq!7Z", "12345678"},
                 {"jhbuNcHZg+s=", "gU5kD2mZh", ""},
                 {"il7idYDUasCJnS6UO48G8A==", "tQ3vN8pLe", "report=timeStat"}};
    for (const auto& c : cases) {
        std::string plain = "<none>";
        // Each base64 body, decrypted with its case's key and the fixed extra argument, gives the
        // expected text, including an empty one.
        EXPECT_TRUE(KitFakeServer::decrypt(c.base64, c.key, "5e1b9d07c3a6f248", plain)) << c.base64;
        EXPECT_EQ(plain, c.plain);
    }
    std::string plain;
    // With another key, decryption either fails or yields something other than "abc".
    EXPECT_FALSE(KitFakeServer::decrypt("WrOEkLZO9Ds=", "otherkey", "5e1b9d07c3a6f248", plain) && plain == "abc");
    EXPECT_FALSE(KitFakeServer::decrypt("not base64!", "k$2Wq!7Z", "5e1b9d07c3a6f248", plain));
}

TEST_F(TransportTest, AccountRequestArrivesDecryptedAndCompletesOnlyWhenTheMainQueueDrains)
{
    KitFakeServer fake(R"({"accounts":[{"user_name":"abc","password":"p@ss w+rd","token":"t1","guid":"g1"}]})");
    channeltest::useFake(fake, root());
    // Drains completions left from earlier tests, so only this request's completion can arrive.
    host::MainQueue::drain();
    Outcome outcome;
    const auto body = JQUserHandle::makeSDKData(
        {{"user_name", "abc"}, {"user_password", DESUtils::encodeToPercentEscapeStringUser("p@ss w+rd")}});
    JQRequestHandler::requestWithUrl(JQUserHandle::actionURL("login"), body, recordInto(outcome));
    // The reply is in well before anyone drains the queue: the completion still waits.
    ASSERT_TRUE(channeltest::waitFor([&] { return !fake.records().empty(); }));
    // Even 100 ms after the fake recorded the request the completion has not run. It runs only
    // once waitFor below drains the main queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(outcome.called);
    ASSERT_TRUE(channeltest::waitFor([&] { return outcome.called; }));
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.reply);
    EXPECT_NE(outcome.reply->find("\"code\":1"), std::string::npos) << *outcome.reply;
    EXPECT_NE(outcome.reply->find("\"token\":\"t1\""), std::string::npos) << *outcome.reply;

    // actionURL("login") is routed as user/login.
    const auto records = fake.recordsOf("user/login");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].decrypted);
    EXPECT_EQ(records[0].method, "POST");
    EXPECT_EQ(records[0].fields.at("user_name"), "abc");
    // sdk_ver and ver are not passed in; makeSDKData adds them.
    EXPECT_EQ(records[0].fields.at("sdk_ver"), "1.7.3");
    EXPECT_EQ(records[0].fields.at("ver"), "7");
}

TEST_F(TransportTest, SynchronousFormsAndAFailedEncryptionSendNoBody)
{
    KitFakeServer fake(R"({"routes":{"/missing":{"status":404,"body":"gone"}}})");
    channeltest::useFake(fake, root());
    long status = 0;
    std::string error;
    // The synchronous form returns the body and fills status and error through the pointers.
    const auto reply = JQRequestHandler::requestWithUrl(JQUserHandle::actionURL("CheckVistorExist"),
                                                        JQUserHandle::makeSDKData({}), &status, &error);
    ASSERT_TRUE(reply) << error;
    EXPECT_EQ(status, 200);
    EXPECT_NE(reply->find("\"exist\":\"0\""), std::string::npos) << *reply;

    testing::internal::CaptureStderr();
    // A 1100-character name makes the encryption fail. Its message on stderr is captured, and
    // makeSDKData gives an empty body.
    const auto none = JQUserHandle::makeSDKData({{"user_name", std::string(1100, 'x')}});
    testing::internal::GetCapturedStderr();
    // The request is still sent, with an empty body that the fake cannot decrypt.
    EXPECT_TRUE(JQRequestHandler::requestWithUrl(JQUserHandle::actionURL("register"), none));
    const auto records = fake.recordsOf("user/register");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].plain, "");
    EXPECT_FALSE(records[0].decrypted);

    // An error status delivers no bytes, as a refused connection does; the status is kept.
    EXPECT_FALSE(JQRequestHandler::requestWithUrl(fake.baseURL() + "/missing", std::string("x"), &status, &error));
    EXPECT_EQ(status, 404);
    EXPECT_NE(error, "");
    // Port 1 on loopback refuses the connection, so no body comes back.
    EXPECT_FALSE(JQRequestHandler::requestWithUrl("http://127.0.0.1:1/index.php", std::string("x")));
}

TEST_F(TransportTest, HeldReplyPastTheTimeOutGivesAnErrorAndNoBytes)
{
    // The fake holds this reply for 5 s.
    KitFakeServer fake(R"({"routes":{"user/fastlogin":{"delayMs":5000,"body":{"code":1}}}})");
    channeltest::useFake(fake, root());
    // The time-out is read in seconds, here 0.3 s.
    JQKitSettings::set(JQKitSettings::kRequestTimeout, "0.3");
    Outcome outcome;
    const auto started = std::chrono::steady_clock::now();
    JQRequestHandler::requestWithUrl(JQUserHandle::actionURL("fastlogin"), JQUserHandle::makeSDKData({}),
                                     recordInto(outcome));
    ASSERT_TRUE(channeltest::waitFor([&] { return outcome.called; }));
    // The failure arrives well before the held reply would.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(outcome.reply);
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(*outcome.error, "");
}

TEST_F(TransportTest, TlsPeerMustBeTrustedThroughTheSetting)
{
    KitFakeServer fake("{}", true);
    channeltest::useFake(fake, root());
    // The trust value useFake left is saved; restoring it below makes the fake's certificate
    // accepted.
    const std::string trusted = JQKitSettings::value(JQKitSettings::kTrustedAuthorities);
    // With no trusted authorities, the TLS handshake with the fake fails.
    JQKitSettings::set(JQKitSettings::kTrustedAuthorities, "");
    Outcome refused, accepted;
    JQRequestHandler::requestWithUrl(fake.baseURL() + "/sysmsg/sdkway", std::string("a=1"), recordInto(refused));
    ASSERT_TRUE(channeltest::waitFor([&] { return refused.called; }));
    EXPECT_FALSE(refused.reply);
    EXPECT_TRUE(refused.error);

    JQKitSettings::set(JQKitSettings::kTrustedAuthorities, trusted);
    JQRequestHandler::requestWithUrl(fake.baseURL() + "/sysmsg/sdkway", std::string("a=1"), recordInto(accepted));
    ASSERT_TRUE(channeltest::waitFor([&] { return accepted.called; }));
    EXPECT_FALSE(accepted.error) << accepted.error.value_or("");
    EXPECT_EQ(accepted.reply.value_or(""), "{\"flag\":\"n\"}");
    // With a TLS fake, the user service address is an https one.
    EXPECT_EQ(JQKitSettings::serviceURL(JQKitSettings::kUserService).compare(0, 8, "https://"), 0);
}

TEST_F(TransportTest, OnlyHttpAndHttpsEvenAfterARedirect)
{
    KitFakeServer fake(R"({"routes":{
        "/to-ftp":{"status":302,"location":"ftp://127.0.0.1:1/x"},
        "/to-file":{"status":302,"location":"file:///etc/passwd"},
        "/to-json":{"status":302,"location":"/sysmsg/sdkway"}}})");
    channeltest::useFake(fake, root());
    // A file address given directly, and redirects to ftp and file, all end with an error and no
    // reply.
    const std::string cases[] = {"file:///etc/passwd", fake.baseURL() + "/to-ftp", fake.baseURL() + "/to-file"};
    for (const std::string& url : cases) {
        Outcome outcome;
        JQRequestHandler::requestWithUrl(url, recordInto(outcome));
        ASSERT_TRUE(channeltest::waitFor([&] { return outcome.called; })) << url;
        EXPECT_FALSE(outcome.reply) << url;
        EXPECT_TRUE(outcome.error) << url;
    }
    Outcome followed;
    // A redirect to a path on the same server is followed, and the sdkway answer comes back.
    JQRequestHandler::requestWithUrl(fake.baseURL() + "/to-json", recordInto(followed));
    ASSERT_TRUE(channeltest::waitFor([&] { return followed.called; }));
    EXPECT_EQ(followed.reply.value_or("<none>"), "{\"flag\":\"n\"}");
}

TEST_F(TransportTest, BaseAddressesAreHttpsUnlessTheyNameHttp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"passport.example", "https://passport.example"},
        {"http://local.example:8080/", "http://local.example:8080"},
        {"https://secure.example", "https://secure.example"},
        {"", ""},
    };
    for (const auto& c : cases) {
        JQKitSettings::set(JQKitSettings::kUserService, c.first);
        EXPECT_EQ(JQKitSettings::serviceURL(JQKitSettings::kUserService), c.second) << c.first;
    }
    JQKitSettings::reload(); // the bundled file as the client reads it
    JQKitSettings::set(JQKitSettings::kUserService, "passport.example");
    // An action URL is the user service address plus /index.php?r=user/<action>.
    EXPECT_EQ(JQUserHandle::actionURL("fastlogin"), "https://passport.example/index.php?r=user/fastlogin");
}

} // namespace
