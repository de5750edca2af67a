// Property lists: XML and binary readers, conversion to engine containers, writing back.
#include "tests/files/FilesTestSupport.h"
#include "tests/support/BinaryPlistWriter.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCPropertyList.h"

using namespace engine;
using filestest::Bytes;
using filestest::FilesTest;

namespace {

// A compact text of an engine value tree, for comparing trees.
std::string describe(CCObject* object)
{
    if (auto* s = dynamic_cast<CCString*>(object))
        return "'" + s->getString() + "'";
    std::string out;
    if (auto* d = dynamic_cast<CCDictionary*>(object)) {
        out = "{";
        CCDICT_FOREACH(d, e)
        {
            out += std::string(e->getStrKey()) + ":" + describe(e->getObject()) + ",";
        }
        return out + "}";
    }
    if (auto* a = dynamic_cast<CCArray*>(object)) {
        out = "[";
        CCObject* item = nullptr;
        CCARRAY_FOREACH(a, item)
        {
            out += describe(item) + ",";
        }
        return out + "]";
    }
    return "?";
}

Bytes toBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

const char* const kSampleXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>count</key><integer>3</integer>
    <key>scale</key><real>0.5</real>
    <key>enabled</key><true/>
    <key>hidden</key><false/>
    <key>name</key><string>a &amp; b</string>
    <key>blob</key><data>AAEC</data>
    <key>frames</key>
    <array>
        <dict><key>x</key><integer>-7</integer></dict>
        <date>2020-01-01T00:00:00Z</date>
        <array><string></string><string>last</string></array>
    </array>
</dict>
</plist>
)";

// The same tree as kSampleXml, built for the binary encoder.
PlistValue sampleTree()
{
    PlistValue inner = PlistValue::makeDictionary();
    inner.dictionary.emplace_back("x", PlistValue::makeInteger(-7));
    PlistValue nested = PlistValue::makeArray();
    nested.array = {PlistValue::makeString(""), PlistValue::makeString("last")};
    PlistValue frames = PlistValue::makeArray();
    frames.array = {inner, PlistValue(), nested};
    PlistValue root = PlistValue::makeDictionary();
    root.dictionary = {{"count", PlistValue::makeInteger(3)},
                       {"scale", PlistValue::makeReal(0.5)},
                       {"enabled", PlistValue::makeBoolean(true)},
                       {"hidden", PlistValue::makeBoolean(false)},
                       {"name", PlistValue::makeString("a & b")},
                       {"blob", PlistValue()},
                       {"frames", frames}};
    return root;
}

const char* const kExpectedTree =
    "{count:'3',scale:'0.5',enabled:'1',hidden:'0',name:'a & b',frames:[{x:'-7',},['','last',],],}";

} // namespace

TEST_F(FilesTest, PlistNumbersBecomeStrings)
{
    filestest::writeText(bundlePath("sample.plist"), kSampleXml);
    CCDictionary* dict = CCDictionary::createWithContentsOfFile("sample.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->valueForKey("count")->intValue(), 3);
    EXPECT_FLOAT_EQ(dict->valueForKey("scale")->floatValue(), 0.5f);
    EXPECT_TRUE(dict->valueForKey("enabled")->boolValue());
    EXPECT_FALSE(dict->valueForKey("hidden")->boolValue());
    EXPECT_EQ(dict->objectForKey("blob"), nullptr); // data is dropped
    EXPECT_EQ(describe(dict), kExpectedTree);
}

TEST_F(FilesTest, XmlAndBinaryFormsGiveTheSameTree)
{
    filestest::writeText(bundlePath("x.plist"), kSampleXml);
    filestest::writeBytes(bundlePath("b.plist"), testsupport::BinaryPlistWriter::encode(sampleTree()));
    CCDictionary* fromXml = CCDictionary::createWithContentsOfFile("x.plist");
    CCDictionary* fromBinary = CCDictionary::createWithContentsOfFile("b.plist");
    ASSERT_NE(fromXml, nullptr);
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(describe(fromBinary), describe(fromXml));
    EXPECT_EQ(describe(fromBinary), kExpectedTree);
}

TEST_F(FilesTest, PlistReadersOwnershipAndMissingFiles)
{
    filestest::writeText(bundlePath("list.plist"),
                         "<plist><array><integer>1</integer><string>two</string></array></plist>");
    CCArray* array = fu->arrayFromPropertyListFile("list.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->retainCount(), 1u);
    EXPECT_EQ(describe(array), "['1','two',]");
    array->release();

    CCArray* empty = fu->arrayFromPropertyListFile("missing.plist");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
    empty->release();
    EXPECT_EQ(fu->dictionaryFromPropertyListFile("missing.plist"), nullptr);
    // A root of the other kind is no dictionary.
    EXPECT_EQ(fu->dictionaryFromPropertyListFile("list.plist"), nullptr);
}

TEST_F(FilesTest, MalformedPlistsAreRefused)
{
    Bytes binary = testsupport::BinaryPlistWriter::encode(sampleTree());
    Bytes badOffset = binary;
    badOffset[badOffset.size() - 1] = 0xFF; // offset table beyond the file
    Bytes cut(binary.begin(), binary.begin() + long(binary.size() / 2));

    // A dictionary whose only value is the dictionary itself.
    PlistValue self = PlistValue::makeDictionary();
    self.dictionary.emplace_back("k", PlistValue::makeInteger(0));
    Bytes cyclic = testsupport::BinaryPlistWriter::encode(self);
    // Objects: "k"(0), 0(1), dict(2) whose value reference points back at object 2.
    size_t dictAt = cyclic.size() - 32 - 3 * 4;
    uint32_t dictOffset =
        uint32_t(cyclic[dictAt + 8]) << 24 | cyclic[dictAt + 9] << 16 | cyclic[dictAt + 10] << 8 | cyclic[dictAt + 11];
    cyclic[dictOffset + 4] = 2;

    struct Case
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"bad-offset", badOffset},
        {"cut", cut},
        {"cyclic", cyclic},
        {"unclosed", toBytes("<plist><dict>")},
        {"key-without-value", toBytes("<plist><dict><key>a</key></dict></plist>")},
        {"bad-integer", toBytes("<plist><dict><key>a</key><integer>x1</integer></dict></plist>")},
        {"unknown-element", toBytes("<plist><dict><key>a</key><float>1</float></dict></plist>")},
    };
    for (const Case& c : cases) {
        PlistValue out;
        EXPECT_FALSE(CCPropertyList::parse(c.bytes.data(), c.bytes.size(), out)) << c.name;
        filestest::writeBytes(bundlePath("bad.plist"), c.bytes);
        EXPECT_EQ(fu->dictionaryFromPropertyListFile("bad.plist"), nullptr) << c.name;
    }
}

