// Byte streams: growth, big-endian encoding, bounded readers, relabelling and message bodies.
#include "game/ZelIO.h"
#include "game/kivmsg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Lets unique_ptr return an output stream to ZelIO::freeOutputstream, so a failing ASSERT still
// frees it.
struct OutputDeleter {
    void operator()(_Outputstream* s) const { ZelIO::freeOutputstream(s); }
};
struct InputDeleter {
    void operator()(_Inputstream* s) const { ZelIO::freeIntputstream(s); }
};
using OutputPtr = std::unique_ptr<_Outputstream, OutputDeleter>;
using InputPtr = std::unique_ptr<_Inputstream, InputDeleter>;

Bytes written(const _Outputstream* s)
{
    // Only the bytes before position were written; the rest of the capacity is unused space.
    return Bytes(s->data, s->data + s->position);
}

InputPtr inputOf(const Bytes& bytes)
{
    // Callers pass temporaries such as inputOf({1, 2, 3}), so the stream keeps its own copy of the
    // bytes.
    return InputPtr(ZelIO::creatInputstream1(bytes.data(), static_cast<int>(bytes.size())));
}

// Frees a byte array the way scripts can: by turning it into an output stream.
Bytes takeArray(_byteArray* array)
{
    // The bytes are copied out first because wrapping the array in an output stream consumes it,
    // and freeing that stream releases the array too.
    Bytes bytes(array->data, array->data + array->length);
    ZelIO::freeOutputstream(ZelIO::creatOutputstream2(array));
    return bytes;
}

