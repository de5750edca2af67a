// The kits' fake services answer from their scenario: accounts that register and log in, SMS
// codes, messages, banners, images, pages, and scripted routes with bad replies.
#include "tests/channel/ChannelTestSupport.h"

#include "kits/channel/DESUtils.h"
#include "kits/channel/JQRequestHandler.h"
#include "kits/channel/JQUserHandle.h"
#include "tests/support/KitFakeServer.h"

#include <stdexcept>

namespace {

using testsupport::KitFakeServer;

// call posts an encrypted body made from the given fields to the action's URL and returns the
// reply text.
class KitFakeTest : public channeltest::KitTest
{
  protected:
    // The reply to an account action, or "<none>".
    static std::string call(const std::string& action, const std::map<std::string, std::string>& fields)
    {
        return JQRequestHandler::requestWithUrl(JQUserHandle::actionURL(action), JQUserHandle::makeSDKData(fields))
            .value_or("<none>");
    }
    static bool has(const std::string& reply, const std::string& part) { return reply.find(part) != std::string::npos; }
};

TEST_F(KitFakeTest, AccountsRegisterLogInAndUseSmsCodes)
{
    KitFakeServer fake(R"({"accounts":[{"user_name":"old","password":"pw","token":"t0","phone":"138"}],
                           "smsCodes":{"138":"4321"}})");
    channeltest::useFake(fake, root());
    // The password is escaped the way the kit sends it, and later logins must send the same
    // escaped text to match.
    const std::string escaped = DESUtils::encodeToPercentEscapeStringUser("new pw&");
    EXPECT_TRUE(has(call("register", {{"user_name", "abc"}, {"user_password", escaped}}), "\"code\":1"));
    // Registering the same name a second time is answered with code 7.
    EXPECT_TRUE(has(call("register", {{"user_name", "abc"}, {"user_password", escaped}}), "\"code\":7"));
    EXPECT_TRUE(has(call("login", {{"user_name", "abc"}, {"user_password", escaped}}), "\"code\":1"));
    // A wrong password is answered with code 2.
    EXPECT_TRUE(has(call("login", {{"user_name", "abc"}, {"user_password", "wrong"}}), "\"code\":2"));
    // A token login returns the account's stored phone number.
    EXPECT_TRUE(has(call("login", {{"user_name", "old"}, {"token", "t0"}}), "\"user_tel\":\"138\""));
    EXPECT_TRUE(has(call("verifyphoneverifycode", {{"phone_num", "138"}, {"verify_code", "4321"}}), "\"code\":1"));
    EXPECT_TRUE(has(call("verifyphoneverifycode", {{"phone_num", "138"}, {"verify_code", "0000"}}), "\"code\":0"));
    EXPECT_TRUE(has(call("getbackusername", {{"phone_num", "138"}}), "\"user_name\":\"old\""));
    // A fast login creates a guest account named guest1.
    EXPECT_TRUE(has(call("fastlogin", {}), "\"user_name\":\"guest1\""));
    // The device's name list keeps creation order: the seeded account, then the registered one,
    // then the guest.
    EXPECT_TRUE(has(call("GetUserNameListByDevice", {}), "[\"old\",\"abc\",\"guest1\"]"));
    EXPECT_TRUE(has(call("CheckVistorExist", {}), "\"exist\":\"1\""));
    // All three login calls are recorded, the refused one included.
    EXPECT_EQ(fake.recordsOf("user/login").size(), 3u);
}

TEST_F(KitFakeTest, MessagesBannersImagesPagesAndScriptedRoutes)
{
    KitFakeServer fake(R"({"messages":[{"msg_id":"9","msg_name":"Hi"}],
                           "update":{"result":{"code":0},"svrver":"2.0","flag":1},
                           "banners":[{"id":"b1","vertical_pic":"/images/b1.png"}],
                           "images":{"/images/b1.png":"iVBORw=="},
                           "pages":{"/pages/help":"<p>help</p>"},
                           "routes":{"user/logout":{"status":500,"body":"down"},
                                     "/garbage":{"bad":"garbage"},
                                     "/closed":{"bad":"close"},
                                     "/cut":{"bad":"truncated","body":"0123456789"}}})");
    const std::string base = fake.baseURL();
    // Relative banner pictures come back prefixed with the base URL, and an image's Base64 is
    // served as raw bytes. An error status, a closed connection or a cut body give no reply. A
    // garbage body is passed through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {base + "/sysmsg/sdkway", "{\"flag\":\"y\",\"data\":[{\"msg_id\":\"9\",\"msg_name\":\"Hi\"}]}"},
        {base + "/zavaz", "{\"result\":{\"code\":0},\"svrver\":\"2.0\",\"flag\":1}"},
        {base + "/index.php?pid=1&act=client.start",
         "{\"retcode\":0,\"data\":[{\"id\":\"b1\",\"vertical_pic\":\"" + base + "/images/b1.png\"}]}"},
        {base + "/images/b1.png", std::string("\x89PNG", 4)},
        {base + "/pages/help", "<p>help</p>"},
        {base + "/index.php?r=user/logout", "<none>"}, // the kit takes an error status for no reply
        {base + "/garbage", "<html>not json"},
        {base + "/closed", "<none>"},
        {base + "/cut", "<none>"},
        {base + "/api?method=User.getServersList", "{\"code\":0,\"msg\":\"\",\"data\":{}}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JQRequestHandler::requestWithUrl(c.first, std::string("x")).value_or("<none>"), c.second) << c.first;
    EXPECT_EQ(fake.recordsOf("advert/client.start").size(), 1u);
    // The status out-parameter is filled even when the reply is refused.
    long status = 0;
    JQRequestHandler::requestWithUrl(base + "/index.php?r=user/logout", std::string("x"), &status, nullptr);
    EXPECT_EQ(status, 500);
    // The scenario must parse and must be a JSON object; anything else throws.
    EXPECT_THROW(KitFakeServer("[1,2]"), std::runtime_error);
    EXPECT_THROW(KitFakeServer("{"), std::runtime_error);
}

} // namespace
