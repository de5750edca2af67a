// The channel kit's encodings and records: DES answers known from the command-line cipher,
// size limits, bad input, MD5, escaping, the sorted text, request bodies, the run-time record
// and the device id sources.
#include "tests/channel/ChannelTestSupport.h"

#include "host/Clock.h"
#include "host/DeviceInfo.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQUserHandle.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using channeltest::fileText;
using channeltest::writeFile;

class DESUtilsTest : public channeltest::KitTest
{
  protected:
    static std::string accountKey() { return JQKitSettings::value(JQKitSettings::kAccountKey); }
};

// Each case pairs a plain text and key with its Base64 cipher text and is checked both ways. The
// empty and three-byte texts give 12 Base64 characters (one 8-byte block), while the eight-byte
// text gives 24 (two blocks). So a whole extra block is added when the text already fills its
// blocks.
TEST_F(DESUtilsTest, KnownAnswersUnderTheBundledKeysAndBack)
{
    // ASSERT stops the test here, so the known answers are never compared while no cipher is
    // loaded.
    ASSERT_TRUE(DESUtils::loadCipher());
    const struct
    {
        std::string plain;
        std::string key;
        const char* base64;
    } cases[] = {
        {"abc", accountKey(), "WrOEkLZO9Ds="},
        {"12345678", accountKey(), "27yTEsywyHpT++3Qbbj4uw=="},
        {"", JQKitSettings::value(JQKitSettings::kEventReportKey), "jhbuNcHZg+s="},
        {"report=timeStat", JQKitSettings::value(JQKitSettings::kStartReportKey), "il7idYDUasCJnS6UO48G8A=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DESUtils::encryptUseDES(c.plain, c.key).value_or("<none>"), c.base64) << c.plain;
        EXPECT_EQ(DESUtils::decryptUseDES(c.base64, c.key).value_or("<none>"), c.plain) << c.plain;
    }
    // Multibyte UTF-8 text and the & and = separators must come back unchanged. The dereference
    // relies on encryption succeeding for this short text.
    EXPECT_EQ(DESUtils::decryptUseDES(*DESUtils::encryptUseDES("名字=张三&x", accountKey()), accountKey()),
              "名字=张三&x");
}

TEST_F(DESUtilsTest, CipherTextIsLimitedTo1024Bytes)
{
    // 1016 is a multiple of 8, so it gains a full padding block and becomes 1024 cipher bytes.
    // 1023 gains one byte and also becomes 1024. Both sit exactly at the limit, and 1024 bytes
    // make 342 Base64 groups of four, which is 1368 characters.
    for (size_t size : {1016u, 1023u}) {
        const auto text = DESUtils::encryptUseDES(std::string(size, 'a'), accountKey());
        ASSERT_TRUE(text) << size;
        EXPECT_EQ(text->size(), 1368u) << size; // Base64 of 1024 bytes
        EXPECT_EQ(DESUtils::decryptUseDES(*text, accountKey()), std::string(size, 'a'));
    }
    // Standard error is captured so the refusal's log line can be searched for the failure text.
    testing::internal::CaptureStderr();
    // 1024 plain bytes would need another whole block, 1032 cipher bytes, which is over the limit.
    const auto tooLong = DESUtils::encryptUseDES(std::string(1024, 'a'), accountKey());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tooLong);
    EXPECT_NE(log.find("DES加密失败"), std::string::npos) << log;
    // 1032 cipher bytes are refused on the way back too.
    const std::string longer = std::string(1376, 'A');
    // 1376 Base64 characters decode to 1376 / 4 * 3 = 1032 bytes, one block over the limit.
    EXPECT_FALSE(DESUtils::decryptUseDES(longer, accountKey()));
}

