// CCString: conversions, construction from data and formats, equality, copying.
#include <string>

#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;

class String : public basetest::PooledTest
{
};

TEST_F(String, BoolValueIsFalseOnlyForEmptyZeroAndFalse)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},     {"0", false},  {"false", false}, {"true", true}, {"1", true},
        {"FALSE", true}, {"0.0", true}, {"False", true},  {"no", true},   {" 0", true},
    };
    // Only the exact texts "", "0" and "false" read as false; other casings, "0.0" and a leading
    // space all read as true.
    for (auto [text, expected] : cases)
        EXPECT_EQ(expected, CCString::create(text)->boolValue()) << '"' << text << '"';
}

TEST_F(String, NumericConversionsFollowTheCLibrary)
{
    // The number is parsed up to the first non-digit, leading spaces are skipped, and a text with
    // no digits gives 0.
    EXPECT_EQ(12, CCString::create("12abc")->intValue());
    EXPECT_EQ(0, CCString::create("abc")->intValue());
    EXPECT_EQ(0, CCString::create("")->intValue());
    EXPECT_EQ(-7, CCString::create("  -7")->intValue());
    // -1 held in a 32-bit unsigned wraps to 2^32 - 1 = 4294967295.
    EXPECT_EQ(4294967295u, CCString::create("-1")->uintValue());
    EXPECT_FLOAT_EQ(2.5f, CCString::create("2.5x")->floatValue());
    EXPECT_DOUBLE_EQ(0.0, CCString::create("")->doubleValue());
    EXPECT_DOUBLE_EQ(-1e-3, CCString::create("-1e-3")->doubleValue());
}

TEST_F(String, CreateWithDataEndsAtTheFirstZeroByte)
{
    const unsigned char bytes[] = {'a', 0, 'b'};
    CCString* text = CCString::createWithData(bytes, 3);
    ASSERT_NE(nullptr, text);
    // The zero byte ends the text, so of three bytes only "a" remains.
    EXPECT_EQ(1u, text->length());
    EXPECT_STREQ("a", text->getCString());
    const unsigned char unterminated[] = {'x', 'y'};
    // The data needs no terminator of its own; two bytes give "xy".
    EXPECT_STREQ("xy", CCString::createWithData(unterminated, 2)->getCString());
    EXPECT_EQ(nullptr, CCString::createWithData(nullptr, 3));
}

TEST_F(String, FormattedTextIsCutAt102399Characters)
{
    EXPECT_STREQ("7-x", CCString::createFormatted("%d-%s", 7, "x")->getCString());
    std::string big(200000, 'q');
    CCString* cut = CCString::createFormatted("%s", big.c_str());
    // 200000 characters of input come out as 102399.
    EXPECT_EQ(102399u, cut->length());
}

TEST_F(String, EqualityIsByTextAndOnlyAmongStrings)
{
    CCString* a = CCString::create("same");
    CCString* b = CCString::create("same");
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(CCString::create("other")));
    // A non-string object or null is never equal, even when the text could match.
    EXPECT_FALSE(a->isEqual(CCInteger::create(0)));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_EQ(0, a->compare("same"));
    EXPECT_LT(a->compare("zzz"), 0);
}

TEST_F(String, CopyIsANewStringOwnedByTheCaller)
{
    CCString* source = CCString::create("text");
    CCObject* copy = source->copy();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(source, copy);
    EXPECT_TRUE(copy->isEqual(source));
    // The copy starts with a single reference that the caller must release, as done next.
    EXPECT_TRUE(copy->isSingleReference());
    copy->release();
}

TEST_F(String, FileFactoryGivesNullForAMissingFile)
{
    // A missing file gives nullptr, not an empty string.
    EXPECT_EQ(nullptr, CCString::createWithContentsOfFile("no/such/file.txt"));
}
