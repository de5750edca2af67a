// Resource files a script loads that are refused: property lists that would expand far beyond
// their size (a sprite sheet, a particle description) and a char map with a negative item
// size. Each refusal is one log line and gives no object; files of the same shape within
// their bounds still load.
#include <fstream>

#include "tests/luascene/luascene_support.h"
#include "tests/support/BinaryPlistWriter.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::BinaryPlistWriter;
using Entries = std::vector<std::pair<BinaryPlistWriter::Ref, BinaryPlistWriter::Ref>>;

// One text of `length` bytes that a binary list refers to `refs` times (none when 0).
struct SharedText
{
    size_t length = 0;
    size_t refs = 0;
};

// The shared text as a "notes" entry (an array of references to it), for any dictionary.
void addNotes(BinaryPlistWriter& writer, Entries& entries, const SharedText& text)
{
    if (text.refs == 0)
        return;
    const BinaryPlistWriter::Ref shared = writer.string(std::string(text.length, 'n'));
    entries.emplace_back(writer.string("notes"), writer.array(std::vector<BinaryPlistWriter::Ref>(text.refs, shared)));
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

class ResourceRefusals : public luascene::SceneTest
{
  protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        png = luascene::solidPng("refusals.png", 16, 16, 255, 255, 255);
        dir = png.substr(0, png.rfind('/') + 1);
    }

    // A sheet of `frames` frames on refusals.png whose keys and values are shared between the
    // frames, as writers of the binary form store them.
    std::string sheet(const std::string& name, size_t frames, const SharedText& text)
    {
        BinaryPlistWriter w;
        const Entries frame = {{w.string("frame"), w.string("{{0,0},{4,4}}")},
                               {w.string("offset"), w.string("{0,0}")},
                               {w.string("rotated"), w.add(engine::PlistValue::makeBoolean(false))},
                               {w.string("sourceSize"), w.string("{4,4}")}};
        const BinaryPlistWriter::Ref frameRef = w.dictionary(frame);
        Entries frameList;
        for (size_t i = 0; i < frames; ++i)
            frameList.emplace_back(w.string(name + std::to_string(i)), frameRef);
        Entries root = {
            {w.string("frames"), w.dictionary(frameList)},
            {w.string("metadata"), w.dictionary({{w.string("format"), w.add(engine::PlistValue::makeInteger(2))},
                                                 {w.string("textureFileName"), w.string("refusals.png")}})}};
        addNotes(w, root, text);
        const std::string path = dir + name + ".plist";
        writeFile(path, w.finish(w.dictionary(root)));
        return path;
    }

    // A gravity emitter on refusals.png.
    std::string particles(const std::string& name, const SharedText& text)
    {
        BinaryPlistWriter w;
        Entries root;
        const auto number = [&](const char* key, double value) {
            root.emplace_back(w.string(key), w.add(engine::PlistValue::makeReal(value)));
        };
        number("maxParticles", 20);
        number("emitterType", 0);
        number("particleLifespan", 1);
        number("speed", 30);
        number("startParticleSize", 4);
        root.emplace_back(w.string("textureFileName"), w.string("refusals.png"));
        addNotes(w, root, text);
        const std::string path = dir + name + ".plist";
        writeFile(path, w.finish(w.dictionary(root)));
        return path;
    }

    std::string png;
    std::string dir;
};

// 32 KiB of text referred to 4,096 times: 128 MiB from a file of 40 KB.
const SharedText kExpanding{32 * 1024, 4096};
const char* const kBudgetRefusal = "expands past";

TEST_F(ResourceRefusals, SpriteSheetExpandingFarBeyondItsSizeIsRefused)
{
    // Shared keys and values within the bounds: two thousand frames load.
    const std::string shared = sheet("shared", 2000, SharedText{64, 1000});
    EXPECT_EQ(testsupport::countOf(
                  logOf("CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile('" + shared + "')"),
                  kBudgetRefusal),
              0u);
    EXPECT_EQ(eval("CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('shared1999') ~= nil"), "true");

    const std::string expanding = sheet("expanding", 1, kExpanding);
    const std::string log =
        logOf("CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile('" + expanding + "')");
    EXPECT_EQ(testsupport::countOf(log, kBudgetRefusal), 1u) << log;
    EXPECT_NE(log.find(expanding), std::string::npos) << log;
    EXPECT_EQ(eval("CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('expanding0')"), "nil");
}

TEST_F(ResourceRefusals, ParticleDescriptionExpandingFarBeyondItsSizeIsRefused)
{
    const std::string shared = particles("shared_emitter", SharedText{64, 1000});
    EXPECT_EQ(eval("tolua.type(CCParticleSystemQuad:create('" + shared + "'))"), "CCParticleSystemQuad");

    const std::string expanding = particles("expanding_emitter", kExpanding);
    testing::internal::CaptureStderr();
    EXPECT_EQ(eval("CCParticleSystemQuad:create('" + expanding + "')"), "nil");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::countOf(log, kBudgetRefusal), 1u) << log;
}

TEST_F(ResourceRefusals, CharMapWithANegativeItemSizeIsRefused)
{
    const struct
    {
        const char* name;
        int width;
        int height;
        const char* refusal; // null: the label is made
    } cases[] = {
        {"digits", 4, 8, nullptr},
        {"narrow", -16, 8, "\"itemWidth\" of -16"},
        {"flat", 4, -1, "\"itemHeight\" of -1"},
        {"neither", -4, -4, "\"itemWidth\" of -4"},
    };
    for (const auto& c : cases) {
        const std::string path = dir + c.name + ".plist";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                               "<key>version</key><integer>1</integer>"
                               "<key>textureFilename</key><string>refusals.png</string>"
                               "<key>itemWidth</key><integer>"
                            << c.width << "</integer><key>itemHeight</key><integer>" << c.height
                            << "</integer><key>firstChar</key><integer>48</integer></dict></plist>\n";
        testing::internal::CaptureStderr();
        const std::string made = eval("tolua.type(CCLabelAtlas:create('0123', '" + path + "'))");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(made, c.refusal ? "nil" : "CCLabelAtlas") << c.name;
        EXPECT_EQ(testsupport::countOf(log, "refused"), c.refusal ? 1u : 0u) << c.name << ": " << log;
        if (c.refusal) {
            EXPECT_NE(log.find(c.refusal), std::string::npos) << c.name << ": " << log;
        }
    }
}

} // namespace
