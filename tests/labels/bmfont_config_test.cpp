// Bitmap-font description parsing, malformed lines, and the configuration cache.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Parses text as if it were the font file named by file, keeping the set of char ids it returns.
// The destructor releases the configuration it made.
struct Parsed
{
    CCBMFontConfiguration* config = new CCBMFontConfiguration();
    std::unique_ptr<std::set<unsigned int>> chars;
    explicit Parsed(const std::string& text, const char* file = "fonts/a.fnt")
        : chars(config->parseFntContents(text, file))
    {
    }
    ~Parsed() { config->release(); }
};

} // namespace

TEST(BMFontConfig, InfoCommonAndPageLines)
{
    // Padding is read in the order top, right, bottom, left. The page file resolves against the
    // font's folder, so "font.png" becomes "fonts/font.png".
    Parsed p("info face=\"Arial\" size=32 padding=1,2,3,4 spacing=1,1\n"
             "common lineHeight=38 base=30 scaleW=256 scaleH=256 pages=1 packed=0\n"
             "page id=0 file=\"font.png\"\n");
    const ccBMFontPadding& pad = p.config->getPadding();
    EXPECT_EQ(pad.top, 1);
    EXPECT_EQ(pad.right, 2);
    EXPECT_EQ(pad.bottom, 3);
    EXPECT_EQ(pad.left, 4);
    EXPECT_EQ(p.config->getCommonHeight(), 38);
    EXPECT_STREQ(p.config->getAtlasName(), "fonts/font.png");
    EXPECT_TRUE(p.chars->empty());
}

TEST(BMFontConfig, PageImageOutsideTheGameIsRefused)
{
    // Absolute page paths and paths that climb above the game's root are refused. The atlas name
    // stays empty, and the log names the font file.
    for (const char* page : {"../../../etc/passwd", "/etc/passwd", "sub/../../../x.png", ".."}) {
        testing::internal::CaptureStderr();
        Parsed p(std::string("page id=0 file=\"") + page + "\"\n");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(p.config->getAtlasName(), "") << page;
        EXPECT_NE(log.find("'fonts/a.fnt' names a page image outside the game"), std::string::npos) << log;
    }
    Parsed inside("page id=0 file=\"sub/page.png\"\n");
    EXPECT_STREQ(inside.config->getAtlasName(), "fonts/sub/page.png");
    // From fonts/, "../pages/page.png" stays inside the game and resolves to "pages/page.png".
    Parsed beside("page id=0 file=\"../pages/page.png\"\n");
    EXPECT_STREQ(beside.config->getAtlasName(), "pages/page.png");
}

TEST(BMFontConfig, CharLineGivesRectOffsetsAndAdvance)
{
    Parsed p("chars count=95\n"
             "char id=65 x=10 y=20 width=30 height=40 xoffset=-2 yoffset=5 xadvance=28 page=0 chnl=0\n");
    ASSERT_EQ(p.chars->size(), 1u);
    EXPECT_EQ(*p.chars->begin(), 65u);
    const ccBMFontGlyph* g = p.config->glyphForChar(65);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->charID, 65u);
    EXPECT_TRUE(g->rect.equals(CCRect(10, 20, 30, 40)));
    EXPECT_EQ(g->xOffset, -2);
    EXPECT_EQ(g->yOffset, 5);
    EXPECT_EQ(g->xAdvance, 28);
    EXPECT_EQ(p.config->glyphCount(), 1u);
}

TEST(BMFontConfig, KerningKeyedByPair)
{
    Parsed p("kernings count=2\nkerning first=65 second=86 amount=-3\nkerning first=65 second=86 amount=-4\n");
    ASSERT_TRUE(p.config->hasKerning());
    tCCKerningHashElement* element = nullptr;
    // The table key puts the first id in the high 16 bits and the second in the low bits: (65 <<
    // 16) | 86 = 4259840 + 86 = 4259926.
    int key = (65 << 16) | 86;
    HASH_FIND_INT(p.config->getKerningTable(), &key, element);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->amount, -4); // a repeated pair: the later line wins
    EXPECT_EQ(p.config->kerningBetween(65, 86), -4);
    // Kerning is ordered, so the reversed pair has none.
    EXPECT_EQ(p.config->kerningBetween(86, 65), 0);
}

