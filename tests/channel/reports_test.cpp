// Usage and run-time reports as the fake receives them, the start sequence around the
// application's life cycle, and the installer clean-up.
#include "tests/channel/ChannelTestSupport.h"

#include "host/Clock.h"
#include "host/Device.h"
#include "host/DeviceFacts.h"
#include "host/NotificationCenter.h"
#include "host/RunLoop.h"
#include "kits/channel/JQCountTXZlog.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQStatisticalReport.h"
#include "tests/support/KitFakeServer.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::KitFakeRecord;
using testsupport::KitFakeServer;

// Each test talks to its own fake, with the clock held at 1700000000 seconds.
class ReportsTest : public channeltest::KitTest
{
  protected:
    void SetUp() override
    {
        KitTest::SetUp();
        channeltest::useFake(m_fake, root());
        // The manual clock takes microseconds: 1700000000 s × 1,000,000.
        host::Clock::useManual(1700000000LL * 1000000);
    }
    void TearDown() override
    {
        // Puts back the phone device, because one test selects the tablet.
        host::Device::select("iphone");
        KitTest::TearDown();
    }

    // The reports received, waiting until there are `count`.
    std::vector<KitFakeRecord> reports(size_t count)
    {
        // Waits until at least count reports have arrived, then returns all of them, which may be
        // more than count.
        EXPECT_TRUE(channeltest::waitFor([&] { return m_fake.recordsOf("report").size() >= count; }));
        return m_fake.recordsOf("report");
    }
    // Names each record by its report field; a record the fake could not decrypt has no fields and
    // shows as "<undecrypted>".
    static std::vector<std::string> kinds(const std::vector<KitFakeRecord>& records)
    {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(r.fields.count("report") ? r.fields.at("report") : "<undecrypted>");
        return out;
    }

    KitFakeServer m_fake;
};

TEST_F(ReportsTest, StartSequenceAroundBackgroundAndForeground)
{
    // What the kit does when it starts: start report, run-time report, life-cycle observers,
    // start event.
    JQCountTXZlog::countTXZLog();
    // No run-time record has been saved yet, so this sends nothing.
    JQCountTXZlog::reportTimespanOfRunning();
    // The foreground observer sends the last run's span, and the background observer records when
    // the app left.
    const int toForeground = host::NotificationCenter::addObserver(host::kWillEnterForegroundNotification,
                                                                   [] { JQCountTXZlog::reportTimespanOfRunning(); });
    const int toBackground = host::NotificationCenter::addObserver(host::kDidEnterBackgroundNotification,
                                                                   [] { JQCountTXZlog::recordBackTime(); });
    // The start event also carries report=start, so it and countTXZLog's report both read as
    // "start".
    JQStatisticalReport::initReport("0");
    auto received = reports(2);
    EXPECT_EQ(kinds(received), (std::vector<std::string>{"start", "start"})) << "no run-time report on a first start";

    host::RunLoop loop;
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    // After 100 s the window is minimised, and the background observer records 1700000100 as the
    // end of the run.
    host::Clock::advanceSeconds(100);
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    loop.dispatchEvent(e);
    // Restoring 50 s later sends timeStat for the run from 1700000000 to 1700000100; the 50 s in
    // the background are not counted.
    host::Clock::advanceSeconds(50);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    loop.dispatchEvent(e);
    host::NotificationCenter::removeObserver(toForeground);
    host::NotificationCenter::removeObserver(toBackground);

    received = reports(3);
    ASSERT_EQ(received.size(), 3u);
    // The start and run-time reports are texts in a fixed order; events are sorted pairs.
    const KitFakeRecord* start = nullptr;
    const KitFakeRecord* event = nullptr;
    const KitFakeRecord* span = nullptr;
    for (const auto& r : received) {
        // Start and run-time reports are texts beginning with "programme=". The event's sorted
        // pairs begin otherwise (appid=, as the tablet test shows).
        if (r.plain.compare(0, 10, "programme=") != 0)
            event = &r;
        else if (r.fields.count("report") && r.fields.at("report") == "timeStat")
            span = &r;
        else
            start = &r;
    }
    ASSERT_TRUE(span);
    ASSERT_TRUE(start && event);
    EXPECT_TRUE(start->decrypted);
    // The prefix is 24 characters long, which is exactly what compare checks.
    EXPECT_EQ(start->plain.compare(0, 24, "programme=8062sdk&appid="), 0) << start->plain;
    const std::string tail = "&report=start&result=0";
    EXPECT_EQ(start->plain.substr(start->plain.size() - tail.size()), tail) << start->plain;
    EXPECT_EQ(start->fields.at("clientVer"), "1.7.3");
    EXPECT_EQ(start->fields.at("screenR"), "640*1136");
    EXPECT_EQ(start->fields.at("telcom"), ",wifi");
    EXPECT_EQ(start->fields.at("jailbreak"), "n");

    EXPECT_EQ(event->fields.count("uid"), 0u) << "the start event has no uid";
    EXPECT_EQ(event->fields.at("clientVer"), "1.2.0");
    EXPECT_EQ(event->fields.at("programme"), "8062sdk");

    // beginTime is the start and endTime is the moment the app went to the background, 100 s
    // later.
    const std::string spanTail = "&report=timeStat&result=0&beginTime=1700000000&endTime=1700000100";
    EXPECT_EQ(span->plain.substr(span->plain.size() - spanTail.size()), spanTail);
}

