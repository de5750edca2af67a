// Base64, in-memory inflate, gzip files and CCZ archives.
#include "tests/files/FilesTestSupport.h"

#include "engine/base/ZipUtils.h"
#include "engine/base/base64.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <zlib.h>

using namespace engine;
using filestest::Bytes;
using filestest::FilesTest;

namespace {

Bytes pattern(size_t size)
{
    Bytes out(size);
    uint32_t x = 7;
    for (size_t i = 0; i < size; ++i) {
        // A linear congruential step wrapping modulo 2^32 through uint32_t; bits 16 and up are
        // used because the low bits of such a generator repeat with short periods.
        x = x * 1103515245u + 12345u;
        out[i] = uint8_t((x >> 16) % 16); // compressible, not trivially
    }
    return out;
}

// windowBits 15 gives a zlib stream, 31 a gzip stream.
Bytes deflateWith(const Bytes& data, int windowBits)
{
    z_stream s{};
    // Level 9 and memory level 8; the windowBits argument alone picks the zlib or gzip wrapper.
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the whole output of one call, so a single deflate with Z_FINISH
    // must reach Z_STREAM_END; the resize then trims to what was written.
    Bytes out(deflateBound(&s, uLong(data.size())) + 32);
    s.next_in = const_cast<unsigned char*>(data.data());
    s.avail_in = unsigned(data.size());
    s.next_out = out.data();
    s.avail_out = unsigned(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Owns the buffer from the inflate calls as unsigned char[], released with delete[]; a null buffer
// reads as empty.
struct Inflated
{
    std::unique_ptr<unsigned char[]> data;
    int length = 0;
    Bytes bytes() const { return data ? Bytes(data.get(), data.get() + length) : Bytes(); }
};

// The input is taken by value so a mutable buffer can be passed. The output pointer starts
// non-null, so the test sees null only if the call writes one.
Inflated inflateWith(Bytes input, unsigned hint)
{
    Inflated r;
    unsigned char* out = reinterpret_cast<unsigned char*>(1); // must be overwritten
    r.length = ZipUtils::inflateBufferWithHint(input.data(), unsigned(input.size()), &out, hint);
    r.data.reset(out);
    return r;
}

// Holds buffers the readers allocate with malloc and frees them with std::free. bytes() checks
// data first, so a -1 length on failure is never used as a size.
struct Malloced
{
    unsigned char* data = nullptr;
    int length = 0;
    ~Malloced() { std::free(data); }
    Bytes bytes() const { return data ? Bytes(data, data + length) : Bytes(); }
};

// Prefixes a 16-byte CCZ header: 4-byte signature, big-endian 16-bit compression type at 4 and
// version at 6, bytes 8 to 11 zero, and the big-endian 32-bit uncompressed length at 12. A claim
// of 4000 (0x00000FA0) puts 00 00 0F A0 in bytes 12 to 15.
Bytes cczFile(const char* signature, uint16_t type, uint16_t version, uint32_t claimed, const Bytes& zlibStream)
{
    Bytes out(16 + zlibStream.size(), 0);
    std::memcpy(out.data(), signature, 4);
    out[4] = uint8_t(type >> 8);
    out[5] = uint8_t(type);
    out[6] = uint8_t(version >> 8);
    out[7] = uint8_t(version);
    for (int i = 0; i < 4; ++i)
        out[12 + i] = uint8_t(claimed >> (24 - 8 * i));
    std::copy(zlibStream.begin(), zlibStream.end(), out.begin() + 16);
    return out;
}

} // namespace

// Padding is optional, an unpadded trailing pair is dropped ("QUJDRA" gives "ABC"), whitespace and
// newlines are skipped, and text after the first '=' is ignored. A lone character followed by
// "===" is rejected with a null buffer and length 0, while empty input yields a non-null empty
// buffer.
TEST(Base64Test, DecodesPaddedUnpaddedAndNoisyText)
{
    struct Case
    {
        const char* text;
        const char* expected; // null: the text is rejected
    } cases[] = {
        {"QUJD", "ABC"},    {"QUI=", "AB"}, {"QQ==", "A"},          {"QUJDRA", "ABC"},       {"Q===", nullptr},
        {"QU\nJ D", "ABC"}, {"", ""},       {"QUJDREVG", "ABCDEF"}, {"QUJD=ignored", "ABC"},
    };
    for (const Case& c : cases) {
        // Starts non-null, so a rejection must visibly set the pointer to null.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int length =
            decodeBase64Buffer(reinterpret_cast<const unsigned char*>(c.text), unsigned(std::strlen(c.text)), &out);
        std::unique_ptr<unsigned char[]> owned(out);
        if (!c.expected) {
            EXPECT_EQ(out, nullptr) << c.text;
            EXPECT_EQ(length, 0) << c.text;
        } else {
            ASSERT_NE(out, nullptr) << c.text;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(length)), c.expected) << c.text;
        }
    }
}

