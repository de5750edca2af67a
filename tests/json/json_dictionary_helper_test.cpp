/*
 * Tests a JSON reading layer built on rapidjson. parseJsonDocument either fills the document or
 * leaves it null and writes an error text. The JsonDictionaryHelper singleton reads typed members
 * from any value, and gives back the caller's default when a member is absent, null or of another
 * kind. Each helper test parses its text through parsed(), so a bad sample is reported with the
 * parser's message. A data-holding class is also checked to keep its own copy of the bytes it
 * receives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "extensions/gui/CCData.h"
#include "extensions/gui/JsonDictionaryHelper.h"

using engine::CCData;
using engine::extension::JsonDictionaryHelper;
using engine::extension::kMaxJsonDepth;
using engine::extension::parseJsonDocument;

namespace {

// Parses the text and returns the document. A failed parse becomes a test failure carrying the
// error text, and the document returned is then whatever the parser left, which the parse tests
// below show is null.
rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document document;
    std::string error;
    EXPECT_TRUE(parseJsonDocument(document, text.data(), text.size(), error)) << error;
    return document;
}

// All getters are called through this const reference, so every one of them must be callable on a
// const helper.
const JsonDictionaryHelper& helper() { return *JsonDictionaryHelper::instance(); }

TEST(CCData, OwnsACopyOfTheBytes) {
    unsigned char source[] = {1, 2, 3};
    // The source buffer is changed after construction; bytes()[0] must still read 1, not 9, so the
    // object cannot point into the caller's array.
    CCData* data = new CCData(source, 3);
    source[0] = 9;
    ASSERT_EQ(data->byteCount(), 3u);
    EXPECT_EQ(data->bytes()[0], 1);
    EXPECT_EQ(data->bytes()[2], 3);
    data->release();

    // A null pointer with a nonzero length gives an empty object: the count drops to 0 and bytes()
    // is null.
    CCData empty(nullptr, 5);
    EXPECT_EQ(empty.byteCount(), 0u);
    EXPECT_EQ(empty.bytes(), nullptr);
}

TEST(JsonDictionaryHelper, NullMembersCountAsMissingExceptForContainsKey) {
    // A member whose value is null reads as missing to the typed getters, yet containsKey still
    // reports the key.
    const rapidjson::Document doc = parsed(R"({"tag": null, "n": 3})");
    EXPECT_EQ(helper().intValue(doc, "tag", 0), 0);
    EXPECT_EQ(helper().intValue(doc, "absent", 0), 0);
    // A second, nonzero default proves the null member yields the default rather than being read
    // as 0.
    EXPECT_EQ(helper().intValue(doc, "tag", -4), -4);
    EXPECT_TRUE(helper().containsKey(doc, "tag"));
    EXPECT_FALSE(helper().containsKey(doc, "absent"));
    EXPECT_EQ(helper().intValue(doc, "n", 0), 3);
}

TEST(JsonDictionaryHelper, TypedGettersByKind) {
    const rapidjson::Document doc = parsed(R"({
        "int": 3, "neg": -7, "big": 5000000000, "float": 2.75, "text": "hi", "one": 1, "yes": true,
        "no": false, "str_true": "true", "arr": ["a", null, 4], "obj": {"k": 1}})");
    const auto& h = helper();
    // Numbers: any kind reads as a float; only a 32-bit integer reads as an int.
    EXPECT_FLOAT_EQ(h.floatValue(doc, "int", -1), 3.0f);
    // 5000000000 is beyond 32 bits but still reads as the float 5e9; intValue below refuses the
    // same member.
    EXPECT_FLOAT_EQ(h.floatValue(doc, "big", -1), 5e9f);
    EXPECT_FLOAT_EQ(h.floatValue(doc, "float", -1), 2.75f);
    EXPECT_FLOAT_EQ(h.floatValue(doc, "text", -1), -1.0f);
    EXPECT_EQ(h.intValue(doc, "neg", 0), -7);
    // 2.75 is not an integer, so intValue returns the default 11 instead of truncating to 2.
    EXPECT_EQ(h.intValue(doc, "float", 11), 11);
    EXPECT_EQ(h.intValue(doc, "big", 11), 11);
    EXPECT_EQ(h.intValue(doc, "text", 11), 11);
    // Booleans: only true is true once the member is present.
    EXPECT_TRUE(h.boolValue(doc, "yes", false));
    EXPECT_FALSE(h.boolValue(doc, "no", true));
    // The number 1 and the text true are present but not booleans; they give false, not the
    // default true.
    EXPECT_FALSE(h.boolValue(doc, "one", true));
    EXPECT_FALSE(h.boolValue(doc, "str_true", true));
    EXPECT_TRUE(h.boolValue(doc, "absent", true));
    // Texts and arrays.
    EXPECT_STREQ(h.stringValue(doc, "text", nullptr), "hi");
    // A number is not text, so the null default comes back.
    EXPECT_EQ(h.stringValue(doc, "int", nullptr), nullptr);
    EXPECT_EQ(h.arraySize(doc, "arr", -1), 3);
    // An object is not an array, so arraySize falls back to -1.
    EXPECT_EQ(h.arraySize(doc, "obj", -1), -1);
    EXPECT_STREQ(h.stringAt(doc, "arr", 0, "d"), "a");
    // Index 1 holds null and index 2 a number, so neither is text and both give the default; index
    // 3 is one past the end and -1 is negative.
    EXPECT_STREQ(h.stringAt(doc, "arr", 1, "d"), "d");
    EXPECT_STREQ(h.stringAt(doc, "arr", 2, "d"), "d");
    EXPECT_STREQ(h.stringAt(doc, "arr", 3, "d"), "d");
    EXPECT_STREQ(h.stringAt(doc, "arr", -1, "d"), "d");
    // objectAt returns the element whatever its kind, and a null value for an index past the end.
    EXPECT_EQ(h.objectAt(doc, "arr", 2).GetInt(), 4);
    EXPECT_TRUE(h.objectAt(doc, "arr", 3).IsNull());
    // Indexing a member that is an object rather than an array also yields null.
    EXPECT_TRUE(h.elementOfArrayMember(doc, "obj", 0).IsNull());
    // memberObject returns the nested value itself, so getters can be chained on it.
    EXPECT_EQ(h.intValue(h.memberObject(doc, "obj"), "k", 0), 1);
}

TEST(JsonDictionaryHelper, GettersOnTheNullOfAMissingKeyOrANonObjectGiveDefaults) {
    const rapidjson::Document doc = parsed(R"({"list": [1, 2], "n": 5})");
    const auto& h = helper();
    // memberObject gives null for a missing key, an array or a number; every getter on those
    // values returns its default and containsKey is false.
    for (const rapidjson::Value* value : {&h.memberObject(doc, "absent"), &h.memberObject(doc, "list"),
                                          &h.memberObject(doc, "n")}) {
        EXPECT_EQ(h.intValue(*value, "n", 8), 8);
        EXPECT_FLOAT_EQ(h.floatValue(*value, "n", 8.5f), 8.5f);
        EXPECT_TRUE(h.boolValue(*value, "n", true));
        EXPECT_STREQ(h.stringValue(*value, "n", "d"), "d");
        EXPECT_EQ(h.arraySize(*value, "n", 8), 8);
        EXPECT_STREQ(h.stringAt(*value, "n", 0, "d"), "d");
        EXPECT_TRUE(h.objectAt(*value, "n", 0).IsNull());
        EXPECT_FALSE(h.containsKey(*value, "n"));
        EXPECT_TRUE(h.memberObject(*value, "n").IsNull());
    }
}

TEST(JsonDictionaryHelper, FirstOfTwoMembersWithOneNameWins) {
    // Duplicate names are kept and the lookup takes the first. The third name holds an embedded
    // NUL after a, and with the first match winning, a still reads 1.
    const rapidjson::Document doc = parsed(R"({"a": 1, "a": 2, "a\u0000b": 3})");
    EXPECT_EQ(helper().intValue(doc, "a", 0), 1);
}

TEST(ParseJsonDocument, ReportsSyntaxErrorsWithTheirOffsetAndLeavesANullDocument) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Offsets are byte positions. The trailing comma fails at the closing brace, byte 8. Empty
    // input fails at 0, and the text after a complete object fails at its x, byte 3. The last case
    // checks the message text instead.
    for (const Case& c : {Case{R"({"a": 1,})", "offset 8"}, Case{"", "offset 0"}, Case{"{} x", "offset 3"},
                          Case{R"({"a": tru})", "Invalid value"}}) {
        rapidjson::Document document;
        // Starting as an object lets IsNull afterwards show that the failed parse reset the
        // document.
        document.SetObject();
        std::string error;
        EXPECT_FALSE(parseJsonDocument(document, c.text, std::strlen(c.text), error)) << c.text;
        EXPECT_TRUE(document.IsNull());
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ParseJsonDocument, RefusesNestingDeeperThanTheLimitWithoutRecursing) {
    // Exactly kMaxJsonDepth nested arrays parse, so the limit itself is allowed.
    const std::string ok = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    rapidjson::Document document;
    std::string error;
    EXPECT_TRUE(parseJsonDocument(document, ok.data(), ok.size(), error)) << error;

    const int deep = 10000;
    // 10000 levels is far past the limit; the parse must fail with an error naming the limit of 64
    // and leave a null document.
    const std::string hostile = std::string(deep, '[') + std::string(deep, ']');
    EXPECT_FALSE(parseJsonDocument(document, hostile.data(), hostile.size(), error));
    EXPECT_TRUE(document.IsNull());
    EXPECT_NE(error.find("nesting deeper than 64"), std::string::npos) << error;
}

}  // namespace
