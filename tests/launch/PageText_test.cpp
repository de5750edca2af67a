// Rich text: markup, bad markup, line breaking, alignment, outlines, the glyph cache, the
// render child, and real glyphs drawn through the director.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "game/PageText.h"
#include "host/GLSurface.h"
#include "tests/support/QuietApplication.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Creates one 200 x 200 GL ES 2.0 surface, kept in a function-local static and shared by every
// test, and gathers GPU info once after creating it. When creation fails, the pointer stays null,
// so the next call tries again. Every call makes the surface current again.
host::GLSurface* glSurface()
{
    static std::unique_ptr<host::GLSurface> surface;
    if (!surface) {
        std::string error;
        surface = host::GLSurface::create(200, 200, &error);
        if (!surface) {
            ADD_FAILURE() << "no GL ES 2.0 context: " << error;
            return nullptr;
        }
        CCConfiguration::sharedInstance()->gatherGPUInfo();
    }
    if (surface)
        surface->makeCurrent();
    return surface.get();
}

// Glyphs of a fixed size instead of font rendering, so layout numbers are exact; counts
// how many glyphs were rendered.
class FixedGlyphText : public PageText
{
  public:
    // The glyph size is set before `init`. Autorelease hands the node to the pool that `TearDown`
    // pops.
    static FixedGlyphText* create(float glyphWidth, float glyphHeight)
    {
        auto* node = new FixedGlyphText();
        node->m_glyphWidth = glyphWidth;
        node->m_glyphHeight = glyphHeight;
        node->init();
        node->autorelease();
        return node;
    }
    int rendered = 0;
    std::string failOn; // a character whose rendering fails

  protected:
    // Counts every call, failing ones included. Returns null for `failOn`; otherwise it returns an
    // empty 32 x 32 texture whose content size is the fixed glyph size, so layout widths are exact
    // multiples.
    CCTexture2D* renderGlyph(const std::string& character) override
    {
        ++rendered;
        if (character == failOn)
            return nullptr;
        auto* texture = new CCTexture2D();
        texture->autorelease();
        texture->initWithPixelData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 32, 32,
                                   CCSize(m_glyphWidth, m_glyphHeight));
        return texture;
    }

  private:
    float m_glyphWidth = 0, m_glyphHeight = 0;
};