// Shared references let a small binary list stand for a huge tree: its text may reach 16 times
// the file's size (at least a mebibyte) and its values half a million, each counted once per
// reference; an XML list may hold 2^20 tags. Past a bound the list is refused with one log line.
TEST_F(FilesTest, BinaryListsExpandOnlyWithinTheirBudget)
{
    using Ref = testsupport::BinaryPlistWriter::Ref;
    // `refs` references to one text of `length` bytes, then an unshared text of `padding` bytes.
    const auto sharedText = [](size_t length, size_t refs, size_t padding) {
        testsupport::BinaryPlistWriter w;
        std::vector<Ref> items(refs, w.string(std::string(length, 's')));
        if (padding)
            items.push_back(w.string(std::string(padding, 'p')));
        return w.finish(w.array(items));
    };
    // `levels` arrays of 100 references, each to the one below, over one string.
    const auto sharedValues = [](int levels) {
        testsupport::BinaryPlistWriter w;
        Ref level = w.string("v");
        for (int i = 0; i < levels; ++i)
            level = w.array(std::vector<Ref>(100, level));
        return w.finish(level);
    };
    // XML shares nothing, but its document costs about a hundred bytes a tag.
    const auto trueValues = [](size_t count) {
        std::string text = "<plist><array>";
        for (size_t i = 0; i < count; ++i)
            text += "<true/>";
        return toBytes(text + "</array></plist>");
    };
    const struct
    {
        const char* name;
        Bytes bytes;
        bool read;
    } cases[] = {
        {"just under a mebibyte", sharedText(1024, 1023, 0), true},
        {"just past a mebibyte", sharedText(1024, 1025, 0), false},
        {"within 16 times a larger file", sharedText(1024, 2500, 200000), true},
        {"past 16 times a larger file", sharedText(1024, 3500, 200000), false},
        {"98 KB standing for a gigabyte", sharedText(65536, 16384, 0), false},
        {"ten thousand values", sharedValues(2), true},
        {"a million values", sharedValues(3), false},
        {"XML of a hundred thousand tags", trueValues(100000), true},
        {"XML past 2^20 tags", trueValues(1 << 20), false},
    };
    for (const auto& c : cases) {
        PlistValue out;
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        EXPECT_EQ(CCPropertyList::parse(c.bytes.data(), c.bytes.size(), out), c.read) << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("; refused") != std::string::npos, !c.read) << c.name << ": " << log;
        EXPECT_EQ(log.find("; refused"), log.rfind("; refused")) << c.name << ": one line";
    }

    // Read from a file, the refusal names it; the conversion's users get nothing.
    filestest::writeBytes(bundlePath("expanding.plist"), cases[1].bytes);
    testing::internal::CaptureStderr();
    CCArray* refused = fu->arrayFromPropertyListFile("expanding.plist");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->count(), 0u);
    refused->release();
    EXPECT_NE(log.find("expanding.plist': expands past"), std::string::npos) << log;
}

TEST_F(FilesTest, BinaryUtf16StringsBecomeUtf8)
{
    // bplist with one UTF-16 string: "é😀" (U+00E9, U+1F600 as a surrogate pair).
    Bytes file = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x63, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00, 8};
    file.insert(file.end(), {0, 0, 0, 0, 0, 0, 1, 1});
    for (uint64_t v : {1ull, 0ull, 15ull}) {
        for (int i = 7; i >= 0; --i)
            file.push_back(uint8_t(v >> (8 * i)));
    }
    PlistValue out;
    ASSERT_TRUE(CCPropertyList::parse(file.data(), file.size(), out));
    EXPECT_EQ(out.string, "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(FilesTest, WrittenPlistReadsBackWithoutNonStrings)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("<tag> & \"quote\""), "text");
    dict->setObject(CCInteger::create(5), "boxed");
    CCArray* list = CCArray::create();
    list->addObject(CCString::create("a"));
    list->addObject(CCInteger::create(1));
    CCDictionary* inner = CCDictionary::create();
    inner->setObject(CCString::create(" spaced "), "s");
    list->addObject(inner);
    dict->setObject(list, "list");

    std::string path = fu->getWritablePath() + "out.plist";
    ASSERT_TRUE(fu->writePropertyListFile(dict, path));
    CCDictionary* back = CCDictionary::createWithContentsOfFile(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(describe(back), "{text:'<tag> & \"quote\"',list:['a',{s:' spaced ',},],}");

    EXPECT_FALSE(fu->writePropertyListFile(dict, userRoot + "/no/such/folder/out.plist"));
}
