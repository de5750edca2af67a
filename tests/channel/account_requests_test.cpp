// Account requests and their replies against the fake channel services: what is sent, what
// the caller's record holds, and what the login state, the database and the marker files keep.
#include "tests/channel/AccountKitTest.h"

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQKitFiles.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/channel/JQUserHandle.h"
#include "tests/support/TestSupport.h"

namespace {

using channeltest::ChannelAccountTest;

using channeltest::content;

// Builds a one-route scenario for the fake; route("register", X) gives
// {"routes":{"user/register":X}}, with X pasted in as raw JSON, not quoted.
std::string route(const std::string& action, const std::string& spec)
{
    return "{\"routes\":{\"user/" + action + "\":" + spec + "}}";
}

std::string libraryFile(const char* name)
{
    return engine::CCFileUtilsIOS::libraryDirectory() + name;
}

TEST_F(ChannelAccountTest, RegisterKeepsTheNewPassportEverywhere)
{
    startFake(route("register", R"({"body":{"code":1,"msg":"","data":{"guid":"g1","token_key":"k1",
                                    "passport_id":"p1","token":"t1"}}})"));
    // The typed name "PlayerOne" is expected lowercased as "playerone" in the login state, the
    // database and the request.
    JQUserHandle::requestRegist(recorder(), "PlayerOne", "pw&1", "0", "");
    const JQUserMsg::Ref msg = reply();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->code, "1");
    EXPECT_EQ(contentText("user_name"), "playerone");
    EXPECT_EQ(contentText("guid"), "g1");
    // The reply has no sub-account, so sub_guid is expected to take the passport's guid.
    EXPECT_EQ(contentText("sub_guid"), "g1");
    EXPECT_EQ(contentText("token_key"), "k1");
    EXPECT_EQ(contentText("passport_id"), "p1");
    EXPECT_EQ(contentText("user_list_count"), "0");
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName("playerone"), std::optional<std::string>("t1"));
    const auto first = JQHandleDataBase::getFirstUser();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].at("user_name"), "playerone");
    EXPECT_EQ(first[0].at("token"), "t1");
    // Registration is expected to leave the jq_user_sign marker in Library, and checkISShowQuick
    // to answer true afterwards.
    EXPECT_TRUE(JQKitFiles::exists(libraryFile("/jq_user_sign")));
    EXPECT_TRUE(JQUserHandle::checkISShowQuick());

    const auto request = sent("register");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].fields.at("user_name"), "playerone");
    // The password is form-escaped: "&" becomes "%26", so "pw&1" arrives as "pw%261".
    EXPECT_EQ(request[0].fields.at("user_password"), "pw%261");
    EXPECT_EQ(request[0].fields.at("is_upgrade"), "0");
    // The event log records the registration under "registe", with the new guid as its uid.
    const auto reported = events("registe");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].fields.at("uid"), "g1");
    EXPECT_EQ(reported[0].fields.at("result"), "0");
}

// One request with one canned reply and what the caller's record says.
// A reply nested 200,000 levels deep, as the route's body text.
const std::string& deepReplyRoute()
{
    // 200,000 opening brackets and then 200,000 closing ones are valid JSON far deeper than the
    // reader's 64 levels, so a refusal shows the depth check and not a syntax error. The body is a
    // string, so the fake sends it as raw text. Static, so the text is built once and the c_str()
    // pointers held in the cases below stay valid.
    static const std::string spec =
        R"({"body":"{\"code\":)" + std::string(200000, '[') + std::string(200000, ']') + R"(}"})";
    return spec;
}

// One row of the failure table; a null refusal means stderr must hold no refused line at all.
struct ReplyCase
{
    const char* name;
    const char* action;
    const char* routeSpec;
    std::function<void(const JQTarget&)> send;
    const char* code;
    const char* msg;
    const char* refusal = nullptr; // the error line's end, for a reply that is refused
};

