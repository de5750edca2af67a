// The publisher kit's core: the endpoint table per location, the request encodings, the reply
// protocol with its toasts, the checks and their texts, the reply entities and the log.
#include <gtest/gtest.h>

#include "engine/base/CCLog.h"
#include "kits/publisher/Tips.h"
#include "kits/publisher/ZRHudView.h"
#include "kits/publisher/ZRKitSettings.h"
#include "tests/publisher/PublisherTestSupport.h"
#include "tests/support/TestSupport.h"

using publishertest::PublisherTest;

namespace {

// True when tail forms the last characters of text. An empty tail always matches, and a tail
// longer than text never does.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class PublisherCore : public PublisherTest
{
  protected:
    // Sets the location and the three ids, then calls update, which rebuilds the endpoint URLs the
    // tests read.
    void useLocation(const std::string& location)
    {
        kit().location = location;
        kit().uionId = "U";
        kit().uionSId = "S";
        kit().productId = "P";
        kit().update();
    }
};

// For each location, the expected tail of each URL. The parameter order differs between locations.
// test and th use webpage.main, and test sends lang tw.
TEST_F(PublisherCore, EndpointsFollowTheLocationTable)
{
    struct Case
    {
        const char* location;
        const char* webLogin; // tail, or "" for none
        const char* login;
        const char* bind;
        bool tracking;
    };
    // The unknown location xx gets no web-login, login or bind URL, yet keeps its tracking,
    // centre, advert and push URLs.
    const Case cases[] = {
        {"cn-vamu", "?act=webpassport.main&deviceType=ios&lang=cn-vamu&u=U&u2=S&pid=P", "?act=user.phonelogin&lang=cn",
         "?act=user.phoneconversion&lang=cn&v=2.0", true},
        {"de", "?act=webpassport.main&deviceType=ios&lang=de&u=U&u2=S&pid=P", "?act=user.phonelogin&lang=de",
         "?act=user.phoneconversion&v=2.0&lang=de", true},
        {"jp2", "?act=webpassport.main&lang=jp&deviceType=ios&u=U&u2=S&pid=P", "?act=user.phonelogin&lang=jp",
         "?act=user.phoneconversion&lang=jp&v=2.0", true},
        {"test", "?act=webpage.main&deviceType=ios&lang=tw&u=U&u2=S&pid=P", "?act=user.phonelogin&lang=test",
         "?act=user.phoneconversion&v=2.0&lang=test", false},
        {"th", "?act=webpage.main&deviceType=ios&lang=th&u=U&u2=S&pid=P", "?act=user.phonelogin&lang=th",
         "?act=user.phoneconversion&lang=th&v=2.0", false},
        {"xx", "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        useLocation(c.location);
        EXPECT_TRUE(c.webLogin[0] ? endsWith(kit().webLoginUrl, c.webLogin) : kit().webLoginUrl.empty())
            << kit().webLoginUrl;
        EXPECT_TRUE(c.login[0] ? endsWith(kit().loginRestUrl, c.login) : kit().loginRestUrl.empty())
            << kit().loginRestUrl;
        EXPECT_TRUE(c.bind[0] ? endsWith(kit().bindRestUrl, c.bind) : kit().bindRestUrl.empty()) << kit().bindRestUrl;
        // The third-party login URL exists exactly when the login URL does.
        EXPECT_EQ(kit().thirdLoginUrl.empty(), c.login[0] == '\0');
        EXPECT_EQ(!kit().lpUrl.empty(), c.tracking);
        EXPECT_FALSE(kit().mobileCenterUrl.empty());
        EXPECT_FALSE(kit().mobileAdUrl.empty());
        EXPECT_TRUE(endsWith(kit().pushServerUrl, "regist.php?task=register"));
    }
}

TEST_F(PublisherCore, HostsArePerLocationSettingsAndHttpsByDefault)
{
    ZRKitSettings::set(ZRKitSettings::kAccountHost, "account.example.org");
    ZRKitSettings::set(std::string(ZRKitSettings::kAccountHost) + ".de", "http://de.example.org/");
    useLocation("cn");
    EXPECT_EQ(kit().loginRestUrl, "https://account.example.org/?act=user.phonelogin&lang=cn");
    useLocation("de");
    EXPECT_EQ(kit().loginRestUrl, "http://de.example.org/?act=user.phonelogin&lang=de");
}

// A POST builds a multipart body: each field, in insertion order, follows a boundary line. The
// body ends with a boundary, an empty line and another boundary, with no closing boundary that has
// trailing dashes.
TEST_F(PublisherCore, PostIsAMultipartFormInInsertionOrder)
{
    const ZRURLRequest request =
        ZRUtils::getRequest("http://h/p?act=x", {{"username", "n"}, {"userpass", "p"}}, "POST", "");
    const std::string b = "--3i2ndDfv2rTHiSisAbouNdArYfORhtTPEefj3q2f\r\n";
    EXPECT_EQ(request.body, b + "Content-Disposition: form-data; name=\"username\"\r\n\r\nn\r\n" + b +
                                "Content-Disposition: form-data; name=\"userpass\"\r\n\r\np\r\n" + b + "\r\n" + b);
    EXPECT_EQ(request.body.find("--3i2ndDfv2rTHiSisAbouNdArYfORhtTPEefj3q2f--"), std::string::npos);
    EXPECT_EQ(request.url, "http://h/p?act=x");
    EXPECT_EQ(request.header("User-Agent").value_or(""), "(null) Morvik iOS SDK Version:1.5.1.1");
    EXPECT_EQ(request.header("Content-Type").value_or(""),
              "multipart/form-data; boundary=3i2ndDfv2rTHiSisAbouNdArYfORhtTPEefj3q2f");
    // The timeout is 180 s. An Accept header is set only when the last argument is non-empty.
    EXPECT_EQ(request.timeoutSeconds, 180);
    EXPECT_FALSE(request.header("Accept"));
    EXPECT_EQ(ZRUtils::getRequest("http://h/p", {}, "GET", "text/x").header("Accept").value_or(""), "text/x");
}

// The fake reads the form parts back. A UTF-8 name and a value holding & and = arrive unchanged,
// as multipart parts need no escaping.
TEST_F(PublisherCore, PostReachesTheServiceAsFormParts)
{
    startFake();
    kit().showTips = true;
    kit().sendSync(fake->baseURL() + "/?act=user.phonelogin", {{"username", "名字"}, {"userpass", "a&b=c"}}, "POST");
    const auto records = sent("advert/user.phonelogin");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "POST");
    EXPECT_EQ(records[0].fields.at("username"), "名字");
    EXPECT_EQ(records[0].fields.at("userpass"), "a&b=c");
}

TEST_F(PublisherCore, QueriesEscapeValuesAndKeepAnExistingQuery)
{
    // Values are percent-escaped as UTF-8 bytes, slash and space included, so "é /" becomes
    // %C3%A9%20%2F.
    EXPECT_EQ(ZRUtils::serializeURL("http://h/p", {{"q", "b&c"}}, "GET"), "http://h/p?q=b%26c");
    // An existing query is kept, and "&" is appended even with no parameters.
    EXPECT_EQ(ZRUtils::serializeURL("http://h/p?x=1", {}, "GET"), "http://h/p?x=1&");
    EXPECT_EQ(ZRUtils::serializeURL("http://h/p", {{"a", "1"}, {"b", "é /"}}, "GET"), "http://h/p?a=1&b=%C3%A9%20%2F");
    // Only pairs with exactly one "=" are kept, so b=2=3 and c are dropped. The later a=4 replaces
    // a=1.
    const auto decoded = ZRUtils::decodeURL("a=1&b=2=3&c&a=4");
    EXPECT_EQ(decoded, (std::map<std::string, std::string>{{"a", "4"}}));
}

// Each case gives a reply, whether it is silent, and the expected code, message, toast and stderr
// line. retmsg wins over msg, and msg is used when retmsg is missing. A string retcode "5" is read
// as 5. A retcode that is an object gives 0, and a numeric retmsg 7 becomes "7". Neither 0 nor
// 88888 is toasted.
TEST_F(PublisherCore, ReplyProtocolSetsTheErrorAndToastsFailures)
{
    kit().showTips = true;
    struct Case
    {
        const char* reply;
        bool silent;
        int32_t code;
        const char* message;
        bool toast;
        const char* refusal; // the error line of a refused reply, whether the toast shows or not
    };
    const Case cases[] = {
        {"{\"retcode\":88888,\"retmsg\":\"m\"}", false, 88888, "m", false, nullptr},
        {"{\"retcode\":3,\"msg\":\"失败\"}", false, 3, "失败", true, nullptr},
        {"{\"retcode\":\"5\",\"retmsg\":\"r\",\"msg\":\"x\"}", false, 5, "r", true, nullptr},
        {"{\"retcode\":0,\"retmsg\":\"ok\"}", false, 0, "ok", false, nullptr},
        {"<html>", true, -101, "parseJSONData failed.", false, "reply to test refused: Invalid value. at offset 0"},
        {"<html>", false, -101, "parseJSONData failed.", true, "reply to test refused: Invalid value. at offset 0"},
        {"[1,2]", true, -101, "parseJSONData failed.", false, "reply to test refused: not a JSON object"},
        {"{\"retcode\":3,\"retmsg\":\"\xff\"}", true, -101, "parseJSONData failed.", false,
         "reply to test refused: Invalid encoding in string. at offset 23"},
        {"{\"retcode\":{},\"retmsg\":7}", false, 0, "7", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ZRHudView::iZRToastHide();
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        // Text that is not valid JSON, not an object, or not valid UTF-8 is refused. It gives -101
        // and a null reply, a toast unless silent, and one stderr line either way.
        const ZRReply reply = kit().requestHandler(std::string(c.reply), "test", c.silent);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::countOf(log, "publisher kit: "), c.refusal ? 1u : 0u) << log;
        if (c.refusal) {
            EXPECT_NE(log.find(std::string("publisher kit: ") + c.refusal), std::string::npos) << log;
        }
        // A null reply comes only with -101.
        EXPECT_EQ(reply != nullptr, c.code != -101);
        EXPECT_EQ(kit().getLastErrorCode(), c.code);
        EXPECT_EQ(kit().getLastErrorMsg(), c.message);
        EXPECT_EQ(toastText(), c.toast ? c.message : "");
        if (c.toast) {
            // Every failure toast lasts 2000 ms.
            EXPECT_EQ(toastMs(), 2000);
        }
    }
}

TEST_F(PublisherCore, AnErrorStatusOrNoReplyIsANetworkFailure)
{
    // A 503 status counts as a network failure even though the body is a valid reply.
    startFake(R"({"routes": {"/down": {"status": 503, "body": {"retcode": 0}}}})");
    kit().showTips = true;
    // The code is zeroed first, so the -107 below can only come from this request.
    kit().setLastErrorCodePrivate(0);
    std::vector<std::string> outcomes;
    kit().requestWithURL(fake->baseURL() + "/down", {}, "GET",
                         [&](const std::optional<std::string>& data, const std::optional<std::string>& error) {
                             // The callback gets an error and no data. requestHandler with no data
                             // then sets -107 and the text tips_0.
                             outcomes.push_back(data ? "data" : error ? "error" : "nothing");
                             kit().requestHandler(data, "test");
                         });
    ASSERT_TRUE(settle([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"error"});
    EXPECT_EQ(kit().getLastErrorCode(), -107);
    EXPECT_EQ(kit().getLastErrorMsg(), Tips::instance().tips_0());
}

TEST_F(PublisherCore, ChecksSetTheirCodeAndTextInTheLocationsLanguage)
{
    kit().showTips = true;
    // Without init, login or a server id, each check returns false and sets its own code and
    // English text.
    EXPECT_FALSE(kit().checkSDKInitlized());
    EXPECT_EQ(kit().getLastErrorCode(), -110);
    EXPECT_EQ(kit().getLastErrorMsg(), "Please init the SDK.");
    EXPECT_FALSE(kit().checkLoginStatus());
    EXPECT_EQ(kit().getLastErrorCode(), -102);
    EXPECT_FALSE(kit().checkServerId());
    EXPECT_EQ(kit().getLastErrorMsg(), "Please init the server info.");

    const std::pair<const char*, const char*> languages[] = {{"de", "Account und Passwort darf nicht leer sein."},
                                                             {"cn", "用户名与密码不可为空"},
                                                             {"cn-vamu", "Username or Password is invalid"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.first);
        // Tips::update switches the language the texts come from; cn-vamu gives English.
        Tips::instance().update(language.first);
        // An empty name fails with -111 and the text in the current language, and the text is
        // toasted.
        EXPECT_FALSE(kit().could_login_check(std::string(""), std::string("p")));
        EXPECT_EQ(kit().getLastErrorCode(), -111);
        EXPECT_EQ(kit().getLastErrorMsg(), language.second);
        EXPECT_EQ(toastText(), language.second);
        // A missing password fails the check too.
        EXPECT_FALSE(kit().could_login_check(std::string("n"), std::nullopt));
    }
    EXPECT_TRUE(kit().could_login_check(std::string("n"), std::string("p")));
}

// Only the data object is read. A numeric uid 7 becomes "7", an ipv4 object stays empty, and the
// string "2" gives indulge 2. clear() makes the entity invalid but leaves isNew as it was.
TEST_F(PublisherCore, EntitiesReadOnlyFieldsOfTheirType)
{
    auto parsed = [](const char* text) { return ZRUtils::parseJSON(text, "test reply"); };
    const ZRReply user =
        parsed(R"({"data":{"uid":7,"uname":"n","ZR_SSO":"s","ipv4":{},"indulge":"2","isnew":"true"}})");
    const ZREntity::Ref entity = ZREntity::entityWithDictionary(user.get());
    EXPECT_EQ(entity->uId.value_or(""), "7");
    EXPECT_FALSE(entity->ipv4);
    EXPECT_EQ(entity->indulge, 2);
    EXPECT_TRUE(entity->isNew);
    EXPECT_TRUE(entity->isValid());
    entity->clear();
    EXPECT_FALSE(entity->isValid());
    EXPECT_TRUE(entity->isNew);

    // "1", "TRUE", boolean true and number 1 all leave isNew false, so only the exact string
    // "true" sets it.
    for (const char* isnew : {"\"1\"", "\"TRUE\"", "true", "1"}) {
        const ZRReply reply = parsed((std::string(R"({"data":{"isnew":)") + isnew + "}}").c_str());
        EXPECT_FALSE(ZREntity::entityWithDictionary(reply.get())->isNew) << isnew;
    }
    // User fields at the top level without data are not read. A null dictionary still yields an
    // entity, which is invalid.
    EXPECT_FALSE(ZREntity::entityWithDictionary(parsed(R"({"uid":"1","uname":"n","ZR_SSO":"s"})").get())->isValid());
    EXPECT_FALSE(ZREntity::entityWithDictionary(nullptr)->isValid());

    // force_update counts only as a number; the string "1" leaves it false.
    EXPECT_TRUE(ZRVersionEntity::entityWithDictionary(parsed(R"({"force_update":1})").get())->forceUpdate);
    EXPECT_FALSE(ZRVersionEntity::entityWithDictionary(parsed(R"({"force_update":"1"})").get())->forceUpdate);
    const auto version =
        ZRVersionEntity::entityWithDictionary(parsed(R"({"last_version":"2.0","update_url":"u"})").get());
    EXPECT_EQ(version->lastVersion.value_or(""), "2.0");
    EXPECT_EQ(version->updateUrl.value_or(""), "u");

    // data is kept as compact JSON text and retcode is read. Building the entity also sets the
    // kit's last error code and message. Data that is a plain string gives no data.
    const auto data =
        ZRDataEntity::entityWithDictionary(parsed(R"({"retcode":9,"retmsg":"m","data":{"a":[1]}})").get());
    EXPECT_EQ(data->data.value_or(""), R"({"a":[1]})");
    EXPECT_EQ(data->retcode, 9);
    EXPECT_EQ(kit().getLastErrorCode(), 9);
    EXPECT_EQ(kit().getLastErrorMsg(), "m");
    EXPECT_FALSE(ZRDataEntity::entityWithDictionary(parsed(R"({"data":"text"})").get())->data);
}

TEST_F(PublisherCore, DeeplyNestedRepliesAreRefused)
{
    // 60 levels pass; 100000 are refused with exactly one line naming the bound of 64.
    EXPECT_TRUE(ZRUtils::parseJSON(std::string(60, '[') + std::string(60, ']'), "test reply"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZRUtils::parseJSON(std::string(100000, '[') + std::string(100000, ']'), "test reply"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::countOf(log, "publisher kit: test reply refused: nesting deeper than 64"), 1u) << log;
}

// With logging on, the user name and the suffix appear. The password, a fixed digest, the SSO, the
// token, the devicetoken value and the escaped checkSign content do not. With logging off, neither
// log nor logError writes anything.
TEST_F(PublisherCore, TheLogNeverShowsSecrets)
{
    startFake();
    useLocation("cn");
    ZRUtils::enableLog(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    kit().loginSync(std::string("player"), std::string("hunter2"));
    kit().requestHandler(std::string(R"({"retcode":0,"data":{"uid":"1","ZR_SSO":"sso-secret","token":"t0k"}})"), "test",
                         true);
    ZRUtils::log("push %s", "http://h/p?task=register&devicetoken=abcdef&uid=1");
    ZRUtils::logError("%s", "http://h/p?checkSign=%7B%22token%22%3A%22x%22%7D&suffix=quelvorn");
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[Morvik.FrameWork]"), std::string::npos);
    EXPECT_NE(log.find("player"), std::string::npos);
    for (const char* secret : {"hunter2", "2ac2aa29a81a83c2ef5261b4c41a1278", "sso-secret", "t0k", "abcdef", "%7B"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    EXPECT_NE(log.find("quelvorn"), std::string::npos);

    ZRUtils::enableLog(false);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ZRUtils::log("%s", "quiet");
    ZRUtils::logError("%s", "quiet");
    EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
}

} // namespace
