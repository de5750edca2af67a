// The banner image cache: its private file in the Caches folder, rows by advert id with
// bound values (quotes in ids included), version stamps, images and positions.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include "kits/publisher/ZRDBOperation.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets a fresh root and a dropped database singleton, so the next instance() opens a new
// file.
class BannerCache : public testing::Test
{
  protected:
    void SetUp() override
    {
        root_ = testsupport::makeTempDir("banner-cache");
        setenv("ENGINE_USER_ROOT", root_.c_str(), 1);
        ZRDBOperation::purgeInstance();
    }
    void TearDown() override
    {
        ZRDBOperation::purgeInstance();
        unsetenv("ENGINE_USER_ROOT");
    }
    std::string root_;
};

// Builds a row description with no images.
ZRAdInfo advert(const std::string& id, int32_t version, int32_t position)
{
    ZRAdInfo info;
    info.adId = id;
    info.lastModified = version;
    info.disPosition = position;
    return info;
}

TEST_F(BannerCache, FileIsPrivateInTheCachesFolder)
{
    ZRDBOperation& db = ZRDBOperation::instance();
    ASSERT_TRUE(db.isOpen());
    // The database file is ZRBannerSDK.sqlite under the Caches folder of the user root.
    EXPECT_EQ(ZRDBOperation::databasePath(), root_ + "/Caches/ZRBannerSDK.sqlite");
    struct stat info;
    ASSERT_EQ(stat(ZRDBOperation::databasePath().c_str(), &info), 0);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(BannerCache, RowsKeepVersionsPositionsAndImages)
{
    ZRDBOperation& db = ZRDBOperation::instance();
    EXPECT_EQ(db.queryAdInfoWithAdId("a'1"), 0) << "a missing row reads as version 0";
    // storedVersion gives no value for a missing row, unlike queryAdInfoWithAdId, which reads 0.
    EXPECT_FALSE(db.storedVersion("a'1").has_value());
    ZRAdInfo missing = advert("a'1", 0, 0);
    // Reading the images of a missing row fails.
    EXPECT_FALSE(db.getImageDataWithZRAdinfo(missing));

    ASSERT_TRUE(db.insertAdInfo(advert("a'1", 7, 3)));
    EXPECT_FALSE(db.insertAdInfo(advert("a'1", 8, 3))) << "the id is the key";
    // An id containing quotes, a semicolon and a comment marker is stored as a plain value, and
    // the other row survives alongside it.
    ASSERT_TRUE(db.insertAdInfo(advert("b\"; DROP TABLE AdInfo; --", 0, 1)));
    EXPECT_EQ(db.queryAdInfoWithAdId("a'1"), 7);
    EXPECT_EQ(db.storedVersion("b\"; DROP TABLE AdInfo; --"), std::optional<int32_t>(0))
        << "a stored stamp of 0 is told apart from a missing row";

    ZRAdInfo read = advert("a'1", 7, 0);
    // A row inserted without images reads back with empty images and its stored position 3,
    // replacing the 0 that was passed in.
    ASSERT_TRUE(db.getImageDataWithZRAdinfo(read));
    EXPECT_EQ(read.disPosition, 3);
    EXPECT_TRUE(read.vImageData.empty());
    EXPECT_TRUE(read.hImageData.empty());

    const std::string portrait("\x89PNG\0v", 6), landscape("\x89PNG\0h", 6);
    // true selects the portrait image and false the landscape one. For updateAdInfoWithAdId, true
    // writes the position (1 below) and false the version (9 below).
    EXPECT_TRUE(db.updateAdInfoImageDataWithAdId("a'1", true, portrait));
    EXPECT_TRUE(db.updateAdInfoImageDataWithAdId("a'1", false, landscape));
    EXPECT_TRUE(db.updateAdInfoWithAdId("a'1", true, 1));
    EXPECT_TRUE(db.updateAdInfoWithAdId("a'1", false, 9));
    // Updating an id that has no row fails.
    EXPECT_FALSE(db.updateAdInfoWithAdId("nobody", false, 9));

    // The rows survive a new connection.
    ZRDBOperation::purgeInstance();
    // A new instance opens a new connection and reads what the first one wrote.
    ZRDBOperation& again = ZRDBOperation::instance();
    ZRAdInfo back = advert("a'1", 0, 0);
    ASSERT_TRUE(again.getImageDataWithZRAdinfo(back));
    EXPECT_EQ(back.vImageData, portrait) << "images are blobs, embedded zero bytes included";
    EXPECT_EQ(back.hImageData, landscape);
    EXPECT_EQ(back.disPosition, 1);
    EXPECT_EQ(again.queryAdInfoWithAdId("a'1"), 9);
    EXPECT_EQ(again.queryAdInfoWithAdId("b\"; DROP TABLE AdInfo; --"), 0);
    EXPECT_TRUE(again.storedVersion("b\"; DROP TABLE AdInfo; --").has_value());
}

TEST_F(BannerCache, UnusableFileLeavesTheCacheClosed)
{
    const std::string path = root_ + "/Caches/ZRBannerSDK.sqlite";
    // A folder at the database path makes opening fail.
    ASSERT_EQ(mkdir((root_ + "/Caches").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0); // a folder where the file should be
    ZRDBOperation& db = ZRDBOperation::instance();
    // A closed cache reads version 0 and refuses inserts.
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.queryAdInfoWithAdId("x"), 0);
    EXPECT_FALSE(db.insertAdInfo(advert("x", 1, 1)));
}

} // namespace