TEST_F(ChannelAccountTest, FailedRepliesGiveTheCodeAndTheTextToShow)
{
    const auto regist = [](const JQTarget& t) { JQUserHandle::requestRegist(t, "Name", "pw", "0", ""); };
    const auto subList = [](const JQTarget& t) { JQUserHandle::requestSubIDList(t); };
    const auto checkName = [](const JQTarget& t) { JQUserHandle::requestCheckUserName(t, "someone"); };
    const auto changePwd = [](const JQTarget& t) { JQUserHandle::requestChangePwd(t, "old", "new"); };
    // The expected code is "0" for every failure except GetSubUserList with a server code, which
    // keeps "12". The expected msg is the server's text, except for the codes the kit maps to its
    // own text (501 for register, 404 for ModifyUserPassword) and for replies that never arrive or
    // are refused, which all give the network error text.
    const ReplyCase cases[] = {
        {"server text", "register", R"({"body":{"code":7,"msg":"名称已被占用"}})", regist, "0", "名称已被占用"},
        {"kit text", "register", R"({"body":{"code":501,"msg":"x"}})", regist, "0", "获取用户列表失败"},
        {"code as text", "register", R"({"body":{"code":"501","msg":"x"}})", regist, "0", "获取用户列表失败"},
        {"no reply", "register", R"({"bad":"close"})", regist, "0", "网络异常"},
        {"server code kept", "GetSubUserList", R"({"body":{"code":12,"msg":"无"}})", subList, "12", "无"},
        {"not JSON", "getusernameexist", R"({"bad":"garbage"})", checkName, "0", "网络异常",
         "channel kit: reply to getusernameexist refused: "},
        {"error status", "GetSubUserList", R"({"status":500,"body":{"code":1}})", subList, "0", "网络异常"},
        {"nested too deep", "GetSubUserList", deepReplyRoute().c_str(), subList, "0", "网络异常",
         "channel kit: reply to GetSubUserList refused: nesting deeper than 64 at offset "},
        {"nested too deep, plain", "getusernameexist", deepReplyRoute().c_str(), checkName, "0", "网络异常",
         "channel kit: reply to getusernameexist refused: nesting deeper than 64 at offset "},
        {"code of a wrong type", "getusernameexist", R"({"body":{"code":[1],"msg":"m"}})", checkName, "0", "m"},
        {"code only, kit text", "ModifyUserPassword", R"({"body":{"code":404,"msg":"m"}})", changePwd, "0", "网络异常"},
    };
    for (const ReplyCase& c : cases) {
        // Tags each failure with the case name, since all cases run in one test.
        SCOPED_TRACE(c.name);
        // A fresh fake per case; clearing replies makes reply() read this case's record rather
        // than an earlier case's.
        startFake(route(c.action, c.routeSpec));
        replies.clear();
        // Stderr is captured only around the send and its reply, so the refused lines counted
        // belong to this case alone.
        testing::internal::CaptureStderr();
        c.send(recorder());
        const JQUserMsg::Ref msg = reply();
        const std::string log = testing::internal::GetCapturedStderr();
        // A closed connection or an error status is no reply at all, so only the not-JSON and
        // too-deep cases log a refusal, each exactly once.
        EXPECT_EQ(testsupport::countOf(log, " refused: "), c.refusal ? 1u : 0u) << log;
        if (c.refusal) {
            EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
        }
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->code, c.code);
        EXPECT_EQ(msg->msg, c.msg);
        // Checked in every case, so a failed reply that still stored a name is caught.
        EXPECT_EQ(contentText("user_name"), "<absent>") << "a failure stores nothing";
    }
}

TEST_F(ChannelAccountTest, PlainReplyReadsExistAndPhone)
{
    // exist is read whether it is sent as a number or as text: 1 asks for the register alert, "0"
    // does not.
    startFake(route("CheckVistorExist", R"({"body":{"code":1,"data":{"exist":1,"user_tel":""}}})"));
    JQUserHandle::requestCheckVistorExist(recorder());
    JQUserMsg::Ref msg = reply();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->code, "1");
    EXPECT_TRUE(msg->isShowRegistAlert);
    EXPECT_EQ(msg->usertel, "");

    startFake(route("CheckVistorExist", R"({"body":{"code":"1","data":{"exist":"0","user_tel":"13800000000"}}})"));
    JQUserHandle::requestCheckVistorExist(recorder());
    // replies is not cleared, so the second request's record is the second one recorded.
    msg = reply(2);
    ASSERT_TRUE(msg);
    EXPECT_FALSE(msg->isShowRegistAlert);
    EXPECT_EQ(msg->usertel, "13800000000");
}