TEST(BMFontConfig, RepeatedCharIdKeepsTheLaterGlyph)
{
    Parsed p("char id=66 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=5\n"
             "char id=66 x=2 y=2 width=2 height=2 xoffset=0 yoffset=0 xadvance=7\n");
    ASSERT_NE(p.config->glyphForChar(66), nullptr);
    EXPECT_EQ(p.config->glyphForChar(66)->xAdvance, 7);
    // A repeated id replaces the glyph, and the count stays at 1.
    EXPECT_EQ(p.config->glyphCount(), 1u);
}

TEST(BMFontConfig, CarriageReturnLineEndsStillParse)
{
    Parsed p("common lineHeight=24 base=20\r\n"
             "char id=67 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7\r\n"
             "kerning first=67 second=68 amount=2\r\n");
    EXPECT_EQ(p.config->getCommonHeight(), 24);
    ASSERT_NE(p.config->glyphForChar(67), nullptr);
    EXPECT_EQ(p.config->glyphForChar(67)->xAdvance, 7);
    EXPECT_EQ(p.config->kerningBetween(67, 68), 2);
}

TEST(BMFontConfig, MalformedLinesLoadNothing)
{
    // Each line fails alone: a missing field, an id out of range or not a number, a non-number or
    // negative size, an advance too large, or a kerning line with a bad or missing value.
    const char* lines[] = {
        "char id=70 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0",               // no xadvance
        "char x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1",          // no id
        "char id=70000 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1", // beyond UTF-16
        "char id=-5 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1",
        "char id=71 x=nan y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1",
        "char id=72 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1",
        "char id=73 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=99999",
        "char id=abc x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1",
        "char",
        "kerning first=-1 second=2 amount=3",
        "kerning first=1 second=99999999999999999999 amount=3",
        "kerning first=1 second=2",
    };
    // A fresh configuration for each line, so nothing carries over between cases.
    for (const char* line : lines) {
        Parsed p(line);
        EXPECT_TRUE(p.chars->empty()) << line;
        EXPECT_EQ(p.config->glyphCount(), 0u) << line;
        EXPECT_FALSE(p.config->hasKerning()) << line;
    }
}

TEST(BMFontConfig, MalformedFieldsLeaveDefaults)
{
    // Two padding values, a negative or non-numeric height, an oversized count and an unterminated
    // quote each leave their defaults.
    Parsed p("info face=\"x\" padding=1,2\n"
             "common lineHeight=-4\n"
             "common lineHeight=x\n"
             "chars count=999999999999\n"
             "page id=0 file=\"unterminated\n");
    const ccBMFontPadding& pad = p.config->getPadding();
    EXPECT_EQ(pad.top + pad.right + pad.bottom + pad.left, 0);
    EXPECT_EQ(p.config->getCommonHeight(), 0);
    EXPECT_STREQ(p.config->getAtlasName(), "");
    EXPECT_TRUE(p.chars->empty());
}

TEST(BMFontConfig, CacheSharesOneConfigurationPerName)
{
    const std::string dir = testsupport::makeTempDir("fnt");
    const std::string file = dir + "/cached.fnt";
    std::ofstream(file) << "common lineHeight=12\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5\n";

    CCBMFontConfiguration* first = fntConfigurationForFile(file.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCommonHeight(), 12);
    // A second lookup by the same name gives back the cached configuration.
    EXPECT_EQ(fntConfigurationForFile(file.c_str()), first);
    // The extra reference keeps the first configuration alive past the purge, so the new one
    // cannot reuse its address and the pointer comparison is meaningful.
    first->retain();
    purgeFntConfigurations();
    CCBMFontConfiguration* second = fntConfigurationForFile(file.c_str());
    EXPECT_NE(second, first);
    first->release();

    // A missing file and a null name both give null.
    EXPECT_EQ(fntConfigurationForFile((dir + "/missing.fnt").c_str()), nullptr);
    EXPECT_EQ(fntConfigurationForFile(nullptr), nullptr);
    purgeFntConfigurations();
    // Pops the pool so objects autoreleased in this test are released.
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
}
