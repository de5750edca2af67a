// The update folder: first-use creation with its log lines, folder modes, and which copy of
// a file wins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/CCLog.h"
#include "game/ZelFileUtils.h"
#include "tests/support/TestSupport.h"

namespace {

const std::string kCreateLine = "Engine: create file OK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
const std::string kExistsLine = "Engine:  file alreadly OK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";

mode_t folderMode(const std::string& path)
{
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return S_ISDIR(info.st_mode) ? (info.st_mode & 07777) : 0;
}

void writeFile(const std::string& path)
{
    std::ofstream(path) << "x";
}

// The folder is prepared once per process, so its whole story is one test.
TEST(UpdateFolder, PreparedOnceUnderTheWritablePathThenUsedForLookups)
{
    const std::string root = testsupport::makeTempDir("updates");
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    const std::string writable = root + "/Documents/";
    const std::string expected = writable + "QRB/1.2.0/";
    const mode_t oldMask = umask(077);

    ZelFileUtils::setVersionFolder("1.2.0");
    testing::internal::CaptureStdout();
    const std::string first = ZelFileUtils::getSDPath();
    engine::CCLogWriteCounts(); // as at exit
    const std::string firstLog = testing::internal::GetCapturedStdout();

    // One folder found and two made: the second "create" line is counted, and its count is
    // written with the counts still open.
    EXPECT_EQ(first, expected);
    EXPECT_EQ(firstLog, kExistsLine + kCreateLine + "Engine: 1 more time: " + kCreateLine.substr(8));
    EXPECT_EQ(folderMode(writable + "QRB"), 0755u);
    EXPECT_EQ(folderMode(expected), 0755u);
    EXPECT_EQ(umask(oldMask), 077u) << "the process umask must be left alone";

    testing::internal::CaptureStdout();
    EXPECT_EQ(ZelFileUtils::getSDPath(), expected);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A relative name resolves to the update folder's copy only when there is one; an
    // existing path wins even when the update folder has the same name.
    ASSERT_EQ(mkdir((expected + "img").c_str(), 0755), 0);
    writeFile(expected + "img/a.png");
    EXPECT_EQ(ZelFileUtils::filesRealPaht("img/a.png"), expected + "img/a.png");
    EXPECT_EQ(ZelFileUtils::filesRealPaht("img/b.png"), "img/b.png");
    const std::string outside = root + "/a.png";
    writeFile(outside);
    writeFile(expected + outside.substr(1)); // never consulted: the absolute path exists
    EXPECT_EQ(ZelFileUtils::filesRealPaht(outside), outside);
    // An empty name exists nowhere by itself; the update folder itself is its copy there.
    EXPECT_EQ(ZelFileUtils::filesRealPaht(""), expected);
    unsetenv("ENGINE_USER_ROOT");
}

TEST(UpdateFolder, CreateDirectoryMakesOnlyTheLastLevel)
{
    const std::string root = testsupport::makeTempDir("mkdir");
    const mode_t oldMask = umask(022);
    EXPECT_TRUE(ZelFileUtils::createDirectory(root + "/new"));
    EXPECT_EQ(folderMode(root + "/new"), 0755u);
    EXPECT_TRUE(ZelFileUtils::createDirectory(root + "/new")) << "an existing folder counts as made";
    EXPECT_FALSE(ZelFileUtils::createDirectory(root + "/missing/child"));
    EXPECT_EQ(folderMode(root + "/missing"), 0u);
    writeFile(root + "/plain");
    EXPECT_FALSE(ZelFileUtils::createDirectory(root + "/plain/child"));
    umask(oldMask);
}

} // namespace