Bytes deflateBytes(const Bytes& plain, int windowBits)
{
    z_stream z{};
    // In zlib, windowBits 15 writes a zlib wrapper and 31 (15 + 16) a gzip wrapper, so the message
    // tests get both formats from one buffer.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus 32 bytes of slack lets one Z_FINISH call emit everything; the vector is
    // then cut to total_out.
    Bytes out(deflateBound(&z, plain.size()) + 32);
    z.next_in = const_cast<Bytef*>(plain.data());
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::unique_ptr<kivmsg> messageWithBody(const Bytes& body, int16_t compressed)
{
    auto msg = std::make_unique<kivmsg>();  // value-initialised: zero-filled
    msg->m_compressed = compressed;
    msg->m_length = static_cast<int32_t>(body.size());
    // The body is copied straight into m_body, so callers keep it within that array.
    std::copy(body.begin(), body.end(), msg->m_body);
    return msg;
}

// Growth sets the capacity to the bytes needed plus 200: after 98 bytes an int needs 102, which is
// over 100, so the block becomes 302.
TEST(ZelIOOutput, GrowsTwoHundredBeyondTheNeed)
{
    OutputPtr out(ZelIO::creatOutputstream1());
    EXPECT_EQ(out->capacity, 100);
    EXPECT_EQ(out->position, 0);
    for (int i = 0; i < 98; ++i)
        ASSERT_TRUE(ZelIO::writebyte(out.get(), i));
    EXPECT_EQ(out->capacity, 100);
    ASSERT_TRUE(ZelIO::writeint(out.get(), 0x0A0B0C0D));
    EXPECT_EQ(out->capacity, 302);
    EXPECT_EQ(out->position, 102);
    EXPECT_EQ(out->data[97], 97);  // contents survive the reallocation
    EXPECT_EQ(Bytes(out->data + 98, out->data + 102), (Bytes{0x0A, 0x0B, 0x0C, 0x0D}));
}

// Values are cut to their low bytes, not refused: 0x12345 keeps 0x2345 and the byte 300 keeps 44.
// Strings get a 2-byte big-endian length and no terminator.
TEST(ZelIOOutput, WritesBigEndianCutToTheFieldWidth)
{
    struct Case {
        const char* name;
        bool (*write)(_Outputstream*);
        Bytes expected;
    };
    const Case cases[] = {
        {"short -2", [](_Outputstream* s) { return ZelIO::writeShort(s, -2); }, {0xFF, 0xFE}},
        {"short 65535", [](_Outputstream* s) { return ZelIO::writeShort(s, 65535); }, {0xFF, 0xFF}},
        {"short 0x12345", [](_Outputstream* s) { return ZelIO::writeShort(s, 0x12345); }, {0x23, 0x45}},
        {"byte 300", [](_Outputstream* s) { return ZelIO::writebyte(s, 300); }, {44}},
        {"int", [](_Outputstream* s) { return ZelIO::writeint(s, 0x01020304); }, {1, 2, 3, 4}},
        {"int -1", [](_Outputstream* s) { return ZelIO::writeint(s, -1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"string abc", [](_Outputstream* s) { return ZelIO::writeString(s, "abc"); }, {0, 3, 'a', 'b', 'c'}},
        {"empty string", [](_Outputstream* s) { return ZelIO::writeString(s, ""); }, {0, 0}},
    };
    for (const Case& c : cases) {
        OutputPtr out(ZelIO::creatOutputstream1());
        EXPECT_TRUE(c.write(out.get())) << c.name;
        EXPECT_EQ(written(out.get()), c.expected) << c.name;
    }
}

TEST(ZelIOOutput, RefusesAStringItsLengthPrefixCannotDescribe)
{
    OutputPtr out(ZelIO::creatOutputstream1());
    // 65535 is the largest length 2 bytes can hold: FF FF then the text, 65537 bytes in all.
    const std::string longest(65535, 'x');
    ASSERT_TRUE(ZelIO::writeString(out.get(), longest.c_str()));
    EXPECT_EQ(out->position, 65537);
    EXPECT_EQ(out->data[0], 0xFF);
    EXPECT_EQ(out->data[1], 0xFF);

    const std::string tooLong(65536, 'x');
    // One byte more cannot be described, so the write fails and leaves nothing partial behind.
    EXPECT_FALSE(ZelIO::writeString(out.get(), tooLong.c_str()));
    EXPECT_EQ(out->position, 65537);
    EXPECT_FALSE(ZelIO::writeString(out.get(), nullptr));
}

// With 4 bytes written, a need of 96 reaches exactly 100 and fits, while 97 needs 101 and grows
// the block to 4 + 97 + 200 = 301. The position never moves.
TEST(ZelIOOutput, CheckmemoryGrowsOnlyWhenTheNeedDoesNotFit)
{
    OutputPtr out(ZelIO::creatOutputstream1());
    ASSERT_TRUE(ZelIO::writeint(out.get(), 1));
    struct Case {
        int need;
        int32_t capacity;
    };
    // A negative need asks for nothing: the stream stays as it is and nothing fails.
    const Case cases[] = {{-5, 100}, {0, 100}, {96, 100}, {97, 301}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ZelIO::checkmemory(out.get(), c.need)) << c.need;
        EXPECT_EQ(out->capacity, c.capacity) << c.need;
        EXPECT_EQ(out->position, 4) << c.need;
    }
    EXPECT_FALSE(ZelIO::checkmemory(nullptr, 1));
}

TEST(ZelIOOutput, ArrayBecomesAStreamPositionedAfterItsBytes)
{
    InputPtr in = inputOf({1, 2, 3, 4, 5});
    _byteArray* array = ZelIO::readbytes(in.get(), 3);
    ASSERT_EQ(array->length, 3);
    EXPECT_FALSE(ZelIO::writebytes(nullptr, array));

    OutputPtr out(ZelIO::creatOutputstream2(array));  // consumes the array
    ASSERT_TRUE(out);
    EXPECT_EQ(out->capacity, 100);
    ASSERT_TRUE(ZelIO::writebyte(out.get(), 9));
    EXPECT_EQ(written(out.get()), (Bytes{1, 2, 3, 9}));

    InputPtr wide = inputOf(Bytes(150, 0xEE));
    // An array longer than 100 sets the capacity to its own length, so the stream starts full.
    OutputPtr large(ZelIO::creatOutputstream2(ZelIO::readbytes(wide.get(), 150)));
    EXPECT_EQ(large->capacity, 150);
    EXPECT_EQ(large->position, 150);
}

TEST(ZelIOOutput, WritesAnArrayAndLeavesItToTheCaller)
{
    InputPtr in = inputOf({7, 8});
    _byteArray* array = ZelIO::readbytes(in.get(), 2);
    OutputPtr out(ZelIO::creatOutputstream1());
    // writebytes only reads the array, so it can be written twice and must still be freed, here by
    // takeArray.
    ASSERT_TRUE(ZelIO::writebytes(out.get(), array));
    ASSERT_TRUE(ZelIO::writebytes(out.get(), array));
    EXPECT_EQ(written(out.get()), (Bytes{7, 8, 7, 8}));
    EXPECT_EQ(takeArray(array), (Bytes{7, 8}));
}

TEST(ZelIOInput, NumericReadersAreBoundedAndSigned)
{
    // Reads are big-endian: FF FE reads as -2, and 80 00 00 01 as a negative int with the top and
    // bottom bits set.
    InputPtr in = inputOf({0xFF, 0xFE, 0xFF, 0xFE, 0x80, 0, 0, 1, 0xAA, 0xBB, 0xCC});
    EXPECT_EQ(ZelIO::readshort(in.get()), -2);
    EXPECT_EQ(ZelIO::readushort(in.get()), -2);
    EXPECT_EQ(ZelIO::readint(in.get()), static_cast<int>(0x80000001u));
    // Three bytes left: a 4-byte read fails without moving.
    EXPECT_EQ(ZelIO::readint(in.get()), -1);
    // The failed int read left the cursor at 8; the three bytes then come back as one unsigned
    // byte, 170, and one signed short.
    EXPECT_EQ(ZelIO::getPos(in.get()), 8);
    EXPECT_EQ(ZelIO::readbyte(in.get()), 0xAA);
    EXPECT_EQ(ZelIO::readshort(in.get()), static_cast<int16_t>(0xBBCC));
    EXPECT_EQ(ZelIO::readbyte(in.get()), -1);
    EXPECT_EQ(ZelIO::readshort(in.get()), -1);
    EXPECT_EQ(ZelIO::getPos(in.get()), 11);
}

TEST(ZelIOInput, ReadlongAndSkipMoveOnlyWhenTheBytesAreThere)
{
    // Of fifteen zero bytes, the first 8-byte read takes 8; the next finds only 7 left and leaves
    // the cursor at 8.
    InputPtr in = inputOf(Bytes(15, 0));
    EXPECT_EQ(ZelIO::readlong(in.get()), -1);
    EXPECT_EQ(ZelIO::getPos(in.get()), 8);
    EXPECT_EQ(ZelIO::readlong(in.get()), -1);  // 7 left
    EXPECT_EQ(ZelIO::getPos(in.get()), 8);
    // skip keeps the same rule: 8 with 7 left and any negative count return -1 without moving,
    // while exactly 7 returns 0 and reaches 15.
    EXPECT_EQ(ZelIO::skip(in.get(), 8), -1);
    EXPECT_EQ(ZelIO::skip(in.get(), -3), -1);
    EXPECT_EQ(ZelIO::skip(in.get(), 7), 0);
    EXPECT_EQ(ZelIO::getPos(in.get()), 15);
    EXPECT_EQ(ZelIO::skip(in.get(), 1), -1);
}

// The whole length is consumed but the text ends at the first zero byte: {0, 5, 'a', 'b', 0, 'c',
// 'd'} moves to 7 and returns "ab".
TEST(ZelIOInput, ReadStringTakesAnUnsignedLengthAndStopsAtZero)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
        int position;
    };
    // A prefix of 0x80 0x00 is 32768 as an unsigned length, not a negative one.
    Bytes wide{0x80, 0x00};
    wide.resize(2 + 0x8000, 'w');
    // A length or prefix that runs past the data gives an empty string with the cursor left at 0,
    // prefix included.
    const Case cases[] = {
        {"embedded zero", {0, 5, 'a', 'b', 0, 'c', 'd'}, "ab", 7},
        {"plain", {0, 3, 'x', 'y', 'z', 9}, "xyz", 5},
        {"empty", {0, 0}, "", 2},
        {"length beyond the data", {0, 5, 'a', 'b'}, "", 0},
        {"top bit set, too short", {0xFF, 0xFF, 'a'}, "", 0},
        {"half a length", {0}, "", 0},
        {"top bit set, all there", wide, std::string(0x8000, 'w'), 2 + 0x8000},
    };
    for (const Case& c : cases) {
        InputPtr in = inputOf(c.bytes);
        EXPECT_EQ(ZelIO::readString(in.get()), c.text) << c.name;
        EXPECT_EQ(ZelIO::getPos(in.get()), c.position) << c.name;
    }
}

