// Local notifications: scheduling with the id under "_id", cancelling by id and all at
// once, and the host store that keeps them across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "game/PushManager.h"
#include "host/LocalNotifications.h"
#include "tests/support/TestSupport.h"

namespace {

// Points the writable folder at a fresh directory; returns the store's path.
std::string freshWritableFolder()
{
    // Each call makes its own directory, so a store file left by an earlier test is never read
    // here.
    const std::string root = testsupport::makeTempDir("push");
    // The overwrite flag of 1 replaces a root set by an earlier test; getWritablePath on the next
    // line is expected to follow this variable, so the setenv must come first.
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    return engine::CCFileUtils::sharedFileUtils()->getWritablePath() + "LocalNotifications.txt";
}

TEST(PushManager, ScheduledNotificationCarriesItsIdAndIsCancelledByIt)
{
    const std::string storePath = freshWritableFolder();
    // before and after bracket the three calls, so a fire date of "now plus delay" lies in
    // [before+60, after+60] even if the clock ticks mid-call; with before=1000 and after=1001,
    // both 1060 and 1061 pass.
    const int64_t before = std::time(nullptr);
    PushManager::sendLocalNotification(7, "Your troops are ready", 1, 60);
    PushManager::sendLocalNotification(8, "Harvest done", 2, 120);
    // Id 77 starts with the digits of 7, so cancelling 7 below shows that ids are matched exactly,
    // not by prefix.
    PushManager::sendLocalNotification(77, "Other", 3, 30);
    const int64_t after = std::time(nullptr);

    auto notes = PushManager::scheduledLocalNotifications();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].userInfoValue("_id"), "7");
    ASSERT_EQ(notes[0].userInfo.size(), 1u) << "the id is the only user information";
    EXPECT_EQ(notes[0].alertBody, "Your troops are ready");
    EXPECT_EQ(notes[0].badge, 1);
    EXPECT_GE(notes[0].fireDate, before + 60);
    EXPECT_LE(notes[0].fireDate, after + 60);
    EXPECT_FALSE(notes[0].timeZone.empty());

    PushManager::cancelLocalNotification(7);
    notes = PushManager::scheduledLocalNotifications();
    ASSERT_EQ(notes.size(), 2u) << "only the exact id goes; 77 stays";
    EXPECT_EQ(notes[0].userInfoValue("_id"), "8");
    EXPECT_EQ(notes[1].userInfoValue("_id"), "77");

    // What a later run of the application finds in the store.
    host::LocalNotificationStore reopened(storePath, after);
    // Opened with the clock at after, the two remaining notes fire at least 30 seconds later, so
    // neither is delivered and both are read back in scheduling order.
    ASSERT_EQ(reopened.scheduled().size(), 2u);
    EXPECT_EQ(reopened.scheduled()[0].alertBody, "Harvest done");
    EXPECT_EQ(reopened.scheduled()[1].badge, 3);
    // Cleared so that later tests in the same process do not inherit this temporary root.
    unsetenv("ENGINE_USER_ROOT");
}

TEST(PushManager, CancelAllClearsTheBadgeEvenWithNothingScheduled)
{
    const std::string storePath = freshWritableFolder();
    // A temporary store with the clock at 0 delivers nothing and writes the badge to the same file
    // PushManager reads.
    host::LocalNotificationStore(storePath, 0).setBadgeNumber(5);
    EXPECT_EQ(PushManager::applicationIconBadgeNumber(), 5);
    PushManager::cancelAllLocalNotifications();
    EXPECT_EQ(PushManager::applicationIconBadgeNumber(), 0);

    PushManager::sendLocalNotification(1, "a", 4, 60);
    PushManager::sendLocalNotification(2, "b", 4, 60);
    PushManager::cancelAllLocalNotifications();
    EXPECT_TRUE(PushManager::scheduledLocalNotifications().empty());
    // A fresh store reads the file, so this shows the zero badge was saved to the file and not
    // only kept in memory.
    EXPECT_EQ(host::LocalNotificationStore(storePath, 0).badgeNumber(), 0);
    unsetenv("ENGINE_USER_ROOT");
}

TEST(LocalNotificationStore, TextSurvivesTheFileWhateverItHolds)
{
    const std::string path = testsupport::makeTempDir("store") + "/notes";
    // The bodies hold an empty text, a tab, a newline, a backslash before t, non-ASCII text and a
    // trailing backslash, which the tab- and newline-separated file must carry unchanged.
    const char* bodies[] = {"", "tab\there", "two\nlines", "back\\slash\\t", "中文提醒", "ends with \\"};
    {
        host::LocalNotificationStore store(path, 0);
        for (const char* body : bodies) {
            host::LocalNotification note;
            note.fireDate = 1000;
            note.alertBody = body;
            note.timeZone = "Asia/Shanghai";
            // The key holds a tab too, so keys must survive the file as well as values.
            note.userInfo = {{"_id", body}, {"k\tey", "v"}};
            ASSERT_TRUE(store.schedule(note));
        }
    }
    // The clock at 999 is one second before the fire date of 1000, so nothing is delivered and all
    // six notes come back.
    host::LocalNotificationStore store(path, 999);
    ASSERT_EQ(store.scheduled().size(), std::size(bodies));
    for (size_t i = 0; i < std::size(bodies); ++i) {
        EXPECT_EQ(store.scheduled()[i].alertBody, bodies[i]);
        EXPECT_EQ(store.scheduled()[i].userInfoValue("_id"), bodies[i]);
        EXPECT_EQ(store.scheduled()[i].userInfoValue("k\tey"), "v");
        EXPECT_EQ(store.scheduled()[i].timeZone, "Asia/Shanghai");
    }
}

TEST(LocalNotificationStore, DueNotificationsAreDeliveredAndDamagedLinesSkipped)
{
    const std::string path = testsupport::makeTempDir("store") + "/notes";
    {
        std::ofstream out(path);
        // At clock 200 the note due at 100 is delivered and the note at 500 stays. The lines with
        // a non-numeric date, an oversized badge, a key without a value, garbage, a blank line and
        // a cut-off line are all skipped.
        out << "badge\t2\n"
               "note\t100\t9\tUTC\tdue\t_id\t1\n"
               "note\t500\t3\tUTC\tlater\t_id\t2\n"
               "note\tsoon\t3\tUTC\tbad date\n"
               "note\t600\t99999999999\tUTC\tbad badge\n"
               "note\t600\t1\tUTC\tkey without value\t_id\n"
               "garbage\n"
               "\n"
               "note\t600";
    }
    host::LocalNotificationStore store(path, 200);
    ASSERT_EQ(store.scheduled().size(), 1u);
    EXPECT_EQ(store.scheduled()[0].alertBody, "later");
    // The delivered note's badge of 9 replaces the stored badge of 2.
    EXPECT_EQ(store.badgeNumber(), 9) << "a delivered notification sets the application's badge";
    // A second open at the same time still finds one note, so the delivered note and the skipped
    // lines are gone from the file.
    EXPECT_EQ(host::LocalNotificationStore(path, 200).scheduled().size(), 1u) << "delivery is written back";
}

TEST(LocalNotificationStore, UnwritableStoreReportsFailureButKeepsTheChange)
{
    // The folder does not exist, so every write of this store fails.
    host::LocalNotificationStore store("/nonexistent-dir/notes", 0);
    host::LocalNotification note;
    note.fireDate = 10;
    EXPECT_FALSE(store.schedule(note));
    // schedule returned false, yet the in-memory list still holds the note.
    EXPECT_EQ(store.scheduled().size(), 1u);
}

} // namespace
