// The settings store: typed values, persistence across instances, and the migration of
// the legacy "UserDefault.xml".
#include "tests/files/FilesTestSupport.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "engine/platform/ios/AppController.h"
#include "tests/support/QuietApplication.h"

using namespace engine;
using filestest::FilesTest;

namespace {

// Drops the singleton, as a restart of the process would, and gives a fresh store.
CCUserDefault* restart()
{
    CCUserDefault::purgeSharedUserDefault();
    return CCUserDefault::sharedUserDefault();
}

// Writes the legacy XML file where getXMLFilePath points, each child element of userDefaultRoot
// holding one key with its value as text.
void writeLegacy(const std::string& body)
{
    filestest::writeText(CCUserDefault::getXMLFilePath(),
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + body + "</userDefaultRoot>");
}

// Counts the files renamed onto the settings file (each write of the store is one: it
// writes a temporary file and renames it over the old one).
class SettingsWrites
{
  public:
    // Watches the settings file's folder, not the file, for IN_MOVED_TO, since each write renames
    // a new file into place. The descriptor is non-blocking, so count() returns once the queue is
    // empty.
    SettingsWrites() : fd_(::inotify_init1(IN_NONBLOCK))
    {
        const std::string path = CCUserDefault::getSettingsFilePath();
        EXPECT_GE(::inotify_add_watch(fd_, path.substr(0, path.rfind('/')).c_str(), IN_MOVED_TO), 0);
    }
    ~SettingsWrites() { ::close(fd_); }

    // Writes since the last call.
    int count()
    {
        // Reads every queued event; each header is followed by len bytes holding its name, so the
        // cursor steps by header size plus len. Events without a name or with another name are not
        // counted.
        int writes = 0;
        alignas(inotify_event) char buffer[16 * 1024];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof(buffer))) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                writes += event->len > 0 && std::string(event->name) == "settings.plist";
                at += sizeof(inotify_event) + event->len;
            }
        }
        return writes;
    }

  private:
    int fd_;
};

} // namespace

TEST_F(FilesTest, SavingEveryFrameWritesNothingUntilFlushThenOnce)
{
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    SettingsWrites writes;
    // A thousand rounds of setters only change memory: no rename happens and the settings file
    // does not exist before flush.
    for (int frame = 1; frame <= 1000; ++frame) {
        store->setIntegerForKey("frame", frame);
        store->setStringForKey("name", "player");
    }
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(filestest::exists(CCUserDefault::getSettingsFilePath()));

    // One flush writes once; a flush with nothing changed and a restart with nothing unsaved write
    // nothing, and the restart still reads 1000.
    store->flush();
    EXPECT_EQ(writes.count(), 1);
    store->flush(); // nothing changed since
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(restart()->getIntegerForKey("frame"), 1000);
    EXPECT_EQ(writes.count(), 0);
}

// Entering the background and terminating each write the pending change once, and purging the
// store also writes what is pending, so the value 7 set just before is read back.
TEST_F(FilesTest, UnsavedChangesAreWrittenOnEnteringTheBackgroundAndAtTheEnd)
{
    testsupport::QuietApplication app;
    AppController controller;
    SettingsWrites writes;
    CCUserDefault::sharedUserDefault()->setIntegerForKey("coins", 5);
    controller.didEnterBackground();
    EXPECT_EQ(writes.count(), 1);

    CCUserDefault::sharedUserDefault()->setIntegerForKey("coins", 6);
    controller.willTerminate();
    EXPECT_EQ(writes.count(), 1);

    CCUserDefault::sharedUserDefault()->setIntegerForKey("coins", 7);
    CCUserDefault::purgeSharedUserDefault(); // the director's end
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("coins"), 7);
}

// A missing key returns the given default. Float, double and a string with XML special characters
// come back exactly after a restart.
TEST_F(FilesTest, SettingsSurviveARestart)
{
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(store->getIntegerForKey("k", 42), 42);
    store->setIntegerForKey("k", 7);
    store->setBoolForKey("b", true);
    store->setFloatForKey("f", 0.1f);
    store->setDoubleForKey("d", 1.0 / 3.0);
    store->setStringForKey("s", "h\xC3\xA9llo <&>");
    EXPECT_EQ(store->getIntegerForKey("k"), 7);

    store = restart();
    EXPECT_EQ(store->getIntegerForKey("k"), 7);
    EXPECT_TRUE(store->getBoolForKey("b"));
    EXPECT_EQ(store->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("s"), "h\xC3\xA9llo <&>");
    EXPECT_EQ(store->getStringForKey("missing", "dflt"), "dflt");
}