TEST_F(ReportsTest, PhoneOnlyOnATabletSaysIphoneToStartAndIpadToEvents)
{
    ASSERT_TRUE(host::Device::select("ipad"));
    // On a tablet with phone-only support, the start report claims iphone, while events below
    // still report the real ipad.
    JQDeviceHandle::setOnlySupportIPhone(true);
    JQCountTXZlog::countTXZLog();
    auto received = reports(1);
    EXPECT_EQ(received[0].fields.at("devicetype"), "iphone");
    // The login event carries the game's uid g7.
    JQStatisticalReport::userloginReport("0", "g7");
    received = reports(2);
    EXPECT_EQ(received[1].fields.at("devicetype"), "ipad");
    EXPECT_EQ(received[1].fields.at("uid"), "g7");
    EXPECT_EQ(received[1].fields.at("report"), "login");
    // The event text is the sorted pairs.
    EXPECT_EQ(received[1].plain.compare(0, 6, "appid="), 0) << received[1].plain;
    EXPECT_NE(received[1].plain.find("&udid="), std::string::npos);
    // uid sorts last among the keys, so the text ends with it.
    EXPECT_EQ(received[1].plain.substr(received[1].plain.size() - 7), "&uid=g7");
}

TEST_F(ReportsTest, RunTimeRecordWithOnlyAStartReportsEndZero)
{
    // A saved run with a begin time but no end.
    channeltest::writeFile(documents() + "TimeStatistics.txt", "1699999999");
    JQCountTXZlog::reportTimespanOfRunning();
    const auto received = reports(1);
    EXPECT_EQ(received[0].fields.at("beginTime"), "1699999999");
    // The missing end is reported as 0, not as the current time.
    EXPECT_EQ(received[0].fields.at("endTime"), "0");
}

class InstallerCleanUpTest : public channeltest::KitTest
{
  protected:
    // deleteIPA acts only when this folder holds ipaPath.txt. The version file is written below
    // Documents after a clean-up that succeeds.
    static constexpr const char* kMarker = "a5a5f389-ce97-11e3-b00c-001ec9b9622b";
    static constexpr const char* kVersionFile = "C2C6A5AD-C28A-C486-41E3-DA8EDE112958/ver.txt";

    // Creates Documents/Inbox/game.ipa and the marker folder, whose ipaPath.txt names target, a
    // path relative to Documents.
    void makeInstallerFiles(const std::string& target)
    {
        mkdir((documents() + "Inbox").c_str(), 0700);
        channeltest::writeFile(documents() + "Inbox/game.ipa", "package");
        mkdir((documents() + kMarker).c_str(), 0700);
        channeltest::writeFile(documents() + kMarker + "/ipaPath.txt", target);
    }
    // Paths are relative to Documents; access with F_OK follows links.
    bool exists(const std::string& relative) { return access((documents() + relative).c_str(), F_OK) == 0; }
};

TEST_F(InstallerCleanUpTest, RemovesThePackageFolderAndMarkerAndWritesTheVersion)
{
    makeInstallerFiles("Inbox/game.ipa");
    // With a target inside Inbox, both Inbox and the marker folder are removed, and the kit's
    // client version 1.2.0 is written.
    JQCountTXZlog::deleteIPA();
    EXPECT_FALSE(exists("Inbox"));
    EXPECT_FALSE(exists(kMarker));
    EXPECT_EQ(channeltest::fileText(documents() + kVersionFile), "1.2.0");
}

TEST_F(InstallerCleanUpTest, RefusesPathsLeavingDocumentsOrThroughLinks)
{
    const std::string outside = root() + "/outside";
    mkdir(outside.c_str(), 0700);
    channeltest::writeFile(outside + "/x", "keep");
    // Each target climbs out of Documents, is absolute, passes through the link, names a missing
    // file or is empty. Every one leaves all files in place and writes no version.
    const std::string cases[] = {
        "../outside/x", "Inbox/../../outside/x", outside + "/x", "/tmp/x", "link/x", "Inbox/missing.ipa", ""};
    for (const std::string& target : cases) {
        makeInstallerFiles(target);
        // The link exists after the first round; later calls fail and leave it as it is.
        symlink(outside.c_str(), (documents() + "link").c_str());
        JQCountTXZlog::deleteIPA();
        EXPECT_TRUE(exists("Inbox/game.ipa")) << target;
        EXPECT_TRUE(exists(kMarker)) << target;
        EXPECT_FALSE(exists(kVersionFile)) << target;
        EXPECT_EQ(channeltest::fileText(outside + "/x"), "keep") << target;
    }
    // A linked "Inbox" pointing outside is not followed.
    unlink((documents() + "Inbox/game.ipa").c_str());
    // Inbox is replaced by a link to the outside folder, so Inbox/x would resolve to outside/x.
    rmdir((documents() + "Inbox").c_str());
    symlink(outside.c_str(), (documents() + "Inbox").c_str());
    channeltest::writeFile(documents() + kMarker + "/ipaPath.txt", "Inbox/x");
    JQCountTXZlog::deleteIPA();
    EXPECT_EQ(channeltest::fileText(outside + "/x"), "keep");
    EXPECT_TRUE(exists(kMarker));

    // Without the marker nothing happens.
    const std::string marker = documents() + kMarker;
    // The marker folder stays but names no target, and deleteIPA leaves it there.
    unlink((marker + "/ipaPath.txt").c_str());
    JQCountTXZlog::deleteIPA();
    EXPECT_TRUE(exists(kMarker));
}

} // namespace
