// Publisher kit test set-up (see PublisherTestSupport.h).
#include "tests/publisher/PublisherTestSupport.h"

#include "engine/platform/ios/CCUserDefault.h"
#include "host/BackgroundQueue.h"
#include "host/MainQueue.h"
#include "host/RemoteNotifications.h"
#include "kits/publisher/ZRHudView.h"
#include "kits/publisher/ZRKitSettings.h"

#include <chrono>
#include <thread>

namespace publishertest {

// Base fixture for the publisher kit tests. SetUp clears stored user defaults, reloads the kit
// settings, points every listed host at an unreachable address, and resets DUVedoroza's shared
// instance and the remote notifications. TearDown waits until no request is in flight, then clears
// the same state and drops the fake server. startFake starts a fake server for a scenario and
// sends most hosts to it. settle pumps the background and main queues until a condition holds or
// 20 s pass, and sent, toastText and toastMs read results back. RecordingDelegate turns each
// delegate callback into a line in calls.
void PublisherTest::SetUp()
{
    KitTest::SetUp();
    engine::CCUserDefault::purgeSharedUserDefault();
    ZRKitSettings::reload();
    // Nothing may leave the machine: every host is the fake's once it runs, unreachable before.
    for (const char* key : {ZRKitSettings::kWebLoginHost, ZRKitSettings::kAccountHost, ZRKitSettings::kCenterHost,
                            ZRKitSettings::kAdvertReportHost, ZRKitSettings::kTrackingHost, ZRKitSettings::kPushHost,
                            ZRKitSettings::kCommunityHost, ZRKitSettings::kVersionHost,
                            ZRKitSettings::kAdvertServiceHost})
        ZRKitSettings::set(key, "http://127.0.0.1:9/");
    DUVedoroza::resetSharedInstance();
    host::RemoteNotifications::reset();
}

void PublisherTest::TearDown()
{
    // Requests still out would answer into the next test.
    EXPECT_TRUE(settle([] { return ZRRequest::inFlight() == 0; }));
    // Hides any toast still showing from this test.
    ZRHudView::iZRToastHide();
    DUVedoroza::resetSharedInstance();
    // The fake server is destroyed only after requests in flight have finished.
    fake.reset();
    ZRKitSettings::reload();
    engine::CCUserDefault::purgeSharedUserDefault();
    host::RemoteNotifications::reset();
    KitTest::TearDown();
}

testsupport::KitFakeServer& PublisherTest::startFake(const std::string& scenario)
{
    // Assigning to fake destroys any server this test started earlier.
    fake = std::make_unique<testsupport::KitFakeServer>(scenario);
    channeltest::useFake(*fake, root());
    // The version and advert service hosts are left out of this loop, so they keep SetUp's
    // unreachable address.
    for (const char* key : {ZRKitSettings::kWebLoginHost, ZRKitSettings::kAccountHost, ZRKitSettings::kCenterHost,
                            ZRKitSettings::kAdvertReportHost, ZRKitSettings::kTrackingHost, ZRKitSettings::kPushHost,
                            ZRKitSettings::kCommunityHost})
        ZRKitSettings::set(key, fake->baseURL() + "/");
    // The tracking and push hosts get their own paths on the fake, overriding what the loop just
    // set.
    ZRKitSettings::set(ZRKitSettings::kTrackingHost, fake->baseURL() + "/lp");
    ZRKitSettings::set(ZRKitSettings::kPushHost, fake->baseURL() + "/push/");
    return *fake;
}

bool PublisherTest::settle(const std::function<bool()>& done)
{
    // Each round runs pending background work and then drains the main queue, so results posted
    // back to the main queue are handled in the same round. The condition is checked after both.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The do-while checks the condition at least once, even if the deadline has already passed.
    do {
        host::BackgroundQueue::runPending();
        host::MainQueue::drain();
        if (done())
            return true;
        // A 2 ms pause between rounds keeps the loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::vector<testsupport::KitFakeRecord> PublisherTest::sent(const std::string& route, size_t count)
{
    // settle's result is ignored: on a timeout the shorter list is returned, and the caller's size
    // check shows the shortfall.
    settle([&] { return fake->recordsOf(route).size() >= count; });
    return fake->recordsOf(route);
}

std::string PublisherTest::toastText()
{
    const host::ui::Toast* toast = ZRHudView::currentToast();
    // With no toast showing, this returns an empty string; toastMs likewise returns 0.
    return toast ? toast->text() : std::string();
}

int PublisherTest::toastMs()
{
    const host::ui::Toast* toast = ZRHudView::currentToast();
    return toast ? toast->durationMs() : 0;
}

RecordingDelegate::RecordingDelegate()
{
    // record makes a callback that appends the name, code and message; the entity argument is
    // ignored.
    auto record = [this](const char* name) {
        return [this, name](int32_t code, const std::string& msg, const ZREntity::Ref&) {
            calls.push_back(std::string(name) + " " + std::to_string(code) + " " + msg);
        };
    };
    delegate->loginCallBack = record("login");
    delegate->registCallBack = record("regist");
    delegate->autoRegistCallBack = record("autoRegist");
    delegate->bindCallBack = record("bind");
    delegate->thirdPartyLoginCallBack = record("thirdPartyLogin");
    // The server list and init server callbacks have other signatures, so they get their own
    // lambdas. The optional server list is not recorded.
    delegate->getServerListCallBack = [this](int32_t code, const std::string& msg,
                                             const std::optional<std::string>&) {
        calls.push_back("serverList " + std::to_string(code) + " " + msg);
    };
    delegate->initServerCallBack = [this](int32_t code, const std::string& msg) {
        calls.push_back("initServer " + std::to_string(code) + " " + msg);
    };
}

} // namespace publishertest