// The file has mode 0600, and the folder holds exactly one entry not starting with '.', so no
// temporary file is left behind by the rename.
TEST_F(FilesTest, SettingsFileIsPrivateAndLeavesNoTemporaryFiles)
{
    CCUserDefault::sharedUserDefault()->setIntegerForKey("k", 1);
    CCUserDefault::sharedUserDefault()->flush();
    std::string path = CCUserDefault::getSettingsFilePath();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string folder = path.substr(0, path.rfind('/'));
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    int files = 0;
    while (dirent* e = ::readdir(dir))
        files += e->d_name[0] != '.';
    ::closedir(dir);
    EXPECT_EQ(files, 1);
}

// Values convert on read: integer 3 reads as 3.0, "3" and true; the string "12.5" reads as 12 and
// 12.5; "YES" reads as true.
TEST_F(FilesTest, ValuesReadAcrossTypes)
{
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    store->setIntegerForKey("i", 3);
    store->setStringForKey("s", "12.5");
    store->setStringForKey("yes", "YES");
    EXPECT_EQ(store->getFloatForKey("i"), 3.0f);
    EXPECT_EQ(store->getStringForKey("i"), "3");
    EXPECT_TRUE(store->getBoolForKey("i"));
    EXPECT_EQ(store->getIntegerForKey("s"), 12);
    EXPECT_EQ(store->getDoubleForKey("s"), 12.5);
    EXPECT_TRUE(store->getBoolForKey("yes"));
}

// A truncated plist leaves the store empty rather than failing. No flush is called: the restart's
// purge writes the new value, which replaces the broken file.
TEST_F(FilesTest, UnreadableSettingsFileStartsEmptyAndIsReplaced)
{
    filestest::writeText(CCUserDefault::getSettingsFilePath(), "<plist><dict><key>k</key>");
    CCUserDefault* store = restart();
    EXPECT_EQ(store->getIntegerForKey("k", -1), -1);
    store->setIntegerForKey("k", 5);
    EXPECT_EQ(restart()->getIntegerForKey("k"), 5);
}

// Reading a key found in the legacy file moves it into the store and removes it from that file,
// leaving other keys in place.
TEST_F(FilesTest, LegacyValueMovesOutOfTheOldFile)
{
    writeLegacy("<volume>0.5</volume><name>bob</name>");
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(store->getFloatForKey("volume"), 0.5f);
    std::string legacy = filestest::readText(CCUserDefault::getXMLFilePath());
    EXPECT_EQ(legacy.find("volume"), std::string::npos);
    EXPECT_NE(legacy.find("<name>bob</name>"), std::string::npos);

    // The value now lives in the store, and survives a restart.
    EXPECT_EQ(restart()->getFloatForKey("volume", 9.0f), 0.5f);
}

// A legacy boolean is true only for the exact text "true"; an empty element gives the default and
// is removed. Setting a key also removes its legacy copy, and once no keys remain the next access
// deletes the file.
TEST_F(FilesTest, LegacyEdgeCases)
{
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    writeLegacy("<flag>TRUE</flag><on>true</on><blank></blank><name>old</name>");
    EXPECT_FALSE(store->getBoolForKey("flag", true)); // the comparison is exact
    EXPECT_TRUE(store->getBoolForKey("on"));
    EXPECT_EQ(store->getIntegerForKey("blank", 4), 4);
    EXPECT_EQ(filestest::readText(CCUserDefault::getXMLFilePath()).find("blank"), std::string::npos);

    store->setStringForKey("name", "new");
    EXPECT_EQ(filestest::readText(CCUserDefault::getXMLFilePath()).find("name"), std::string::npos);
    EXPECT_EQ(store->getStringForKey("name"), "new");

    // All keys gone: the next access finds an empty root and deletes the file.
    EXPECT_EQ(store->getIntegerForKey("anything", 1), 1);
    EXPECT_FALSE(filestest::exists(CCUserDefault::getXMLFilePath()));
}

// An unclosed element makes the whole legacy file unreadable: its values are not found, and new
// values still store and read back.
TEST_F(FilesTest, BrokenLegacyFileIsIgnored)
{
    writeLegacy("<volume>0.5</volume");
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(store->getFloatForKey("volume", 2.0f), 2.0f);
    store->setFloatForKey("volume", 1.0f);
    EXPECT_EQ(store->getFloatForKey("volume"), 1.0f);
}