TEST_F(DESUtilsTest, BadInputGivesNoneOrOtherTextNeverAThrow)
{
    const std::string good = *DESUtils::encryptUseDES("secret text", accountKey());
    // A wrong key may fail outright on the padding or decrypt to other text, so either outcome is
    // accepted. The two near keys are 7 and 8 bytes long.
    for (const std::string& key :
         {std::string("wrongkey"), std::string(""), std::string("k$2Wq!7"), std::string("k$2Wq!7Y")}) {
        const auto plain = DESUtils::decryptUseDES(good, key);
        EXPECT_TRUE(!plain || *plain != "secret text") << key;
    }
    // The key is its first 8 bytes; more bytes change nothing.
    EXPECT_EQ(DESUtils::decryptUseDES(good, accountKey() + "tail"), "secret text");
    // Empty text, lengths that are not a multiple of four, an inner space, a misplaced '=' and
    // surplus padding are all refused. So is well-formed Base64 whose byte count is not a whole
    // number of 8-byte blocks: 3 bytes for "AAAA" and 9 for twelve '/'.
    for (const std::string& bad :
         {std::string(""), std::string("abc"), std::string("WrOEkLZO9Ds"), std::string("WrOE kLZO9Ds="),
          std::string("WrOEkLZO9D=s"), std::string("=WrOEkLZO9Ds"), std::string("WrOEkLZO9Ds==="), std::string("AAAA"),
          std::string("////////////")}) {
        EXPECT_FALSE(DESUtils::decryptUseDES(bad, accountKey())) << bad;
    }
    // The IV here is 14 bytes, and a wrong-sized IV makes encryption return none, with a log line
    // on standard error.
    JQKitSettings::set(JQKitSettings::kCipherIV, "5e1b9d07c3a6f2"); // not 8 bytes: nothing is encrypted
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DESUtils::encryptUseDES("abc", accountKey()));
    // The captured output is discarded; the call only ends the capture.
    testing::internal::GetCapturedStderr();
}

TEST_F(DESUtilsTest, DigestEscapingAndSortedText)
{
    // The digest is written as 32 upper-case hex digits.
    EXPECT_EQ(DESUtils::getMD5("user"), "EE11CBB19052E40B07AAC0CA060C23EE");
    // The user variant escapes '@', space and '+' as %XX.
    EXPECT_EQ(DESUtils::encodeToPercentEscapeStringUser("p@ss w+rd"), "p%40ss%20w%2Brd");
    // Only letters, digits and - . _ ~ stay as they are; every other mark, '%' included, is
    // escaped.
    EXPECT_EQ(DESUtils::encodeToPercentEscapeString("a&b=c-._~Z9!*'();:$,/?%#[]"),
              "a%26b%3Dc-._~Z9%21%2A%27%28%29%3B%3A%24%2C%2F%3F%25%23%5B%5D");
    // A non-ASCII character becomes its three UTF-8 bytes, each escaped separately.
    EXPECT_EQ(DESUtils::encodeToPercentEscapeStringUser("张"), "%E5%BC%A0");
    // An empty set of pairs gives empty text, not a lone separator.
    EXPECT_EQ(DESUtils::getMD5Str({}), "");
    // Keys are ordered by byte value, so "B" sorts before "a" and "b". Values are joined raw, with
    // no escaping, so "x&y=z" appears as is, and an empty value still leaves "a=".
    EXPECT_EQ(DESUtils::getMD5Str({{"b", "x&y=z"}, {"B", "1"}, {"a", ""}}), "B=1&a=&b=x&y=z");
}