TEST_F(ChannelAccountTest, IsReferedBindsOnlyOnCode29)
{
    // The synchronous call returns its record directly, with no recorder or queue.
    const auto body = [] { return JQUserHandle::makeSDKData({{"refer_type", "game_user"}, {"refer_name", "hero"}}); };
    startFake(route("IsRefered", R"({"body":{"code":29,"data":{"user_name":"u","sub_guid":"s","passport_id":"p"}}})"));
    // Only code 29 sets isBind8062NO and stores the reply's user_name, sub_guid and passport_id;
    // the record's code is "1" for both 29 and 1.
    JQUserMsg::Ref msg = JQUserHandle::isGameBind8062NO(body());
    EXPECT_EQ(msg->code, "1");
    EXPECT_TRUE(msg->isBind8062NO);
    EXPECT_EQ(contentText("user_name"), "u");
    EXPECT_EQ(contentText("sub_guid"), "s");
    EXPECT_EQ(contentText("passport_id"), "p");

    // Cleared so the code 1 case can show that it stores nothing.
    content().clear();
    startFake(route("IsRefered", R"({"body":{"code":1,"data":{"user_name":"u","sub_guid":"s","passport_id":"p"}}})"));
    msg = JQUserHandle::isGameBind8062NO(body());
    EXPECT_EQ(msg->code, "1");
    EXPECT_FALSE(msg->isBind8062NO);
    EXPECT_TRUE(content().empty());

    // Code 501 keeps its code and gets the kit's text for it.
    startFake(route("IsRefered", R"({"body":{"code":501}})"));
    msg = JQUserHandle::isGameBind8062NO(body());
    EXPECT_EQ(msg->code, "501");
    EXPECT_EQ(msg->msg, "获取用户列表失败");
    startFake(route("IsRefered", R"({"bad":"garbage"})"));
    // Here a reply that is not JSON gets a different text from a closed connection or an error
    // status, which both give the network error.
    EXPECT_EQ(JQUserHandle::isGameBind8062NO(body())->msg, "服务器错误");
    startFake(route("IsRefered", R"({"bad":"close"})"));
    EXPECT_EQ(JQUserHandle::isGameBind8062NO(body())->msg, "网络异常");
    startFake(route("IsRefered", R"({"status":500,"body":{"code":29}})"));
    EXPECT_EQ(JQUserHandle::isGameBind8062NO(body())->msg, "网络异常");
}

// The background login's synchronous replies: an error status, a reply that is no JSON and one
// nested 200,000 levels deep are all the network error.
TEST_F(ChannelAccountTest, UnreadableSynchronousRepliesAreTheNetworkError)
{
    const std::string specs[] = {R"({"status":500,"body":{"code":1}})", R"({"bad":"garbage"})", deepReplyRoute()};
    // The loop binds by reference, so &spec == specs in the check below singles out the first
    // spec, the error status.
    for (const std::string& spec : specs) {
        SCOPED_TRACE(spec.substr(0, 40));
        startFake(route("GetSubUserList", spec));
        testing::internal::CaptureStderr();
        // requestSubList is synchronous and is given an empty SDK data map.
        const JQUserMsg::Ref msg = JQUserHandle::requestSubList(JQUserHandle::makeSDKData({}));
        const std::string log = testing::internal::GetCapturedStderr();
        // An error status is no reply; the other two are replies refused, each in one line.
        EXPECT_EQ(testsupport::countOf(log, "channel kit: reply to GetSubUserList refused: "), &spec == specs ? 0u : 1u)
            << log;
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->code, "0");
        EXPECT_EQ(msg->msg, "网络异常");
    }
}