TEST(ZelIOInput, ReadbytesCopiesOnlyWhatIsThere)
{
    InputPtr in = inputOf({1, 2, 3});
    // Requests beyond the 3 bytes or below zero still return an empty array, which takeArray
    // frees, and leave the cursor at 0.
    EXPECT_EQ(takeArray(ZelIO::readbytes(in.get(), 4)), Bytes{});
    EXPECT_EQ(takeArray(ZelIO::readbytes(in.get(), -1)), Bytes{});
    EXPECT_EQ(ZelIO::getPos(in.get()), 0);
    EXPECT_EQ(takeArray(ZelIO::readbytes(in.get(), 2)), (Bytes{1, 2}));
    EXPECT_EQ(takeArray(ZelIO::readbytes(in.get(), 0)), Bytes{});
    EXPECT_EQ(ZelIO::getPos(in.get()), 2);
}

TEST(ZelIOInput, RewoundOutputReadsBackOnlyTheWrittenBytes)
{
    _Outputstream* out = ZelIO::creatOutputstream1();
    ZelIO::writeShort(out, -2);
    // The short takes 2 bytes and the string 2 + 2, so the reader sees 6 bytes of the 100-byte
    // block.
    ZelIO::writeString(out, "hi");
    InputPtr in(ZelIO::creatInputstream2(out));
    EXPECT_EQ(ZelIO::readshort(in.get()), -2);
    EXPECT_EQ(ZelIO::readString(in.get()), "hi");
    EXPECT_EQ(ZelIO::readbyte(in.get()), -1);  // the rest of the 100-byte block is not data
}