TEST_F(DESUtilsTest, RequestBodyHoldsTheDeviceFieldsInKeyOrder)
{
    // makeSDKData adds the device fields to the caller's fields, then encrypts the sorted text
    // into the request body.
    const auto body = JQUserHandle::makeSDKData({{"user_name", "abc"}});
    ASSERT_TRUE(body);
    const std::string plain = DESUtils::decryptUseDES(*body, accountKey()).value_or("");
    std::vector<std::string> keys;
    // Splits the decrypted text on '&' and keeps the part of each piece before '=' as its key, so
    // the order of the keys can be compared.
    for (size_t start = 0; start < plain.size();) {
        const size_t amp = plain.find('&', start);
        const std::string pair = plain.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        keys.push_back(pair.substr(0, pair.find('=')));
        start = amp == std::string::npos ? plain.size() : amp + 1;
    }
    // All nine keys appear in byte order, with the caller's user_name among the device fields.
    EXPECT_EQ(keys, (std::vector<std::string>{"channel_name", "current_app_id", "game_id", "idfa", "mac", "sdk_ver",
                                              "udid", "user_name", "ver"}));
    // Each expected piece is searched with its neighbouring '&' or '=', so a whole value is
    // matched. channel_name is present with an empty value.
    for (const char* pair : {"game_id=123&", "sdk_ver=1.7.3&", "user_name=abc&", "&ver=7", "channel_name=&",
                             "current_app_id=com.example.kit&"})
        EXPECT_NE(plain.find(pair), std::string::npos) << pair << " in " << plain;
    // "ver" sorts last, so the text ends with its pair.
    EXPECT_EQ(plain.substr(plain.size() - 6), "&ver=7");

    // A "ver" passed by the caller replaces the kit's own value instead of adding a second pair.
    const std::string replaced =
        DESUtils::decryptUseDES(*JQUserHandle::makeSDKData({{"ver", "9"}}), accountKey()).value_or("");
    EXPECT_EQ(replaced.substr(replaced.size() - 6), "&ver=9") << "the request's own ver wins";
    EXPECT_EQ(replaced.find("ver=7"), std::string::npos);

    testing::internal::CaptureStderr();
    // An 1100-byte field pushes the cipher text past 1024 bytes, so no body is made at all.
    EXPECT_FALSE(JQUserHandle::makeSDKData({{"user_name", std::string(1100, 'x')}}));
    testing::internal::GetCapturedStderr();
}