// The 600 KiB output exceeds the 256 KiB hint and, in the second call, a zero hint; both times the
// buffer grows until all output fits.
TEST(InflateTest, GrowsPastTheHintAndReturnsEverything)
{
    Bytes data = pattern(600 * 1024);
    Inflated r = inflateWith(deflateWith(data, 15), 256 * 1024);
    EXPECT_EQ(r.length, int(data.size()));
    EXPECT_EQ(r.bytes(), data);
    Inflated tiny = inflateWith(deflateWith(data, 15), 0);
    EXPECT_EQ(tiny.bytes(), data);
}

// The same call accepts zlib (windowBits 15) and gzip (31) streams and gives identical bytes.
TEST(InflateTest, ZlibAndGzipStreamsGiveTheSameBytes)
{
    Bytes data = pattern(5000);
    EXPECT_EQ(inflateWith(deflateWith(data, 15), 100).bytes(), data);
    EXPECT_EQ(inflateWith(deflateWith(data, 31), 100).bytes(), data);
}

TEST(InflateTest, TruncatedOrCorruptStreamsFail)
{
    Bytes stream = deflateWith(pattern(300 * 1024), 15);
    Bytes truncated(stream.begin(), stream.begin() + long(stream.size() / 2));
    Bytes corrupt = stream;
    corrupt[corrupt.size() - 2] ^= 0xFF; // checksum
    // Half a stream, a damaged trailer byte, four arbitrary bytes and empty input each give length
    // 0 and a null buffer, never a partial result.
    for (const Bytes& bad : {truncated, corrupt, Bytes{1, 2, 3, 4}, Bytes{}}) {
        Inflated r = inflateWith(bad, 1024);
        EXPECT_EQ(r.length, 0);
        EXPECT_EQ(r.data, nullptr);
    }
}

TEST(InflateTest, OutputBeyondTheCapIsRefused)
{
    // All zeros compress to very little, so the input is small but expands to one byte past
    // kMaxUncompressedSize; the result is refused, not cut at the cap.
    Bytes zeros(size_t(ZipUtils::kMaxUncompressedSize) + 1, 0);
    Inflated r = inflateWith(deflateWith(zeros, 15), 1 << 20);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.data, nullptr);
}

// inflateBufferWithLimit accepts output up to and including the limit; a limit one byte short, or
// 64, gives null. inflateBufferPrefix instead stops after the requested 1000 bytes and returns
// just those, for both wrappers.
TEST(InflateTest, ALimitRefusesLongerStreamsAndAPrefixStopsThere)
{
    const Bytes data = pattern(300 * 1024);
    for (int windowBits : {15, 31}) {
        Bytes stream = deflateWith(data, windowBits);
        const auto limited = [&](unsigned limit) {
            Inflated r;
            unsigned char* out = reinterpret_cast<unsigned char*>(1); // must be overwritten
            r.length = ZipUtils::inflateBufferWithLimit(stream.data(), unsigned(stream.size()), &out, limit);
            r.data.reset(out);
            return r;
        };
        EXPECT_EQ(limited(unsigned(data.size())).bytes(), data) << "exactly at the limit";
        EXPECT_EQ(limited(unsigned(data.size()) + 1).bytes(), data);
        EXPECT_EQ(limited(unsigned(data.size()) - 1).data, nullptr) << "one byte past the limit";
        EXPECT_EQ(limited(64).data, nullptr);

        unsigned char* head = nullptr;
        const int length = ZipUtils::inflateBufferPrefix(stream.data(), unsigned(stream.size()), &head, 1000);
        const std::unique_ptr<unsigned char[]> owner(head);
        ASSERT_EQ(length, 1000);
        EXPECT_EQ(Bytes(head, head + length), Bytes(data.begin(), data.begin() + 1000));
    }
}

TEST_F(FilesTest, GzipFilesAreReadWhole)
{
    // Sizes cover an empty file, a small one, exactly 512 KiB and three times that plus 17, each
    // read whole into one malloc-ed buffer.
    for (size_t size : {size_t(0), size_t(1000), size_t(524288), size_t(524288 * 3 + 17)}) {
        Bytes data = pattern(size);
        std::string path = userRoot + "/f.gz";
        filestest::writeBytes(path, deflateWith(data, 31));
        Malloced r;
        r.length = ZipUtils::readGzipFile(path.c_str(), &r.data);
        EXPECT_EQ(r.length, int(size));
        EXPECT_EQ(r.bytes(), data);
    }
}

TEST_F(FilesTest, BadGzipFilesFail)
{
    Bytes stream = deflateWith(pattern(200000), 31);
    // The gzip trailer is a CRC-32 then the length, 8 bytes in all; cutting 20 bytes also removes
    // data, and flipping byte size-6 damages the CRC. Both, like a missing file, give -1 and null.
    Bytes truncated(stream.begin(), stream.begin() + long(stream.size() - 20));
    Bytes badCrc = stream;
    badCrc[badCrc.size() - 6] ^= 0x55;
    for (const Bytes& bad : {truncated, badCrc}) {
        std::string path = userRoot + "/bad.gz";
        filestest::writeBytes(path, bad);
        Malloced r;
        r.length = ZipUtils::readGzipFile(path.c_str(), &r.data);
        EXPECT_EQ(r.length, -1);
        EXPECT_EQ(r.data, nullptr);
    }
    Malloced missing;
    EXPECT_EQ(ZipUtils::readGzipFile((userRoot + "/none.gz").c_str(), &missing.data), -1);
}