bool sameColor(ccColor3B a, ccColor3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// `dynamic_cast` gives null when the child at that index is not a `T`, which several tests assert
// against.
template <typename T> T* childAt(CCNode* node, unsigned int index)
{
    return dynamic_cast<T*>(node->getChildren()->objectAtIndex(index));
}

class PageTextTest : public testing::Test
{
  protected:
    // The scale factor is static, so it is reset to 1 before each test because one test changes
    // it.
    void SetUp() override
    {
        ASSERT_NE(glSurface(), nullptr);
        PageText::setScaleFactor(1.0f);
    }
    // Popping the autorelease pool releases the nodes and textures created during the test.
    void TearDown() override
    {
        PageText::setScaleFactor(1.0f);
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }
    // Default glyphs are 30 x 20. Line heights in these tests come out at 24, the font size,
    // rather than the glyph height of 20.
    FixedGlyphText* text(float w = 30, float h = 20) { return FixedGlyphText::create(w, h); }
};

std::vector<std::string> elementTexts(const PageText* node)
{
    std::vector<std::string> texts;
    for (const auto& element : node->getElements())
        texts.push_back(element.text);
    return texts;
}

// Each element gets its own child under the render node, and that child holds the glyph sprite.
// The colour tag also becomes the node's colour and stays in force for a later `parse` that has no
// tag.
TEST_F(PageTextTest, ColourTagColoursTheFollowingLettersAndStays)
{
    FixedGlyphText* node = text();
    node->parse("[c ff0000]red");
    ASSERT_EQ(elementTexts(node), (std::vector<std::string>{"r", "e", "d"}));
    CCNodeRGBA* render = node->getRanderNode();
    ASSERT_EQ(render->getChildrenCount(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameColor(node->getElements()[i].color, ccColor3B{255, 0, 0}));
        CCSprite* glyph = childAt<CCSprite>(childAt<CCNode>(render, i), 0);
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(sameColor(glyph->getColor(), ccColor3B{255, 0, 0}));
    }
    EXPECT_TRUE(sameColor(node->getColor(), ccColor3B{255, 0, 0}));
    node->parse("x");
    EXPECT_TRUE(sameColor(node->getElements()[0].color, ccColor3B{255, 0, 0})) << "tags outlive the parse";
}

// Anything that does not parse as a complete tag with a valid value is shown character by
// character. Two valid tags with nothing after them yield no elements.
TEST_F(PageTextTest, MarkupThatIsNoTagShowsAsText)
{
    const struct
    {
        const char* markup;
        std::vector<std::string> texts;
    } cases[] = {
        {"", {}},
        {"[x 1]a", {"[", "x", " ", "1", "]", "a"}},
        {"[c]", {"[", "c", "]"}},
        {"[c zz]", {"[", "c", " ", "z", "z", "]"}},
        {"[c   ]", {"[", "c", " ", " ", " ", "]"}}, // blanks only: no number
        {"[s x]", {"[", "s", " ", "x", "]"}},
        {"[cc 1]", {"[", "c", "c", " ", "1", "]"}},
        {"[c ff", {"[", "c", " ", "f", "f"}}, // never closed
        {"[", {"["}},
        {"a]", {"a", "]"}},
        {"[c 00ff00", {"[", "c", " ", "0", "0", "f", "f", "0", "0"}},
        {"[c 1][m 0]", {}},
    };
    for (const auto& c : cases) {
        FixedGlyphText* node = text();
        node->parse(c.markup);
        EXPECT_EQ(elementTexts(node), c.texts) << c.markup;
    }
}

// Colours are accepted with or without a "0x" prefix, and a font name may contain spaces. The
// node's font getters report the values of the last tags.
TEST_F(PageTextTest, TagsSetTheNodesFields)
{
    FixedGlyphText* node = text();
    node->parse("[c 0x00ff00][b 123456][f Noto Sans][m 2][s 18]x");
    ASSERT_EQ(node->getElements().size(), 1u);
    const PageTextElement& x = node->getElements()[0];
    EXPECT_TRUE(sameColor(x.color, ccColor3B{0, 255, 0}));
    EXPECT_TRUE(sameColor(x.strokeColor, ccColor3B{0x12, 0x34, 0x56}));
    EXPECT_EQ(x.fontName, "Noto Sans");
    EXPECT_EQ(x.strokeSize, 2.0f);
    EXPECT_EQ(x.fontSize, 18);
    EXPECT_EQ(node->getFontName(), "Noto Sans");
    EXPECT_EQ(node->getFontSize(), 18);
}

// With a scale of 0.5, `[s 30]` becomes font size 15. The 30 x 20 glyph is laid out at 60 x 40
// (texture size / 0.5). `setFontSize(25)` gives 12.5, truncated to 12. A scale of 0 is ignored,
// and 2.4 * 10 gives 24.
TEST_F(PageTextTest, SizeTagAndFontSizeFollowTheScaleFactor)
{
    PageText::setScaleFactor(0.5f);
    FixedGlyphText* node = text(30, 20);
    node->parse("[s 30]a");
    EXPECT_EQ(node->getFontSize(), 15);
    ASSERT_EQ(node->getElements().size(), 1u);
    EXPECT_EQ(node->getElements()[0].size.width, 60.0f) << "laid out at texture size over the scale";
    EXPECT_EQ(node->getLines()[0].height, 40.0f);
    node->setFontSize(25);
    EXPECT_EQ(node->getFontSize(), 12) << "truncated toward zero";

    PageText::setScaleFactor(0.0f); // refused
    EXPECT_EQ(PageText::getScaleFactor(), 0.5f);
    PageText::setScaleFactor(2.4f);
    node->parse("[s 10]a");
    EXPECT_EQ(node->getFontSize(), 24);
    node->parse("[s 99999999999]a");
    EXPECT_GT(node->getFontSize(), 0) << "huge sizes saturate instead of wrapping";
}

// Each UTF-8 lead byte starts one element. A stray continuation byte takes the rest of the string,
// a sequence truncated at the end keeps only the bytes present, and bytes that are no lead byte
// stay together.
TEST_F(PageTextTest, Utf8CharactersAndBrokenBytes)
{
    const struct
    {
        std::string markup;
        std::vector<std::string> texts;
    } cases[] = {
        {"中a", {"中", "a"}},
        {"\xC3\xA9", {"\xC3\xA9"}},
        {"\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}},
        {"a\x80"
         "bc",
         {"a", "\x80"
               "bc"}},                    // a stray continuation byte takes the rest
        {"a\xE4\xB8", {"a", "\xE4\xB8"}}, // truncated at the end: only what is there
        {"\xF0", {"\xF0"}},
        {"\xFF\xFE", {"\xFF\xFE"}},
        {"[c ff0000]\xE4", {"\xE4"}},
    };
    for (const auto& c : cases) {
        FixedGlyphText* node = text();
        node->parse(c.markup);
        EXPECT_EQ(elementTexts(node), c.texts) << c.markup;
    }
}

TEST_F(PageTextTest, LinesBreakAtTheWidthAndAtLineFeeds)
{
    FixedGlyphText* node = text(30, 20);
    node->setWidth(100);
    node->parse("abcd");
    ASSERT_EQ(node->getLines().size(), 2u);
    EXPECT_EQ(node->getLines()[0].elements.size(), 3u);
    EXPECT_EQ(node->getLines()[0].width, 90.0f);
    EXPECT_EQ(node->getLines()[1].elements.size(), 1u);
    EXPECT_EQ(node->getTextSize().width, 90.0f);
    EXPECT_EQ(node->getTextSize().height, 48.0f) << "two lines of the font size (24)";

    node->setWidth(0);
    node->parse("ab\ncd");
    ASSERT_EQ(node->getLines().size(), 2u);
    EXPECT_EQ(node->getLines()[1].elements[0]->text, "c");

    node->parse("\n");
    ASSERT_EQ(node->getLines().size(), 1u);
    EXPECT_TRUE(node->getLines()[0].elements.empty());
    EXPECT_EQ(node->getLines()[0].height, 24.0f);

    node->setWidth(20); // narrower than any glyph: one per line
    node->parse("ab");
    EXPECT_EQ(node->getLines().size(), 2u);

    node->parse("");
    EXPECT_TRUE(node->getLines().empty());
    EXPECT_EQ(node->getTextSize().width, 0.0f);
    EXPECT_EQ(node->getTextSize().height, 0.0f);
    EXPECT_EQ(node->getRanderNode()->getChildrenCount(), 0u);
}

// Lines align within the widest line (90), not within the set width of 100. For the 30-wide "d",
// centre gives (90 - 30) / 2 = 30 and right gives 90 - 30 = 60. Alignment 7 falls back to the
// left, like 0. The top line sits at y 24 and the second at y 0.
TEST_F(PageTextTest, AlignmentPlacesEachLine)
{
    const struct
    {
        int alignment;
        float secondLineX;
    } cases[] = {{0, 0}, {1, 30}, {2, 60}, {7, 0}};
    for (const auto& c : cases) {
        FixedGlyphText* node = text(30, 20);
        node->setWidth(100);
        node->setHAlignment(c.alignment);
        node->parse("abcd");
        CCNodeRGBA* render = node->getRanderNode();
        ASSERT_EQ(render->getChildrenCount(), 4u);
        EXPECT_EQ(childAt<CCNode>(render, 0)->getPositionX(), 0.0f) << c.alignment;
        EXPECT_EQ(childAt<CCNode>(render, 0)->getPositionY(), 24.0f) << "top line above";
        EXPECT_EQ(childAt<CCNode>(render, 3)->getPositionX(), c.secondLineX) << c.alignment;
        EXPECT_EQ(childAt<CCNode>(render, 3)->getPositionY(), 0.0f);
    }
}

// At scale 2 the 30 x 20 glyph is laid out at 15 x 10. An outline of 2 adds 2 to the width and 6
// to the height, and the holder is moved 2 right. The batch is scaled by 1 / 2. It holds twelve
// stroke-coloured copies, with the fill-coloured glyph last.
TEST_F(PageTextTest, OutlinedCharactersAreThirteenSpritesInOneBatch)
{
    PageText::setScaleFactor(2.0f);
    FixedGlyphText* node = text(30, 20);
    node->parse("[m 2][b 0000ff][c ffff00]a");
    const PageTextLine& line = node->getLines()[0];
    EXPECT_EQ(line.width, 15.0f + 2.0f) << "the outline widens the line";
    EXPECT_EQ(line.height, 10.0f + 6.0f) << "glyph height plus three outline units";
    CCNodeRGBA* render = node->getRanderNode();
    CCNode* holder = childAt<CCNode>(render, 0);
    EXPECT_EQ(holder->getPositionX(), 2.0f) << "the outline's room comes first";
    auto* batch = childAt<CCSpriteBatchNode>(holder, 0);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getScale(), 0.5f);
    ASSERT_EQ(batch->getChildrenCount(), 13u);
    auto* first = childAt<CCSprite>(batch, 0);
    auto* fill = childAt<CCSprite>(batch, 12);
    EXPECT_EQ(first->getPositionX(), 2.0f);
    EXPECT_EQ(first->getPositionY(), 4.0f);
    EXPECT_TRUE(sameColor(first->getColor(), ccColor3B{0, 0, 255}));
    EXPECT_EQ(fill->getPositionX(), 0.0f);
    EXPECT_EQ(fill->getPositionY(), 4.0f);
    EXPECT_TRUE(sameColor(fill->getColor(), ccColor3B{255, 255, 0}));

    // An outline size below one unit puts a single plain sprite in the holder instead of a batch.
    node->parse("[m 0]b"); // below one unit: a plain sprite
    holder = childAt<CCNode>(node->getRanderNode(), 0);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_NE(childAt<CCSprite>(holder, 0), nullptr);
}

// Scripts reach init as CCNode.init: a later call keeps the cache (a new one leaked the old).
TEST_F(PageTextTest, InitCalledAgainKeepsTheGlyphCache)
{
    // `create` has already called `init` once. After the second `init`, the second parse of "a"
    // must hit the glyph cache, so the render count stays at 1.
    FixedGlyphText* node = text();
    node->parse("a");
    ASSERT_TRUE(node->init());
    node->parse("a");
    EXPECT_EQ(node->rendered, 1);
}

// The cache key is character, font and size. "aaba" renders only "a" and "b" (2), and the elements
// share a texture. "[s 30]a[f Other]a" adds two new keys (4). The tags carry over, so the later
// "a" is cached.
TEST_F(PageTextTest, GlyphsAreRenderedOncePerCharacterFontAndSize)
{
    FixedGlyphText* node = text();
    node->parse("aaba");
    EXPECT_EQ(node->rendered, 2);
    EXPECT_EQ(node->getElements()[0].texture.get(), node->getElements()[3].texture.get());
    node->parse("[s 30]a[f Other]a");
    EXPECT_EQ(node->rendered, 4);
    node->parse("a"); // font "Other", size 30 again
    EXPECT_EQ(node->rendered, 4);

    // The failed "x" is rendered again on the next parse (5, then 6). It keeps zero width and no
    // texture but still gets a render child.
    node->failOn = "x";
    node->parse("xa");
    ASSERT_EQ(node->getElements().size(), 2u);
    EXPECT_EQ(node->getElements()[0].texture.get(), nullptr);
    EXPECT_EQ(node->getElements()[0].size.width, 0.0f);
    node->parse("x");
    EXPECT_EQ(node->rendered, 6) << "a failed glyph is not cached";
    EXPECT_EQ(node->getRanderNode()->getChildrenCount(), 1u) << "it shows as an empty node";
}

TEST_F(PageTextTest, ImagesKeepTheirTextureWhenTheCacheLetsGo)
{
    // Writes a white 2 x 3 PNG into a temporary directory that is on the search path only during
    // `parse`, so the image must be loaded while parsing.
    const std::string dir = testsupport::makeTempDir("pagetext");
    ASSERT_TRUE(host::writePNG(dir + "/dot.png", std::vector<uint8_t>(2 * 3 * 4, 255), 2, 3));
    // Image names are resource names: found through the search paths.
    CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
    FixedGlyphText* node = text();
    node->parse("a[i dot.png]b[i missing.png]");
    CCFileUtils::sharedFileUtils()->dropSearchPath(dir.c_str());
    ASSERT_EQ(node->getElements().size(), 4u);
    const PageTextElement& picture = node->getElements()[1];
    ASSERT_NE(picture.texture.get(), nullptr);
    EXPECT_EQ(picture.type, PageTextElement::kImage);
    EXPECT_EQ(picture.size.width, 2.0f);
    EXPECT_EQ(picture.size.height, 3.0f);
    EXPECT_EQ(node->getElements()[3].texture.get(), nullptr);
    EXPECT_EQ(node->getElements()[3].size.width, 0.0f);

    // After the shared texture cache is emptied, the element still retains its texture. The
    // image's sprite uses that same texture and sits at x 30, right after the 30-wide "a".
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    EXPECT_GE(picture.texture.get()->retainCount(), 1u);
    CCNodeRGBA* render = node->getRanderNode();
    ASSERT_EQ(render->getChildrenCount(), 4u);
    auto* sprite = childAt<CCSprite>(render, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), picture.texture.get());
    EXPECT_EQ(sprite->getPositionX(), 30.0f);
}

