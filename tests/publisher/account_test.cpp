// The publisher kit's account operations against the fake: the automatic device account with
// its registration, the name and password check, bind, and the server list without network.
#include <gtest/gtest.h>

#include "host/DeviceFacts.h"
#include "tests/publisher/PublisherTestSupport.h"

using publishertest::PublisherTest;
using publishertest::RecordingDelegate;

namespace {

// Fixture for the account tests. The fake answers every phonelogin with retcode 4, so an automatic
// login cannot find its user and falls through to registration. It answers every phoneregist with
// uid 9, the name built from the device id, and SSO s9.
class PublisherAccount : public PublisherTest
{
  protected:
    void SetUp() override
    {
        PublisherTest::SetUp();
        startFake(R"({"routes": {"advert/user.phonelogin": {"body": {"retcode": 4, "retmsg": "no user"}},
                                 "advert/user.phoneregist": {"body": {"retcode": 0, "retmsg": "ok",
                                     "data": {"uid": "9", "uname": "0123456789ABCDEF@mobile", "ZR_SSO": "s9"}}}}})");
        // Initialising with location cn and the ids P, U and S. U and S come back below as the u
        // and u2 fields of the registration.
        kit().init("cn", "P", "U", "S", "", false);
        // Waits until no request is in flight, so whatever init sent has ended before a test
        // counts records.
        settle([] { return ZRRequest::inFlight() == 0; });
    }
};

// The device id plus the suffix @mobile is the user name. The failed login leads to a registration
// with the same name and password. The delegate hears only the registration's result, once.
TEST_F(PublisherAccount, AnUnknownAutomaticAccountIsRegisteredWithTheSamePair)
{
    RecordingDelegate outer;
    kit().setZRDelegate(outer.delegate);
    kit().autoRegist("0123456789ABCDEF");
    ASSERT_TRUE(settle([&] { return !outer.calls.empty(); }));
    const auto login = sent("advert/user.phonelogin");
    const auto regist = sent("advert/user.phoneregist");
    ASSERT_EQ(login.size(), 1u);
    ASSERT_EQ(regist.size(), 1u);
    EXPECT_EQ(login[0].fields.at("username"), "0123456789ABCDEF@mobile");
    EXPECT_EQ(login[0].fields.at("userpass"), "7860586a3f412c769402cf935b2ca94d");
    // The whole field map is compared, so the registration sends exactly these four fields. Its
    // password equals the digest the login sent.
    EXPECT_EQ(regist[0].fields, (std::map<std::string, std::string>{{"user_name", "0123456789ABCDEF@mobile"},
                                                                     {"password", "7860586a3f412c769402cf935b2ca94d"},
                                                                     {"u", "U"},
                                                                     {"u2", "S"}}));
    EXPECT_EQ(outer.calls, std::vector<std::string>{"autoRegist 0 ok"});
    // The uid 9 from the phoneregist reply is now the kit's current entity.
    EXPECT_EQ(kit().processModel, 0);
    EXPECT_EQ(kit().getZREntity()->uId.value_or(""), "9");
}

TEST_F(PublisherAccount, TheSynchronousAutomaticAccountRegistersToo)
{
    // The synchronous form returns the entity instead of calling a delegate. With the id "short"
    // the login password is ZRUtils::md5("short").
    const ZREntity::Ref entity = kit().autoRegistSync("short");
    EXPECT_EQ(sent("advert/user.phonelogin")[0].fields.at("userpass"), ZRUtils::md5("short"));
    EXPECT_EQ(sent("advert/user.phoneregist").size(), 1u);
    EXPECT_EQ(entity->zrsso.value_or(""), "s9");
}

TEST_F(PublisherAccount, AnEmptyNameSendsNothing)
{
    // The entity held before the call, kept for the comparison below.
    const ZREntity::Ref before = kit().getZREntity();
    // An empty name fails locally: loginSync returns the unchanged entity and sets -111.
    EXPECT_EQ(kit().loginSync(std::string(""), std::string("p")), before);
    EXPECT_EQ(kit().getLastErrorCode(), -111);
    RecordingDelegate outer;
    // A missing password fails the same check. The asynchronous login calls its delegate at once,
    // since calls is read without any settle.
    kit().login(std::string("n"), std::nullopt, outer.delegate);
    EXPECT_EQ(outer.calls.size(), 1u);
    EXPECT_EQ(outer.calls[0].substr(0, 11), "login -111 ");
    // No phonelogin record, so the check runs before any request is built.
    EXPECT_TRUE(fake->recordsOf("advert/user.phonelogin").empty());
}

TEST_F(PublisherAccount, BindSendsTheAutomaticAccountAndTheNewOne)
{
    RecordingDelegate outer;
    kit().setZRDelegate(outer.delegate);
    // Bind sends the automatic account's name and password next to the new pair. The new password
    // goes out as its md5, the old one as the same digest the automatic login uses.
    kit().bind(std::string("new"), std::string("pw"), "0123456789ABCDEF");
    const auto bind = sent("advert/user.phoneconversion");
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].fields, (std::map<std::string, std::string>{{"user_name", "0123456789ABCDEF@mobile"},
                                                                    {"new_user_name", "new"},
                                                                    {"password", "7860586a3f412c769402cf935b2ca94d"},
                                                                    {"new_password", ZRUtils::md5("pw")}}));
    // The bind result reaches the delegate set by setZRDelegate with code 0.
    ASSERT_TRUE(settle([&] { return !outer.calls.empty(); }));
    EXPECT_EQ(outer.calls[0].substr(0, 6), "bind 0");
}

TEST_F(PublisherAccount, ServerListAndServerLogin)
{
    // With an explicit uid, name and SSO, the list request carries uid and zrsso. It ends with
    // code 0 and the text "success" even though the fake has no route set for it.
    kit().getServerListSync("7", "n", "s7");
    EXPECT_EQ(kit().getLastErrorCode(), 0);
    EXPECT_EQ(kit().getLastErrorMsg(), "success");
    const auto list = sent("advert/User.getServersList");
    EXPECT_EQ(list[0].fields.at("uid"), "7");
    EXPECT_EQ(list[0].fields.at("zrsso"), "s7");

    // Marking the device unreachable makes the list fail before any request: it returns false with
    // -112 and "fail".
    host::DeviceFacts::Values offline = host::DeviceFacts::get();
    offline.reachable = false;
    host::DeviceFacts::set(offline);
    EXPECT_FALSE(kit().getServerListSync());
    EXPECT_EQ(kit().getLastErrorCode(), -112);
    EXPECT_EQ(kit().getLastErrorMsg(), "fail");
    RecordingDelegate outer;
    kit().setZRDelegate(outer.delegate);
    // Both asynchronous calls report to the delegate at once and in call order. initServer reports
    // -107 with the last error text.
    kit().getServerList();
    kit().initServer("3");
    EXPECT_EQ(outer.calls, (std::vector<std::string>{"serverList -112 fail", "initServer -107 " +
                                                                                  kit().getLastErrorMsg()}));
    // The server id is stored even though its login failed.
    EXPECT_EQ(kit().serverId, "3");
}

} // namespace
