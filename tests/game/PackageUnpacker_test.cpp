// The update package unpacker: entries land in the folder all together or not at all, names
// and links cannot reach outside it, sizes are capped and checksums checked.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "game/PackageUnpacker.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBuilder.h"

namespace {

using testsupport::ZipEntry;

// Uses lstat rather than stat, so a link counts as present even when its target is missing. The
// link is never followed to report on its target.
bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A sandbox holding the target folder "store/" with one earlier file, and the archive next to it.
class PackageUnpackerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each test gets its own temporary sandbox, so files left by one test cannot decide the
        // outcome of another.
        sandbox = testsupport::makeTempDir("unpacker") + "/";
        folder = sandbox + "store/";
        mkdir(folder.c_str(), 0755);
        // old.txt holds the earlier content that every failed unpack must leave untouched, and
        // expectConfined checks it after each failure.
        testsupport::writeBytes(folder + "old.txt", "previous");
    }

    bool unpack(const std::vector<ZipEntry>& entries) { return unpackBytes(testsupport::buildZip(entries)); }
    // The archive is written at a fixed name in the sandbox, outside the target folder, and
    // unpacked with the fixture's limits. error receives the unpacker's message, which the
    // assertions print when they fail.
    bool unpackBytes(const std::string& bytes)
    {
        testsupport::writeBytes(sandbox + "package.zip", bytes);
        return PackageUnpacker::unpack(sandbox + "package.zip", folder, limits, &error);
    }

    // The sandbox holds nothing but the folder and the archive, and the folder nothing left
    // of the staging.
    void expectConfined()
    {
        std::vector<std::string> names;
        DIR* dir = opendir(sandbox.c_str());
        while (dirent* item = readdir(dir))
            names.push_back(item->d_name);
        closedir(dir);
        // readdir returns entries in no set order, so they are sorted before the comparison. An
        // escaped file or a leftover staging folder shows up as an extra name.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{".", "..", "package.zip", "store"}));
        EXPECT_FALSE(exists(folder + PackageUnpacker::kStagingName));
        EXPECT_EQ(testsupport::readBytes(folder + "old.txt"), "previous");
    }

    std::string sandbox, folder, error;
    PackageUnpacker::Limits limits;
};

TEST_F(PackageUnpackerTest, FolderThenFileEntryUnpacksIntoPlace)
{
    // The folder entry "res/" comes before its file, so the file finds its folder already made.
    // main.lua covers an entry at the top of the folder.
    ASSERT_TRUE(unpack({{"res/", ""}, {"res/a.png", "png bytes"}, {"main.lua", "print(1)"}})) << error;
    EXPECT_EQ(testsupport::readBytes(folder + "res/a.png"), "png bytes");
    EXPECT_EQ(testsupport::readBytes(folder + "main.lua"), "print(1)");
    struct stat info;
    ASSERT_EQ(stat((folder + "res").c_str(), &info), 0);
    // The folder created for "res/" must get permission bits 0755; the mask drops the file type
    // bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    expectConfined();
}

TEST_F(PackageUnpackerTest, ReplacesEarlierFilesAndUsesExistingFolders)
{
    // "lua" exists before the unpack and has no folder entry in the package, yet the file still
    // goes into it.
    mkdir((folder + "lua").c_str(), 0755);
    ASSERT_TRUE(unpack({{"old.txt", "newer"}, {"lua/main.lua", "updated"}})) << error;
    EXPECT_EQ(testsupport::readBytes(folder + "old.txt"), "newer");
    EXPECT_EQ(testsupport::readBytes(folder + "lua/main.lua"), "updated");
}

TEST_F(PackageUnpackerTest, EmptyArchiveSucceedsAndGarbageFails)
{
    // An archive with no entries succeeds and leaves error empty. A byte string that is not an
    // archive fails.
    EXPECT_TRUE(unpack({})) << error;
    EXPECT_EQ(error, "");
    EXPECT_FALSE(unpackBytes("this is not a zip archive"));
    expectConfined();
}

TEST_F(PackageUnpackerTest, FileInAFolderThatDoesNotExistFailsWithoutWritingAnything)
{
    // "missing/" has no folder entry and does not exist, so the package fails. first.txt is valid
    // and comes earlier in the archive, yet it must not land either: nothing is written until
    // every entry has passed.
    EXPECT_FALSE(unpack({{"first.txt", "1"}, {"missing/a.png", "x"}}));
    EXPECT_FALSE(exists(folder + "first.txt"));
    expectConfined();
}

// A file and a folder of one name fail the package, in either order, and nothing lands.
TEST_F(PackageUnpackerTest, FileAndFolderOfOneNameClash)
{
    const std::vector<std::vector<ZipEntry>> packages = {
        {{"res/", ""}, {"res/a.txt", "x"}, {"res/a.txt/", ""}},
        {{"res/", ""}, {"res/a.txt/", ""}, {"res/a.txt", "x"}},
    };
    for (const auto& package : packages) {
        EXPECT_FALSE(unpack(package)) << package[1].name;
        // Both packages create "res" with their first entry, so its absence shows that the whole
        // package was undone.
        EXPECT_FALSE(exists(folder + "res")) << package[1].name;
        expectConfined();
    }
}

