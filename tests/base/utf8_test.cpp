// UTF-8 counting and decoding, UTF-16 helpers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/ccFPSImages.h"
#include "engine/base/ccUTF8.h"

using namespace engine;

TEST(Utf8, LengthCountsOnlyCharactersThatFitTheLimit)
{
    // Three bytes hold two characters: one single-byte and one two-byte.
    const char text[] = "a\xC3\xA9"; // a, e-acute
    struct Case
    {
        const char* text;
        int length;
        // The count stops at the first character that would cross length; -1 means read to the
        // terminator. With length 2, the two-byte character would end at byte 3, so only "a"
        // counts.
        int expected;
    } cases[] = {
        {text, 3, 2},
        {text, 2, 1},
        {text, -1, 2},
        {text, 0, 0},
        {"", -1, 0},
        {nullptr, 4, 0},
        {"ab\0cd", 5, 2},    // stops at a zero byte
        {"\xE2\x82", -1, 0}, // cut by the terminator: not counted, nothing read past it
        {"\xF0\x9F\x98\x80z", -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ccUTF8Length(c.text, c.length)) << c.length;
}

TEST(Utf8, SkipTableByLeadByte)
{
    // The lead byte alone sets the skip: 0-191 skip 1, 192-223 skip 2, 224-239 skip 3, 240-247
    // skip 4, 248-251 skip 5, 252-253 skip 6, and 254-255 fall back to 1.
    const std::pair<unsigned char, int> cases[] = {{0, 1},   {191, 1}, {192, 2}, {223, 2}, {224, 3},
                                                   {239, 3}, {240, 4}, {247, 4}, {248, 5}, {251, 5},
                                                   {252, 6}, {253, 6}, {254, 1}, {255, 1}};
    for (auto [lead, skip] : cases)
        EXPECT_EQ(skip, ccUTF8Skip(lead)) << int(lead);
}

TEST(Utf8, DecodeKeepsTheLow16BitsAndMarksMalformedCharacters)
{
    int count = -1;
    // A four-byte character's value needs more than 16 bits, so only its low 16 bits, 0xF600, are
    // stored. The count is 1 and the array ends with a zero unit.
    std::unique_ptr<unsigned short[]> units(ccDecodeUTF8ToUTF16("\xF0\x9F\x98\x80", -1, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(0xF600, units[0]);
    EXPECT_EQ(0, units[1]);

    // a, e-acute, a stray continuation byte, a 2-byte lead followed by a plain letter, x
    units.reset(ccDecodeUTF8ToUTF16("a\xC3\xA9\x80\xC3zx", -1, &count));
    // Each malformed character becomes 0xFFFF.
    const unsigned short expected[] = {'a', 0xE9, 0xFFFF, 0xFFFF, 'x'};
    ASSERT_EQ(5, count); // the broken pair swallows the z as its second byte
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], units[i]) << i;
}

TEST(Utf16, LengthVectorAndSearch)
{
    const unsigned short text[] = {'a', 'b', ' ', 0x3000, 0};
    // Units are counted up to the terminating zero.
    EXPECT_EQ(4, ccUTF16Length(text));
    std::vector<unsigned short> units = ccUTF16VectorFromString(text);
    EXPECT_EQ(4u, units.size());
    // The result is the index of the last unit differing from the given one, or -1 when every unit
    // matches or the vector is empty.
    EXPECT_EQ(3, ccUTF16FindLastNot(units, ' '));
    EXPECT_EQ(2, ccUTF16FindLastNot(units, 0x3000));
    EXPECT_EQ(-1, ccUTF16FindLastNot(std::vector<unsigned short>{'x', 'x'}, 'x'));
    EXPECT_EQ(-1, ccUTF16FindLastNot(std::vector<unsigned short>{}, 'x'));
}

TEST(Utf16, TrimTrailingSpaceRemovesTheWholeRun)
{
    std::vector<unsigned short> trailing = {'a', 'b', ' ', 0x3000};
    // The whole trailing run of space units goes, including 0x3000, while spaces before other text
    // are kept.
    ccTrimTrailingUnicodeSpace(trailing);
    EXPECT_EQ((std::vector<unsigned short>{'a', 'b'}), trailing);

    std::vector<unsigned short> leading = {' ', 'a', 'b'};
    ccTrimTrailingUnicodeSpace(leading);
    EXPECT_EQ((std::vector<unsigned short>{' ', 'a', 'b'}), leading);

    std::vector<unsigned short> allSpace = {'\t', 0x2028};
    ccTrimTrailingUnicodeSpace(allSpace);
    EXPECT_TRUE(allSpace.empty());
}

TEST(Utf16, UnicodeSpaces)
{
    // Tab, CR, space, NEL, no-break space and the other listed units count as spaces.
    for (unsigned short unit : {9, 13, 32, 133, 160, 5760, 8192, 8202, 8232, 8233, 8239, 8287, 12288}) {
        EXPECT_TRUE(ccIsUnicodeSpace(unit)) << unit;
    }
    // 8203 and 0xFEFF are not treated as spaces.
    for (unsigned short unit : {8, 14, 97, 8203, 0xFEFF})
        EXPECT_FALSE(ccIsUnicodeSpace(unit)) << unit;
}

TEST(FpsImages, Length)
{
    // This pins the value ccFpsImagesLength returns, so any change to it must update the number
    // here.
    EXPECT_EQ(6953u, ccFpsImagesLength());
}