TEST_F(DESUtilsTest, RunTimeRecord)
{
    // The manual clock counts microseconds. The record keeps whole seconds, so the extra 999999
    // microseconds are dropped rather than rounded up.
    host::Clock::useManual(1700000000LL * 1000000 + 999999);
    const std::string record = documents() + "TimeStatistics.txt";
    // With no file, the read gives none but still creates the file holding the current second.
    EXPECT_FALSE(DESUtils::readTimeRecord()) << "no file";
    EXPECT_EQ(fileText(record), "1700000000");

    const struct
    {
        const char* text;
        const char* begin; // null: none
        const char* end;
    } cases[] = {
        {"0&100&200", nullptr, nullptr}, {"150", "150", "0"}, {"100&200", "100", "200"}, {"", nullptr, nullptr}};
    for (const auto& c : cases) {
        writeFile(record, c.text);
        const auto read = DESUtils::readTimeRecord();
        EXPECT_EQ(read.has_value(), c.begin != nullptr) << c.text;
        if (read && c.begin) {
            EXPECT_EQ(read->first, c.begin);
            EXPECT_EQ(read->second, c.end);
        }
        EXPECT_EQ(fileText(record), "1700000000") << c.text;
    }
    // writeBackTime appends the current second to the begin already stored, here 5 seconds after
    // it.
    host::Clock::advanceSeconds(5);
    DESUtils::writeBackTime();
    EXPECT_EQ(fileText(record), "1700000000&1700000005");
    unlink(record.c_str());
    // With the file gone, the begin is written as "0".
    DESUtils::writeBackTime();
    EXPECT_EQ(fileText(record), "0&1700000005");
    struct stat info
    {
    };
    ASSERT_EQ(stat(record.c_str(), &info), 0);
    // The record is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DESUtilsTest, EarlySystemsHaveNoAdvertisingIdAndFallBackToTheMacAddress)
{
    // Below the version that has an advertising id, the id is empty and the device id falls back
    // to the MAC text.
    setSystemVersion("5.1");
    EXPECT_EQ(DESUtils::getDeviceIDFA(), "");
    EXPECT_EQ(DESUtils::getDeviceFileUdid(), DESUtils::macaddress());
    setSystemVersion("10.0");
    EXPECT_EQ(DESUtils::getDeviceIDFA(), host::DeviceInfo::advertisingIdentifier());
    EXPECT_EQ(DESUtils::getDeviceFileUdid(), host::DeviceInfo::advertisingIdentifier());
    const std::string mac = DESUtils::macaddress();
    // The MAC text may be empty on a host without one. When present it is six two-digit groups
    // joined by dashes: 6 * 2 + 5 = 17 characters.
    if (!mac.empty()) {
        EXPECT_EQ(mac.size(), 17u);
        EXPECT_EQ(mac[2], '-');
    }
}

TEST_F(DESUtilsTest, SharedDeviceIdMustBeARegularFileInsideTheConfiguredFolder)
{
    // shared is the permitted folder; outside holds a file with another id that must never be
    // taken.
    const std::string shared = root() + "/shared";
    const std::string outside = root() + "/outside";
    mkdir(shared.c_str(), 0700);
    mkdir(outside.c_str(), 0700);
    auto idFile = [&](const std::string& path, const std::string& id) {
        writeFile(path, "<plist><dict><key>devid</key><string>" + id + "</string></dict></plist>");
    };
    idFile(shared + "/id.plist", "SHARED-ID");
    idFile(outside + "/id.plist", "OUTSIDE-ID");
    // A link inside the permitted folder that leads to the file outside it.
    symlink((outside + "/id.plist").c_str(), (shared + "/link.plist").c_str());
    const std::string pointer = root() + "/jqinfo.dat";
    // The pointer file holds the path of the id file, and the folder setting bounds where that
    // path may lead.
    JQKitSettings::set(JQKitSettings::kSharedDeviceIdFile, pointer);
    JQKitSettings::set(JQKitSettings::kSharedDeviceIdFolder, shared);
    // The library file nests its id one dictionary deeper, under the DEVID key twice.
    writeFile(library() + "devid.plist",
              "<plist><dict><key>DEVID</key><dict><key>DEVID</key><string>LIBRARY-ID</string></dict></dict></plist>");

    // Only the first path is taken: it is absolute, inside the folder and a regular file, and its
    // trailing newline is trimmed. A ".." escape, a path outside, a link, a relative path, the
    // folder itself and a missing file all fall back to the library id.
    const std::pair<std::string, const char*> cases[] = {
        {shared + "/id.plist\n", "SHARED-ID"},     {shared + "/../outside/id.plist", "LIBRARY-ID"},
        {outside + "/id.plist", "LIBRARY-ID"},     {shared + "/link.plist", "LIBRARY-ID"},
        {"shared/id.plist", "LIBRARY-ID"},         {shared, "LIBRARY-ID"},
        {shared + "/missing.plist", "LIBRARY-ID"},
    };
    for (const auto& c : cases) {
        writeFile(pointer, c.first);
        EXPECT_EQ(DESUtils::getDeviceFileUdid(), c.second) << c.first;
    }
    // With the library file removed as well, the id comes from the system source.
    unlink((library() + "devid.plist").c_str());
    EXPECT_EQ(DESUtils::getDeviceFileUdid(), DESUtils::getSystemUdid());
}

TEST_F(DESUtilsTest, ChannelTextIsWrittenOnlyWhenItChanges)
{
    const std::string path = documents() + "JQChannel.txt";
    // An empty channel writes no file.
    DESUtils::makeChannel("");
    EXPECT_FALSE(DESUtils::isExistFile(path));
    DESUtils::makeChannel("appstore");
    EXPECT_EQ(fileText(path), "appstore");
    DESUtils::makeChannel("other");
    EXPECT_EQ(fileText(path), "other");
    // getChannel reads the bundle, not the file written above.
    EXPECT_EQ(DESUtils::getChannel(), "") << "the bundle has no channel file";
}

} // namespace