// `parse` marks the node dirty. `visit` builds the tagged render child at its z order and clears
// the flag. A later `visit` reuses that child until the next `parse`, which replaces it, so the
// node keeps exactly one child.
TEST_F(PageTextTest, RenderChildIsRebuiltOnlyAfterAParse)
{
    FixedGlyphText* node = text();
    node->parse("ab");
    EXPECT_TRUE(node->isDirty());
    node->visit();
    CCNode* first = node->getChildByTag(PageText::kRenderTag);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getZOrder(), PageText::kRenderZOrder);
    EXPECT_FALSE(node->isDirty());
    node->visit();
    EXPECT_EQ(node->getChildByTag(PageText::kRenderTag), first);
    node->parse("c");
    node->visit();
    EXPECT_NE(node->getChildByTag(PageText::kRenderTag), first);
    EXPECT_EQ(node->getChildrenCount(), 1u);

    // `parseToSprites` returns one node per visible character, 2 for "a\nb". It leaves the node
    // clean and its line list empty.
    CCArray* sprites = node->parseToSprites("a\nb");
    EXPECT_EQ(sprites->count(), 2u) << "line breaks have no node";
    EXPECT_FALSE(node->isDirty());
    EXPECT_TRUE(node->getLines().empty());
}

// Real glyphs through the font renderer, drawn by the director onto the screen.
TEST_F(PageTextTest, RealGlyphsDrawInTheirColours)
{
    // Attaches the director to the shared surface at a 200 x 200 design size, so screen pixels map
    // one to one to points.
    testsupport::QuietApplication application;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setSurface(glSurface());
    CCDirector* director = CCDirector::sharedDirector();
    director->attachGLView(view);
    view->setDesignResolutionSize(200, 200, kResolutionShowAll);

    // The real renderer gives five elements, "H", "H", " ", "H", "H", and even the blank has a
    // texture and a positive width.
    PageText* node = PageText::create();
    node->parse("[s 40][c ff0000]HH [c 00ff00]HH");
    ASSERT_EQ(node->getElements().size(), 5u);
    for (const auto& element : node->getElements())
        ASSERT_NE(element.texture.get(), nullptr) << "'" << element.text << "' renders, blanks included";
    EXPECT_GT(node->getElements()[2].size.width, 0.0f);
    node->setPosition(CCPoint(10, 10));
    CCScene* scene = CCScene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    director->mainLoop();

    const CCSize size = node->getTextSize();
    const std::vector<uint8_t> pixels = glSurface()->readPixels(0, 0, 200, 200);
    int red = 0, green = 0;
    // Red pixels must all lie left of x = 10 + half the text width, because the red "HH" comes
    // first.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint8_t* p = &pixels[(y * 200 + x) * 4];
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
                ++red;
                EXPECT_LT(x, 10 + size.width / 2) << "red only in the first half";
            }
            if (p[1] > 200 && p[0] < 60 && p[2] < 60)
                ++green;
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 50);
    // Ends the director and runs one more loop so the end takes effect, then detaches the surface
    // before the next test.
    director->end();
    director->mainLoop();
    view->setSurface(nullptr);
}

} // namespace
