// Start tracking with its retries and first-install flag, the attribution calls, and push
// registration, its report and arriving notifications.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/ios/CCUserDefault.h"
#include "host/RemoteNotifications.h"
#include "tests/publisher/PublisherTestSupport.h"
#include "tests/support/HttpTestServer.h"

using publishertest::PublisherTest;

namespace {

// Reads the stored first-install flag from the shared user defaults, falling back to false when
// the key is absent, so a test can see whether an accepted start report was recorded.
bool firstInstallFlag()
{
    return engine::CCUserDefault::sharedUserDefault()->getBoolForKey(DUVedoroza::kFirstInstallKey, false);
}

TEST_F(PublisherTest, AnAcceptedStartReportMarksTheFirstInstall)
{
    // The fake answers the start route with retcode 0, which the kit takes as an accepted report
    // and which is what sets the first-install flag.
    startFake(R"({"routes": {"/lp/start.php": {"body": {"retcode": 0}}}})");
    kit().init("cn", "P", "U", "", "", false);
    auto starts = sent("/lp/start.php");
    ASSERT_TRUE(settle([] { return ZRRequest::inFlight() == 0; }));
    ASSERT_EQ(starts.size(), 1u);
    // The first start of a fresh installation reports first_start as "1", along with the product
    // id, the "ios" platform and a non-empty time.
    EXPECT_EQ(starts[0].fields.at("first_start"), "1");
    EXPECT_EQ(starts[0].fields.at("product_id"), "P");
    EXPECT_EQ(starts[0].fields.at("os"), "ios");
    EXPECT_FALSE(starts[0].fields.at("time").empty());
    EXPECT_TRUE(firstInstallFlag());
    engine::CCUserDefault::purgeSharedUserDefault(); // as at the next start of the client
    // The second init finds the flag that the first accepted report stored, so its start report,
    // the second record on the route, carries first_start "0".
    kit().init("cn", "P", "U", "", "", false);
    starts = sent("/lp/start.php", 2);
    EXPECT_EQ(starts.at(1).fields.at("first_start"), "0");
}

TEST_F(PublisherTest, ALostStartReportIsSentFourTimesAndLeavesTheFlag)
{
    // The "close" fault drops every connection on the start route, so no start report is ever
    // accepted.
    startFake(R"({"routes": {"/lp/start.php": {"bad": "close"}}})");
    kit().init("cn", "P", "U", "", "", false);
    ASSERT_TRUE(settle([] { return ZRRequest::inFlight() == 0; }));
    // Four records means the first send plus its retries. Because none was accepted, the flag
    // stays unset and sendStatDic is left empty.
    EXPECT_EQ(fake->recordsOf("/lp/start.php").size(), 4u);
    EXPECT_FALSE(firstInstallFlag());
    EXPECT_TRUE(kit().sendStatDic.empty());
}

TEST_F(PublisherTest, LocationsWithoutTrackingSendNoReport)
{
    startFake();
    // The "th" location has no tracking, so lpTrack starts no request at all and the port 9
    // address is never contacted.
    kit().init("th", "P", "U", "", "", false);
    kit().lpTrack("login", "http://127.0.0.1:9/regist.php");
    EXPECT_EQ(ZRRequest::inFlight(), 0);
}

TEST_F(PublisherTest, AttributionCallsEachWebAddressOfTheReply)
{
    testsupport::HttpTestServer target;
    for (const char* path : {"/one", "/a", "/b"})
        target.serve(path, testsupport::HttpReply());
    const std::string one = target.url("/one"), a = target.url("/a"), b = target.url("/b");
    // There are three reply shapes: a single object with a url; an array of objects, one with data
    // and a reportHeader and one with a file: address; and a bare empty JSON string.
    const std::string replies[] = {
        R"({"url":")" + one + R"("})",
        R"([{"url":")" + a +
            R"(","data":{"k":1},"reportHeader":"{\"Accept\":\"text/y\"}"},)"
            R"({"url":"file:///etc/passwd"},{"url":")" +
            b + R"("}])",
        R"("")",
    };
    for (const std::string& reply : replies) {
        // Each round restarts the fake with the next reply as the body of the attribution route
        // and points mobileAdUrl at that fake.
        startFake("{\"routes\": {\"advert/User.getAdReport\": {\"body\": " + reply + "}}}");
        kit().mobileAdUrl = fake->baseURL() + "/";
        kit().initAd("app", "ref");
        ASSERT_TRUE(settle([] { return ZRRequest::inFlight() == 0; }));
        const auto report = sent("advert/User.getAdReport");
        ASSERT_EQ(report.size(), 1u);
        // Every attribution report carries the device UDID as openudid and the referrer passed to
        // initAd.
        EXPECT_EQ(report[0].fields.at("openudid"), kit().getDeviceUDID());
        EXPECT_EQ(report[0].fields.at("referrer"), "ref");
    }
    std::vector<std::string> called = target.requestedPaths(); // sent side by side: any order
    std::sort(called.begin(), called.end());
    // The file: entry and the empty-string reply add no request to the target, so exactly the
    // three web paths appear, each called once.
    EXPECT_EQ(called, (std::vector<std::string>{"/a", "/b", "/one"}));
}