TEST_F(FilesTest, PlainCCZIsReadThroughSearchPaths)
{
    Bytes data = pattern(70000);
    Bytes stream = deflateWith(data, 15);
    // The relative name resolves through the bundle search path; version 2 with compression type 0
    // is accepted.
    filestest::writeBytes(bundlePath("tex/a.pvr.ccz"), cczFile("CCZ!", 0, 2, uint32_t(data.size()), stream));
    Malloced r;
    r.length = ZipUtils::readCCZFile("tex/a.pvr.ccz", &r.data);
    EXPECT_EQ(r.length, int(data.size()));
    EXPECT_EQ(r.bytes(), data);
}

// An unsupported version or compression type, the encrypted signature at version 1, an unknown
// signature, a length claim off by one either way or huge, a file shorter than the header, and a
// damaged or truncated stream each give -1 and null.
TEST_F(FilesTest, BadCCZHeadersAndLengthsAreRejected)
{
    Bytes data = pattern(4000);
    Bytes stream = deflateWith(data, 15);
    uint32_t n = uint32_t(data.size());
    Bytes corrupt = stream;
    corrupt[corrupt.size() / 2] ^= 0xFF;
    struct Case
    {
        const char* name;
        Bytes file;
    } cases[] = {
        {"version 3", cczFile("CCZ!", 0, 3, n, stream)},
        {"compression 1", cczFile("CCZ!", 1, 0, n, stream)},
        {"encrypted version 1", cczFile("CCZp", 0, 1, n, stream)},
        {"signature", cczFile("CCX!", 0, 0, n, stream)},
        {"claims more", cczFile("CCZ!", 0, 0, n + 1, stream)},
        {"claims less", cczFile("CCZ!", 0, 0, n - 1, stream)},
        {"claims huge", cczFile("CCZ!", 0, 0, 0xFFFFFFF0u, stream)},
        {"short", Bytes{'C', 'C', 'Z', '!', 0, 0}},
        {"corrupt", cczFile("CCZ!", 0, 0, n, corrupt)},
        {"truncated", cczFile("CCZ!", 0, 0, n, Bytes(stream.begin(), stream.begin() + 10))},
    };
    for (const Case& c : cases) {
        filestest::writeBytes(bundlePath("bad.ccz"), c.file);
        Malloced r;
        r.length = ZipUtils::readCCZFile("bad.ccz", &r.data);
        EXPECT_EQ(r.length, -1) << c.name;
        EXPECT_EQ(r.data, nullptr) << c.name;
    }
}

// Decoding zero words yields the keystream itself. The first 512 words are all keyed; after that
// only words at 512 plus a multiple of 64 may change, and word 576 must. Running it twice restores
// zeros, so the same call encodes and decodes.
TEST(CCZKeyTest, KeystreamCoversFirst512WordsThenEvery64th)
{
    std::vector<unsigned int> words(1200, 0);
    ZipUtils::ccDecodeEncodedPvr(words.data(), int(words.size()));
    int changed512 = 0;
    for (int i = 0; i < 512; ++i)
        changed512 += words[size_t(i)] != 0;
    EXPECT_GT(changed512, 500); // a keystream word is zero only by chance
    for (int i = 512; i < 1200; ++i) {
        if ((i - 512) % 64 != 0) {
            EXPECT_EQ(words[size_t(i)], 0u) << i;
        }
    }
    EXPECT_NE(words[576], 0u);
    ZipUtils::ccDecodeEncodedPvr(words.data(), int(words.size()));
    EXPECT_EQ(words, std::vector<unsigned int>(1200, 0));
}

// The keystream follows the key set by setCCZKey; restoring the original key restores the original
// keystream, so no other state carries between calls.
TEST(CCZKeyTest, AnotherKeyGivesAnotherKeystream)
{
    std::array<uint32_t, 4> original = ZipUtils::getCCZKey();
    std::vector<unsigned int> a(16, 0), b(16, 0);
    ZipUtils::ccDecodeEncodedPvr(a.data(), 16);
    ZipUtils::setCCZKey(1, 2, 3, 4);
    ZipUtils::ccDecodeEncodedPvr(b.data(), 16);
    EXPECT_NE(a, b);
    ZipUtils::setCCZKey(original[0], original[1], original[2], original[3]);
    std::vector<unsigned int> c(16, 0);
    ZipUtils::ccDecodeEncodedPvr(c.data(), 16);
    EXPECT_EQ(a, c);
}