TEST(ZelIOInput, CopiesGivenBytesAndRejectsImpossibleLengths)
{
    const unsigned char byte = 65;
    InputPtr one(ZelIO::creatInputstream1(&byte, 1));
    EXPECT_EQ(ZelIO::readbyte(one.get()), 65);
    InputPtr negative(ZelIO::creatInputstream1(&byte, -5));
    EXPECT_EQ(negative->length, 0);
    InputPtr none(ZelIO::creatInputstream1(nullptr, 10));
    EXPECT_EQ(ZelIO::readbyte(none.get()), -1);
}

TEST(ZelIOMessage, OpensPlainAndCompressedBodies)
{
    Bytes plain;
    for (int i = 0; i < 3000; ++i)
        plain.push_back(static_cast<uint8_t>(i % 7));
    struct Case {
        const char* name;
        Bytes body;
        int16_t compressed;
        Bytes expected;
    };
    // Only flag 1 inflates, and it accepts both zlib and gzip wrappers. Flag 2 passes even 78 9C
    // through unchanged, and a body that fails to inflate gives an empty stream.
    const Case cases[] = {
        {"plain", {0x41, 0x42, 0x43}, 0, {0x41, 0x42, 0x43}},
        {"flag other than 1 is plain", {0x78, 0x9C}, 2, {0x78, 0x9C}},
        {"zlib", deflateBytes(plain, 15), 1, plain},
        {"gzip", deflateBytes(plain, 31), 1, plain},
        {"garbage", {1, 2, 3, 4, 5, 6}, 1, {}},
        {"truncated zlib", Bytes{0x78, 0x9C, 0x63}, 1, {}},
    };
    for (const Case& c : cases) {
        auto msg = messageWithBody(c.body, c.compressed);
        InputPtr in(ZelIO::creatInputstream(msg.get()));
        // A stream comes back even when inflation fails, so its emptiness, not the pointer, shows
        // the failure.
        ASSERT_TRUE(in) << c.name;
        EXPECT_EQ(Bytes(in->data, in->data + in->length), c.expected) << c.name;
        EXPECT_EQ(msg->m_length, static_cast<int32_t>(c.body.size())) << c.name;  // record unchanged
        if (c.expected.empty()) {
            EXPECT_EQ(ZelIO::readshort(in.get()), -1) << c.name;
        }
    }
}

TEST(ZelIOMessage, ImpossibleBodyLengthGivesAnEmptyStream)
{
    // A negative length or one past kMaxBody gives an empty stream instead of a copy of that many
    // bytes.
    for (int32_t length : {-1, kivmsg::kMaxBody + 1}) {
        auto msg = messageWithBody({1, 2}, 0);
        msg->m_length = length;
        InputPtr in(ZelIO::creatInputstream(msg.get()));
        EXPECT_EQ(in->length, 0) << length;
    }
}

}  // namespace