TEST_F(PublisherTest, PushRegistersTheEnabledTypesAndReportsTheDevice)
{
    // With badge and sound disabled the registered type value is 4. Enabling the badge again and
    // re-registering raises it to 5.
    kit().disablePushNotifyBandge(true);
    kit().disablePushNotifySound(true);
    kit().registPushNotifyType();
    EXPECT_EQ(host::RemoteNotifications::registeredTypes(), 4);
    kit().disablePushNotifyBandge(false);
    kit().registPushNotifyType();
    EXPECT_EQ(host::RemoteNotifications::registeredTypes(), 5);

    startFake();
    kit().init("cn", "P", "U", "", "", false);
    kit().disablePushNotifyBandge(true);
    // The user entity has uid 7 and a name with a space, so the registration address must carry
    // the name percent-encoded as n%207.
    kit().zrEntity = ZREntity::entityWithDictionary(
        ZRUtils::parseJSON(R"({"data":{"uid":"7","uname":"n 7","ZR_SSO":"s"}})", "test reply").get());
    // Until a device token is set there is no registration address.
    EXPECT_FALSE(kit().pushRegistrationURL()) << "no token yet";
    // Three raw token bytes become the lower-case hex text 01abff, both in the address and in the
    // report.
    kit().setPushNotifyDeviceToken(std::string("\x01\xab\xff", 3));
    const std::string url = kit().pushRegistrationURL().value_or("");
    EXPECT_NE(url.find("?task=register&appname="), std::string::npos) << url;
    EXPECT_NE(url.find("&devicetoken=01abff&"), std::string::npos);
    // The badge was disabled again after init and sound stays disabled from above, so only alert
    // reads enabled.
    EXPECT_NE(url.find("pushbadge=disabled&pushalert=enabled&pushsound=disabled"), std::string::npos);
    EXPECT_NE(url.find("&uid=7&uname=n%207&"), std::string::npos);
    EXPECT_NE(url.find("&development=production"), std::string::npos);

    // Registering posts one report to /push/regist.php carrying the same hex token.
    kit().zrRegisterRemoteNotification();
    const auto reports = sent("/push/regist.php");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].fields.at("devicetoken"), "01abff");
}

TEST_F(PublisherTest, ArrivingNotificationsVibrateAndSetTheBadge)
{
    // Builds a notification whose aps dictionary carries badge 3.
    host::PlatformValue aps = host::PlatformValue::dictionary();
    aps.setValueForKey("badge", host::PlatformValue::integer(3));
    host::PlatformValue notification = host::PlatformValue::dictionary();
    notification.setValueForKey("aps", aps);
    kit().processPushNotification(notification);
    EXPECT_EQ(host::RemoteNotifications::applicationIconBadgeNumber(), 3);
    EXPECT_EQ(host::RemoteNotifications::vibrations(), 1);
    // A notification without aps sets the badge to 0 yet still vibrates, so the vibration count
    // reaches 2.
    kit().processPushNotification(host::PlatformValue::dictionary());
    EXPECT_EQ(host::RemoteNotifications::applicationIconBadgeNumber(), 0);
    EXPECT_EQ(host::RemoteNotifications::vibrations(), 2);
    kit().processPushNotification(notification);
    // resetPushNotify clears the badge of 3 that the previous notification set back to 0.
    kit().resetPushNotify();
    EXPECT_EQ(host::RemoteNotifications::applicationIconBadgeNumber(), 0);
}

} // namespace