TEST_F(ChannelAccountTest, LogoutTypesThinOrEmptyTheLoginState)
{
    // Type "3" drops only the sub-account keys, type "1" also drops the name, passport id and
    // userlog_name, and type "0" empties the whole state; token_key goes in every case.
    struct Case
    {
        const char* type;
        bool keepsPassport;
        bool empties;
    } cases[] = {{"3", true, false}, {"1", false, false}, {"0", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        startFake();
        for (const char* key : {"user_name", "passport_id", "userlog_name", "guid", "sub_guid", "token_key", "option"})
            content().set(key, std::string("v-") + key);
        delegateCalls.clear();
        int called = 0;
        auto owner = std::make_shared<int>(0);
        JQUserHandle::requestUserLogOut(JQTarget(owner, [&](const JQUserMsg::Ref&) { ++called; }), c.type);
        // Waits until sub_guid is gone, which every type removes.
        ASSERT_TRUE(settle([&] { return !content().has("sub_guid"); }));
        EXPECT_EQ(content().has("user_name"), c.keepsPassport);
        EXPECT_EQ(content().has("passport_id"), c.keepsPassport);
        EXPECT_EQ(content().has("userlog_name"), c.keepsPassport);
        EXPECT_EQ(content().empty(), c.empties);
        EXPECT_FALSE(content().has("token_key"));
        // With type "0" the caller's callback is not called; the delegate hears "logout:" plus the
        // old sub_guid instead.
        EXPECT_EQ(called, c.empties ? 0 : 1);
        EXPECT_EQ(delegateCalls,
                  c.empties ? std::vector<std::string>{"logout:v-sub_guid"} : std::vector<std::string>{});
        const auto request = sent("logout");
        ASSERT_EQ(request.size(), 1u);
        // The request carries the sub-account guid, while the logout event reports the passport's
        // guid.
        EXPECT_EQ(request[0].fields.at("user_guid"), "v-sub_guid");
        EXPECT_EQ(events("logout").at(0).fields.at("uid"), "v-guid");
    }
}

TEST_F(ChannelAccountTest, QuickPlayStoresTheGuestAndReportsTheLogin)
{
    startFake(
        route("fastlogin", R"({"body":{"code":1,"data":{"guid":"g9","token_key":"k9","force_registe_warn":35}}})"));
    JQUserHandle::requestQuickLog(recorder());
    const JQUserMsg::Ref msg = reply();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->code, "1");
    // The number 35 in force_registe_warn is read as the text "35".
    EXPECT_EQ(msg->forceRegisteWarn, "35");
    EXPECT_EQ(contentText("quicklog"), "1");
    EXPECT_TRUE(JQUserHandle::isQuickLogin());
    EXPECT_EQ(contentText("token_key"), "k9");
    EXPECT_EQ(contentText("sub_guid"), "g9");
    EXPECT_EQ(events("login").at(0).fields.at("uid"), "g9");
}

TEST_F(ChannelAccountTest, RequestsThatSendNothing)
{
    startFake();
    // Bind of type 4, the list already fetched once, and an over-long body: none of these may
    // reach a user/ route.
    JQUserHandle::requestBind(recorder(), "13800000000", "1234", 4);
    // The device list with no remembered account and the list already fetched once.
    JQKitFiles::writeText(libraryFile("/jq_userlist_sign"), "JQ_userlist_Regist", true);
    JQUserHandle::requestUserListWithTarget();
    // A body too long to encrypt is not sent; the caller hears of a network failure.
    JQUserHandle::requestCheckUserName(recorder(), std::string(2000, 'x'));
    const JQUserMsg::Ref msg = reply();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->code, "0");
    EXPECT_EQ(msg->msg, "网络异常");
    // Drains so a late reply from the bind would show up in the count below.
    driver.drainMain();
    EXPECT_EQ(replies.size(), 1u) << "the bind of type 4 answered";
    // rfind(prefix, 0) is a starts-with test; routes outside user/, such as the log services, may
    // still be recorded.
    for (const auto& record : fake->records())
        EXPECT_NE(record.route.rfind("user/", 0), 0u) << record.route;
}

TEST_F(ChannelAccountTest, NewPasswordsAreEscapedLikeTheOthers)
{
    startFake();
    content().set("user_name", "player");
    // "k9&z=1+%" has &, =, + and % escaped, giving "k9%26z%3D1%2B%25"; the old password "old&"
    // becomes "old%26".
    JQUserHandle::requestResetPwd(recorder(), "13800000000", "k9&z=1+%");
    JQUserHandle::requestChangePwd(recorder(), "old&", "k9&z=1+%");
    // reply(2) waits until both requests have answered.
    ASSERT_TRUE(reply(2));
    EXPECT_EQ(sent("getbackuserpassword").at(0).fields.at("new_password"), "k9%26z%3D1%2B%25");
    const auto change = sent("ModifyUserPassword").at(0);
    EXPECT_EQ(change.fields.at("new_password"), "k9%26z%3D1%2B%25");
    EXPECT_EQ(change.fields.at("user_password"), "old%26");
}

