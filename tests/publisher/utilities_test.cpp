// The kit's utilities: digests, query values, text checks, the storage list, the per-user
// device id and shared name, the MAC text and the bounded interface tables.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/publisher/PublisherTestSupport.h"

using publishertest::PublisherTest;

namespace {

TEST(PublisherUtilities, DigestsAndQueryValues)
{
    // These are known digests of the empty string and of the ten digits; md5 returns lower-case
    // hex.
    EXPECT_EQ(ZRUtils::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ZRUtils::md5("0123456789"), "781e5e245d69b566979b86e28d23f2c7");
    // stringFromMD5 yields no value for an empty string or a missing value. Otherwise it gives the
    // same digest as md5.
    EXPECT_FALSE(ZRUtils::stringFromMD5(std::string("")));
    EXPECT_FALSE(ZRUtils::stringFromMD5(std::nullopt));
    EXPECT_EQ(ZRUtils::stringFromMD5(std::string("a")).value_or(""), ZRUtils::md5("a"));

    struct Case
    {
        const char* url;
        const char* name;
        std::optional<std::string> value;
    };
    // Names match whole keys only, so "b" does not match "ab". A trailing "=" on the name is
    // accepted, and values are percent-decoded as UTF-8. The fragment and bare query text are
    // searched too, and an empty name finds nothing.
    const Case cases[] = {
        {"http://h/p?ab=1&b=2", "b", "2"},
        {"http://h/p?ab=1", "b", std::nullopt},
        {"http://h/p?b=%E5%90%8D&c=3", "b=", "名"},
        {"http://h/p#b=x", "b", "x"},
        {"b=1&c=2", "b", "1"},
        {"http://h/p?a=1", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZRUtils::getParamValueFromUrl(c.url, c.name), c.value) << c.url << " " << c.name;
}

TEST(PublisherUtilities, TextChecksAndMacText)
{
    using host::PlatformValue;
    // A non-string value counts as empty, as do a missing value and the empty string; only
    // non-empty text does not.
    EXPECT_TRUE(ZRUtils::isEmpty(PlatformValue::integer(5)));
    EXPECT_TRUE(ZRUtils::isEmpty(PlatformValue()));
    EXPECT_TRUE(ZRUtils::isEmpty(PlatformValue::string("")));
    EXPECT_FALSE(ZRUtils::isEmpty(PlatformValue::string("x")));
    // A missing value and the empty string compare as the same, but "a" and a missing value do
    // not.
    EXPECT_TRUE(ZRUtils::compareTwoStringsAreTheSameWithStringA(PlatformValue(), PlatformValue::string("")));
    EXPECT_FALSE(ZRUtils::compareTwoStringsAreTheSameWithStringA(PlatformValue::string("a"), PlatformValue()));
    const uint8_t mac[] = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f};
    // Six bytes become two-digit lower-case hex pairs joined by colons.
    EXPECT_EQ(ZRUtils::macText(mac), "0a:1b:2c:3d:4e:5f");
    const ZRReply nested = ZRUtils::parseJSON(R"({"a":"1","m":{"b":2}})", "test reply");
    // Nested dictionaries are flattened into one "key: value" line per leaf, and the whole output
    // ends with an extra newline.
    EXPECT_EQ(ZRUtils::stringOutputForDictionary(*nested), "a: 1\nb: 2\n\n");
}

TEST_F(PublisherTest, StorageListIsPrivateAndWholeAfterEachWrite)
{
    // There is no storage list before the first write.
    EXPECT_FALSE(ZRUtils::getZRStorage());
    // Each update adds one key and writes the whole list back, so both keys are present
    // afterwards.
    ASSERT_TRUE(ZRUtils::updateZRStorage(engine::PlistValue::makeString("v"), "k"));
    ASSERT_TRUE(ZRUtils::updateZRStorage(engine::PlistValue::makeInteger(2), "n"));
    const auto storage = ZRUtils::getZRStorage();
    ASSERT_TRUE(storage);
    ASSERT_TRUE(storage->find("k"));
    EXPECT_EQ(storage->find("k")->string, "v");
    EXPECT_EQ(storage->dictionary.size(), 2u);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(ZRUtils::getZRStorageFilePath().c_str(), &info), 0);
    // The storage file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ZRUtils::getZRStorageFilePath(), documents() + "zr_platform_storage.plist");
    // An array given without a key is refused.
    EXPECT_FALSE(ZRUtils::updateZRStorage(engine::PlistValue::makeArray()));
}

TEST_F(PublisherTest, DeviceIdAndSharedNameArePerUserFiles)
{
    const std::string id = kit().getDeviceUDID();
    // The device id has 36 characters, stays the same across calls, and is written to
    // ZRDeviceIdentifier in the shared folder.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(kit().getDeviceUDID(), id);
    EXPECT_EQ(channeltest::fileText(ZRUtils::sharedFolder() + "ZRDeviceIdentifier"), id);
    // The shared name starts empty; the kit's getter and ZRUtils read the same stored value.
    EXPECT_EQ(ZRUtils::getSharedName(), "");
    ZRUtils::setSharedName("player one");
    EXPECT_EQ(ZRUtils::getSharedName(), "player one");
    EXPECT_EQ(kit().getSharedName(), "player one");
    struct stat info
    {
    };
    ASSERT_EQ(::stat((ZRUtils::sharedFolder() + "_ZRSDK_SHARED_DATA").c_str(), &info), 0);
    // The shared data file also carries owner-only permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PublisherUtilities, InterfaceTablesStayWithinTheirEntries)
{
    // Calling deviceIPAdress three times as often as there are table slots must never push the
    // count past kMaxInterfaces.
    for (int i = 0; i < 3 * ZRUtils::kMaxInterfaces; ++i) {
        ZRUtils::deviceIPAdress();
        ASSERT_LE(ZRUtils::addressCount(), ZRUtils::kMaxInterfaces);
    }
    ASSERT_GE(ZRUtils::addressCount(), 1); // loopback at least
    // Index 0 is the loopback interface. An index equal to the limit returns an empty name instead
    // of reading past the table.
    EXPECT_EQ(ZRUtils::interfaceName(0), "lo");
    EXPECT_EQ(ZRUtils::interfaceName(ZRUtils::kMaxInterfaces), "");
    ZRUtils::FreeAddresses();
    // FreeAddresses empties the table, so the count drops to zero.
    EXPECT_EQ(ZRUtils::addressCount(), 0);
}

} // namespace
