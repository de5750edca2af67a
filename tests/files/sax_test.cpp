// The SAX-style XML reader.
#include "tests/files/FilesTestSupport.h"

#include "engine/base/CCSAXParser.h"

#include <cstring>

using namespace engine;
using filestest::FilesTest;

namespace {

// Records every callback as one line of text.
class Recorder : public CCSAXDelegator {
public:
    // Attributes arrive as a null-terminated array alternating name and value, so <map a='1'
    // b='2'/> records "start map a 1 b 2". The context passed in must be the reader itself.
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        EXPECT_EQ(ctx, reader);
        std::string line = std::string("start ") + name;
        for (const char** a = atts; *a; ++a)
            line += std::string(" ") + *a;
        events.push_back(line);
    }
    void endElement(void*, const char* name) override { events.push_back(std::string("end ") + name); }
    // The text must be null-terminated exactly at len, which the strlen comparison checks.
    void textHandler(void*, const char* s, int len) override
    {
        EXPECT_EQ(size_t(len), std::strlen(s));
        events.push_back("text " + std::string(s, size_t(len)));
    }

    CCSAXReader* reader = nullptr;
    std::vector<std::string> events;
};

// Parses a buffer with a fresh reader prepared for UTF-8 and returns every event recorded; ok
// carries parseBuffer's result.
std::vector<std::string> parse(const std::string& xml, bool* ok)
{
    CCSAXReader reader;
    Recorder recorder;
    recorder.reader = &reader;
    EXPECT_TRUE(reader.prepare("UTF-8"));
    reader.setCallbackTarget(&recorder);
    *ok = reader.parseBuffer(xml.data(), int(xml.size()));
    return recorder.events;
}

}  // namespace

TEST(SAXReaderTest, ReportsElementsAttributesAndTextInOrder)
{
    struct Case {
        const char* xml;
        std::vector<std::string> events;
    } cases[] = {
        {"<map a='1' b='2'/>", {"start map a 1 b 2", "end map"}},
        {"<p>one<br/>two</p>", {"start p", "text one", "start br", "end br", "text two", "end p"}},
        {"<?xml version='1.0'?><!-- c --><d><![CDATA[x<y]]></d>", {"start d", "text x<y", "end d"}},
        {"<t>caf\xC3\xA9 &amp; co</t>", {"start t", "text caf\xC3\xA9 & co", "end t"}},
    };
    // A self-closing element yields start and end; text around a child arrives as separate pieces;
    // the declaration and comment give no events, while CDATA arrives as plain text and &amp;
    // arrives decoded.
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(parse(c.xml, &ok), c.events) << c.xml;
        EXPECT_TRUE(ok) << c.xml;
    }
}

TEST(SAXReaderTest, MalformedXmlIsReportedAsFailure)
{
    // For each of these malformed inputs, including a repeated attribute, no event reaches the
    // delegate at all, so a failed parse hands over no part of the document.
    for (const char* xml : {"<a><b></a>", "<a", "<a x='1' x='2'/>", "text only <"}) {
        bool ok = true;
        EXPECT_TRUE(parse(xml, &ok).empty()) << xml;
        EXPECT_FALSE(ok) << xml;
    }
}

TEST_F(FilesTest, SAXParseFileReadsThroughSearchPaths)
{
    filestest::writeText(bundlePath("maps/m.tmx"), "<map w='2'><layer/></map>");
    fu->addSearchPath("maps");
    CCSAXReader reader;
    Recorder recorder;
    recorder.reader = &reader;
    reader.setCallbackTarget(&recorder);
    // parseFile finds m.tmx through the added "maps" search path and needs no prepare call first.
    EXPECT_TRUE(reader.parseFile("m.tmx"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start map w 2", "start layer", "end layer", "end map"}));

    recorder.events.clear();
    filestest::writeText(bundlePath("empty.tmx"), "");
    // A missing file and an empty file both give false and no events.
    EXPECT_FALSE(reader.parseFile("missing.tmx"));
    EXPECT_FALSE(reader.parseFile("empty.tmx"));
    EXPECT_TRUE(recorder.events.empty());
}