TEST_F(ChannelAccountTest, DeviceListComesOnceFromTheServerThenFromTheDatabase)
{
    startFake(R"({"accounts":[{"user_name":"ann"},{"user_name":"bob"}]})");
    JQUserHandle::showUserView();
    JQUserHandle::requestUserListWithTarget();
    // Waits until the centre exists and has its list set.
    ASSERT_TRUE(settle([&] { return centre() && centre()->userArray; }));
    EXPECT_EQ(centre()->userArray->size(), 2u);
    EXPECT_TRUE(JQKitFiles::exists(libraryFile("/jq_userlist_sign")));
    EXPECT_EQ(JQHandleDataBase::getUserList().size(), 2u);

    // The second call reads the names from the database: still one request sent and the same two
    // names.
    JQUserHandle::requestUserListWithTarget();
    EXPECT_EQ(sent("GetUserNameListByDevice").size(), 1u);
    EXPECT_EQ(centre()->userArray->size(), 2u);
}

TEST_F(ChannelAccountTest, SmallStateReadersAndMarkers)
{
    // Reads "1" only after the status is set to "1"; any other text, such as "yes", reads "0".
    EXPECT_EQ(JQUserHandle::getbindPhoeText(), "0");
    JQUserHandle::changeTelbindedStatus("1");
    EXPECT_EQ(JQUserHandle::getbindPhoeText(), "1");
    JQUserHandle::changeTelbindedStatus("yes");
    EXPECT_EQ(JQUserHandle::getbindPhoeText(), "0");
    EXPECT_TRUE(JQUserHandle::isShowbtnOption());
    JQUserHandle::setISShowForgetGamePwd(true);
    JQUserHandle::setIsSendSMS(false);
    EXPECT_TRUE(JQUserHandle::isShowForgetGamePwd());
    EXPECT_FALSE(JQUserHandle::isShowSendSMS());

    EXPECT_TRUE(JQUserHandle::checkISShowSubId());
    // changeSubSign flips the answer each time, and saveSubidSign followed by removeSubidSign
    // leaves it showing.
    JQUserHandle::changeSubSign();
    EXPECT_FALSE(JQUserHandle::checkISShowSubId());
    JQUserHandle::changeSubSign();
    EXPECT_TRUE(JQUserHandle::checkISShowSubId());
    JQUserHandle::saveSubidSign();
    JQUserHandle::removeSubidSign();
    EXPECT_TRUE(JQUserHandle::checkISShowSubId());
}

TEST(ReplyReader, FieldsOfTheWrongTypeReadAsAbsent)
{
    // integer accepts a number or digits padded with spaces (" 12" then a space reads 12), and
    // rejects a fraction, a boolean, an object, an array, other text, a value too big for the
    // integer type and a missing key. text turns the number 1 into "1" but rejects a boolean.
    const auto document = JQReplyReader::parse(
        R"({"n":1,"t":" 12 ","f":1.5,"b":true,"o":{},"a":[],"s":"x","big":"99999999999999999999"})", "test", "reply");
    ASSERT_TRUE(document);
    EXPECT_EQ(JQReplyReader::integer(document.get(), "n"), 1);
    EXPECT_EQ(JQReplyReader::integer(document.get(), "t"), 12);
    for (const char* key : {"f", "b", "o", "a", "s", "big", "missing"})
        EXPECT_FALSE(JQReplyReader::integer(document.get(), key)) << key;
    EXPECT_EQ(JQReplyReader::text(document.get(), "n"), std::optional<std::string>("1"));
    EXPECT_FALSE(JQReplyReader::text(document.get(), "b"));
    EXPECT_FALSE(JQReplyReader::object(document.get(), "a"));
    testing::internal::CaptureStderr();
    // parse accepts only an object: "[1]" is refused as no JSON object and "{" with the parser's
    // message at offset 1.
    EXPECT_FALSE(JQReplyReader::parse("[1]", "test", "reply"));
    EXPECT_FALSE(JQReplyReader::parse("{", "test", "reply"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("test: reply refused: not a JSON object"), std::string::npos) << log;
    EXPECT_NE(log.find("test: reply refused: Missing a name for object member. at offset 1"), std::string::npos) << log;
}

} // namespace
