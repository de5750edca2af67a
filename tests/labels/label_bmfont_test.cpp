// Bitmap-font labels: line layout, kerning, wrapping, alignment, colour and bad fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Glyphs 10 wide with advance 10 ('A', 'B', 'C', 'W'), a space of advance 5, line height 20;
// kerning A->B of -2.
const char* kFontFile = "info face=\"Test\" size=16 padding=0,0,0,0\n"
                        "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
                        "page id=0 file=\"page.png\"\n"
                        "chars count=5\n"
                        "char id=65 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n"
                        "char id=66 x=10 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n"
                        "char id=67 x=20 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n"
                        "char id=87 x=30 y=0 width=14 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n"
                        "char id=32 x=0 y=20 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"
                        "kernings count=1\n"
                        "kerning first=65 second=66 amount=-2\n";

class LabelBMFontTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(rendertest::ensureGLContext());
        CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
        dir_ = testsupport::makeTempDir("bmfont");
        rendertest::writeFile(dir_ + "/page.png",
                              rendertest::encodePng(64, 64, 4, std::vector<unsigned char>(64 * 64 * 4, 255)));
        fnt_ = dir_ + "/test.fnt";
        std::ofstream(fnt_) << kFontFile;
    }
    void TearDown() override
    {
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }

    CCLabelBMFont* label(const char* text, float width = kCCLabelAutomaticWidth, int align = kCCTextAlignmentLeft)
    {
        return CCLabelBMFont::create(text, fnt_.c_str(), width, align);
    }
    static CCSprite* glyph(CCLabelBMFont* l, int index) { return dynamic_cast<CCSprite*>(l->getChildByTag(index)); }

    std::string dir_, fnt_;
};

} // namespace

TEST_F(LabelBMFontTest, LinesStackByLineHeight)
{
    CCLabelBMFont* l = label("AB\nC");
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 40);
    ASSERT_NE(glyph(l, 0), nullptr);
    ASSERT_NE(glyph(l, 3), nullptr);
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPositionY() - glyph(l, 3)->getPositionY(), 20);
    EXPECT_FLOAT_EQ(glyph(l, 3)->getPositionX(), glyph(l, 0)->getPositionX());

    l->setString("AB\n");
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20);
}

TEST_F(LabelBMFontTest, AdvanceKerningAndMissingCharacters)
{
    CCLabelBMFont* l = label("AB");
    // B sits one advance minus the kerning after A; width includes nothing extra.
    EXPECT_FLOAT_EQ(glyph(l, 1)->getPositionX() - glyph(l, 0)->getPositionX(), 8);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 18);

    // '?' is not in the font: no sprite, no advance, kerning A->B still applies.
    l->setString("A?B");
    EXPECT_EQ(glyph(l, 1) != nullptr && glyph(l, 1)->isVisible(), false);
    EXPECT_FLOAT_EQ(glyph(l, 2)->getPositionX() - glyph(l, 0)->getPositionX(), 8);

    // A last glyph wider than its advance widens the label.
    l->setString("W");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 14);
}

TEST_F(LabelBMFontTest, WrapsWordsAndKeepsTheTextAsSet)
{
    CCLabelBMFont* l = label("AAA BBB", 45);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 40);
    EXPECT_STREQ(l->getString(), "AAA BBB");
    // The second word starts the second line at the left edge, pulled in by the A->B
    // kerning, which applies across the line break.
    ASSERT_NE(glyph(l, 4), nullptr);
    EXPECT_FLOAT_EQ(glyph(l, 4)->getPositionX(), glyph(l, 0)->getPositionX() - 2);

    // A single word wider than the width stays on one line without breaking anywhere.
    l->setString("AAAAAAA");
    EXPECT_FLOAT_EQ(l->getContentSize().height, 20);

    // Breaking without spaces cuts at the character that crosses the width.
    l->setLineBreakWithoutSpace(true);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 40);
    EXPECT_STREQ(l->getString(), "AAAAAAA");
}

TEST_F(LabelBMFontTest, CharacterWiderThanTheWidthDoesNotLoop)
{
    CCLabelBMFont* l = label("WA", 5);
    l->setLineBreakWithoutSpace(true);
    EXPECT_GE(l->getContentSize().height, 20);
    EXPECT_STREQ(l->getString(), "WA");
}

TEST_F(LabelBMFontTest, CentreAlignmentShiftsTheShorterLine)
{
    CCLabelBMFont* l = label("CCC\nC", kCCLabelAutomaticWidth, kCCTextAlignmentCenter);
    // Line widths 30 and 10: the short line moves right by 10.
    EXPECT_FLOAT_EQ(glyph(l, 4)->getPositionX() - glyph(l, 0)->getPositionX(), 10);
    l->setAlignment(kCCTextAlignmentRight);
    EXPECT_FLOAT_EQ(glyph(l, 4)->getPositionX() - glyph(l, 0)->getPositionX(), 20);
}

TEST_F(LabelBMFontTest, SpritesAreReusedAndHidden)
{
    CCLabelBMFont* l = label("ABC");
    CCSprite* first = glyph(l, 0);
    l->setString("A");
    EXPECT_EQ(glyph(l, 0), first);
    EXPECT_FALSE(glyph(l, 2)->isVisible());
    EXPECT_EQ(l->getChildrenCount(), 3u);
}

TEST_F(LabelBMFontTest, ColourCascadesToGlyphs)
{
    CCLabelBMFont* l = label("AB");
    l->setCascadeColorEnabled(true);
    EXPECT_FALSE(l->isCascadeColorEnabled());
    l->setColor(ccColor3B{255, 0, 0});
    l->setOpacity(100);
    EXPECT_EQ(glyph(l, 1)->getDisplayedColor().g, 0);
    EXPECT_EQ(glyph(l, 1)->getDisplayedOpacity(), 100);
}

TEST_F(LabelBMFontTest, UnreadableFontFails)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(CCLabelBMFont::create("A", (dir_ + "/missing.fnt").c_str()), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("missing.fnt"), std::string::npos) << log;
    CCLabelBMFont* l = label("A");
    l->setFntFile((dir_ + "/missing.fnt").c_str());
    EXPECT_STREQ(l->getFntFile(), fnt_.c_str());
}

TEST_F(LabelBMFontTest, FontWhosePageClimbsOutOfItsFolderLoadsNoTexture)
{
    // page.png exists one folder up: a font in fonts/ must not reach it.
    testing::internal::CaptureStderr();
    std::filesystem::create_directories(dir_ + "/fonts");
    std::string font = kFontFile;
    font.replace(font.find("page.png"), 8, "../page.png");
    std::ofstream(dir_ + "/fonts/evil.fnt") << font;
    CCLabelBMFont* l = CCLabelBMFont::create("A", (dir_ + "/fonts/evil.fnt").c_str());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(l, nullptr); // a label without a page, as for any font whose page is missing
    EXPECT_EQ(l->getTexture(), nullptr);
    EXPECT_NE(log.find("evil.fnt' names a page image outside the game"), std::string::npos) << log;
}

TEST_F(LabelBMFontTest, MissingOrUndecodableImagesAreLoggedByName)
{
    rendertest::writeFile(dir_ + "/broken.png", std::vector<unsigned char>{'n', 'o', 't', ' ', 'p', 'n', 'g'});
    for (const char* name : {"/absent.png", "/broken.png", "/absent.pvr"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->addImage((dir_ + name).c_str()), nullptr) << name;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(dir_ + name), std::string::npos) << name << ": " << log;
    }
}