// Each hostile entry fails the whole package, after a good entry that must not land either.
TEST_F(PackageUnpackerTest, RefusesNamesAndLinksThatLeaveTheFolder)
{
    // The entries cover an absolute path, parent references, backslashes, a drive-letter prefix,
    // "./", an empty path segment, a name under the staging folder and a name as long as
    // kNameBuffer. The last two are link entries (third field true) that point up or to an
    // absolute path.
    const std::vector<ZipEntry> hostile = {
        {"/tmp/absolute.txt", "x"},
        {"../escape.txt", "x"},
        {"res/../../escape.txt", "x"},
        {"..\\escape.txt", "x"},
        {"res\\a.txt", "x"},
        {"C:escape.txt", "x"},
        {"./dot.txt", "x"},
        {"a//b.txt", "x"},
        {std::string(PackageUnpacker::kStagingName) + "/x.txt", "x"},
        {std::string(PackageUnpacker::kNameBuffer, 'n'), "x"},
        {"link", "..", true},
        {"outside", "/tmp", true},
    };
    for (const ZipEntry& entry : hostile) {
        // "res/good.txt" comes before the hostile entry and is valid on its own, so the check on
        // "res" shows the failure undoes earlier entries.
        EXPECT_FALSE(unpack({{"res/", ""}, {"res/good.txt", "good"}, entry})) << entry.name;
        EXPECT_FALSE(exists(folder + "res")) << entry.name;
        expectConfined();
    }
}

TEST_F(PackageUnpackerTest, NeverWritesThroughALinkInTheFolder)
{
    const std::string outside = sandbox + "outside/";
    mkdir(outside.c_str(), 0755);
    // "res" in the folder is a link to a folder outside "store". Both a file under it and an
    // explicit folder entry for it are refused.
    ASSERT_EQ(symlink(outside.c_str(), (folder + "res").c_str()), 0);
    EXPECT_FALSE(unpack({{"res/a.txt", "x"}}));
    EXPECT_FALSE(unpack({{"res/", ""}, {"res/a.txt", "x"}}));
    EXPECT_FALSE(exists(outside + "a.txt"));
    // A link in place of a file is replaced by the file, not written through.
    ASSERT_EQ(symlink((outside + "target.txt").c_str(), (folder + "file.txt").c_str()), 0);
    // target.txt does not exist. Success here, with no target created, shows that the link itself
    // is replaced.
    EXPECT_TRUE(unpack({{"file.txt", "mine"}})) << error;
    EXPECT_FALSE(exists(outside + "target.txt"));
    EXPECT_EQ(testsupport::readBytes(folder + "file.txt"), "mine");
}

TEST_F(PackageUnpackerTest, ChecksumErrorFailsTheUpdate)
{
    const std::string content(3000, 'c');
    const std::string archive = testsupport::buildZip({{"data.bin", content, false, true}});
    // damageContent alters the entry's bytes inside the archive, so the stored checksum no longer
    // matches and the entry must not land.
    EXPECT_FALSE(unpackBytes(testsupport::damageContent(archive, content)));
    EXPECT_FALSE(exists(folder + "data.bin"));
    expectConfined();
}

TEST_F(PackageUnpackerTest, EntryAndPackageSizesAreCapped)
{
    // The caps are inclusive. 1000 bytes at maxEntryBytes passes and 1001 fails. 800 + 800 = 1600
    // stays under the entry cap for each entry but exceeds the 1500 total, and the absent c.bin
    // shows the first entry did not land.
    limits.maxEntryBytes = 1000;
    limits.maxTotalBytes = 1500;
    EXPECT_TRUE(unpack({{"a.bin", std::string(1000, 'a')}})) << error;
    EXPECT_FALSE(unpack({{"b.bin", std::string(1001, 'b')}}));
    EXPECT_FALSE(unpack({{"c.bin", std::string(800, 'c')}, {"d.bin", std::string(800, 'd')}}));
    EXPECT_FALSE(exists(folder + "b.bin"));
    EXPECT_FALSE(exists(folder + "c.bin"));
    // With maxEntries at 1, a package of two entries is refused.
    limits.maxEntries = 1;
    EXPECT_FALSE(unpack({{"e.bin", "e"}, {"f.bin", "f"}}));
}

TEST_F(PackageUnpackerTest, StagingLeftByAnInterruptedUpdateIsCleared)
{
    const std::string staging = folder + PackageUnpacker::kStagingName + "/";
    // This staging folder with half.txt is the state an interrupted update leaves. The next unpack
    // removes it rather than moving half.txt into the folder.
    mkdir(staging.c_str(), 0700);
    testsupport::writeBytes(staging + "half.txt", "half");
    ASSERT_TRUE(unpack({{"whole.txt", "whole"}})) << error;
    EXPECT_FALSE(exists(folder + "half.txt"));
    EXPECT_EQ(testsupport::readBytes(folder + "whole.txt"), "whole");
    EXPECT_FALSE(exists(staging));
}

} // namespace
