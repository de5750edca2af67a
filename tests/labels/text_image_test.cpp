// Text rendered into images: bitmap sizes, padding for stroke and shadow, alignment,
// colour, premultiplication and glyphs of fallback (CJK) fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/render/CCImage.h"
#include "host/TextRenderer.h"

using namespace engine;

namespace {

constexpr const char* kFont = "DejaVu Sans";
constexpr int kSize = 20;

struct ImageRef
{
    // Owns a CCImage from new and releases it when the scope ends; operator-> lets a test call the
    // image's methods directly.
    CCImage* image = new CCImage();
    ~ImageRef() { image->release(); }
    CCImage* operator->() const { return image; }
};

host::TextSize measured(const std::string& line)
{
    // Opens the same font and size the images use; if the font cannot be opened, the size comes
    // back value-initialised.
    auto font = host::TextFont::open(kFont, kSize);
    return font ? font->measure(line, 0, 0) : host::TextSize{};
}

bool renderStyled(ImageRef& img, const char* text, bool shadow, float dx, float dy, bool stroke, float strokeSize,
                  int width = 0, int height = 0, CCImage::ETextAlign align = CCImage::kAlignCenter)
{
    // The fill is white (1, 1, 1), and the stroke colour passed is 1, 0, 0.
    return img->initWithStyledString(text, width, height, align, kFont, kSize, 1, 1, 1, shadow, dx, dy, 1, 0, stroke, 1,
                                     0, 0, strokeSize);
}

// Columns that hold any non-transparent pixel: first and last, or (-1, -1) when blank.
std::pair<int, int> inkColumns(CCImage* image)
{
    // Columns are scanned left to right, and each column stops at its first inked pixel, so last
    // ends up as the rightmost inked column.
    int first = -1, last = -1;
    const unsigned char* px = image->getData();
    for (int x = 0; x < image->getWidth(); ++x) {
        for (int y = 0; y < image->getHeight(); ++y) {
            if (px[(y * image->getWidth() + x) * 4 + 3] != 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

int inkPixels(CCImage* image)
{
    int count = 0;
    // getDataLen counts pixels, so the alpha byte of pixel i is at i * 4 + 3.
    for (int i = 0; i < image->getDataLen(); ++i)
        count += image->getData()[i * 4 + 3] != 0;
    return count;
}

} // namespace

TEST(TextImage, UnboundedTextIsExactlyTheTextsSize)
{
    ImageRef img;
    ASSERT_TRUE(img->initWithString("Hello", 0, 0, CCImage::kAlignCenter, kFont, kSize));
    const host::TextSize size = measured("Hello");
    EXPECT_GT(size.width, 0);
    // With no width or height asked for, the bitmap is exactly the measured text size, with no
    // margin.
    EXPECT_EQ(img->getWidth(), size.width);
    EXPECT_EQ(img->getHeight(), size.height);
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(img->getBitsPerComponent(), 8);
}

TEST(TextImage, TwoLinesStackHeightsAndTakeTheWiderWidth)
{
    ImageRef img;
    ASSERT_TRUE(img->initWithString("Hi\nWide line", 0, 0, CCImage::kAlignCenter, kFont, kSize));
    const host::TextSize a = measured("Hi"), b = measured("Wide line");
    // The width is that of the wider line and the height is the sum of the two line heights.
    EXPECT_EQ(img->getWidth(), std::max(a.width, b.width));
    EXPECT_EQ(img->getHeight(), a.height + b.height);
}

TEST(TextImage, PaddingForStrokeAndShadow)
{
    struct Case
    {
        const char* name;
        bool shadow;
        float dx, dy;
        bool stroke;
        float strokeSize;
        int extraW, extraH;
    };
    // The extra size in each case: stroke 1.5 adds 2 each way; a shadow adds its offset with sign
    // and fraction dropped (-2.7 gives 2, 4.9 gives 4); stroke 4 with shadow (1, 1) adds 4, not 4
    // + 1, so the two do not add.
    const Case cases[] = {
        {"stroke 1.5", false, 0, 0, true, 1.5f, 2, 2},
        {"shadow (3,-5)", true, 3, -5, false, 0, 3, 5},
        {"shadow (-2.7,4.9) truncates", true, -2.7f, 4.9f, false, 0, 2, 4},
        {"stroke 4 over shadow (1,1)", true, 1, 1, true, 4, 4, 4},
    };
    const host::TextSize base = measured("Pad");
    for (const Case& c : cases) {
        ImageRef img;
        ASSERT_TRUE(renderStyled(img, "Pad", c.shadow, c.dx, c.dy, c.stroke, c.strokeSize)) << c.name;
        EXPECT_EQ(img->getWidth(), base.width + c.extraW) << c.name;
        EXPECT_EQ(img->getHeight(), base.height + c.extraH) << c.name;
    }
}

TEST(TextImage, RequestedWidthPlacesShortTextByAlignment)
{
    ImageRef left, right;
    ASSERT_TRUE(left->initWithString("ab", 200, 0, CCImage::kAlignTopLeft, kFont, kSize));
    ASSERT_TRUE(right->initWithString("ab", 200, 0, CCImage::kAlignTopRight, kFont, kSize));
    EXPECT_EQ(left->getWidth(), 200);
    EXPECT_EQ(right->getWidth(), 200);
    // In a 200-wide bitmap, left-aligned ink ends before column 100 and right-aligned ink starts
    // after it.
    EXPECT_LT(inkColumns(left.image).second, 100);
    EXPECT_GT(inkColumns(right.image).first, 100);
}

TEST(TextImage, RequestedHeightPlacesBlockVertically)
{
    auto inkRows = [](CCImage* image) {
        int first = -1, last = -1;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                if (image->getData()[(y * image->getWidth() + x) * 4 + 3]) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return std::make_pair(first, last);
    };
    ImageRef top, bottom;
    ASSERT_TRUE(top->initWithString("X", 0, 100, CCImage::kAlignTop, kFont, kSize));
    ASSERT_TRUE(bottom->initWithString("X", 0, 100, CCImage::kAlignBottom, kFont, kSize));
    EXPECT_EQ(top->getHeight(), 100);
    // In a 100-high bitmap, top-aligned ink ends above row 50 and bottom-aligned ink starts below
    // it.
    EXPECT_LT(inkRows(top.image).second, 50);
    EXPECT_GT(inkRows(bottom.image).first, 50);
}

TEST(TextImage, NarrowWidthWrapsWords)
{
    ImageRef img;
    // 60 pixels cannot hold the whole line, so the words wrap: the width stays 60 and the height
    // is at least two lines.
    ASSERT_TRUE(img->initWithString("one two three", 60, 0, CCImage::kAlignTopLeft, kFont, kSize));
    const host::TextSize one = measured("one");
    EXPECT_EQ(img->getWidth(), 60);
    EXPECT_GE(img->getHeight(), 2 * one.height);
}

TEST(TextImage, FillColourIsPremultiplied)
{
    ImageRef img;
    ASSERT_TRUE(img->initWithStyledString("Red", 0, 0, CCImage::kAlignCenter, kFont, kSize, 1, 0, 0, false, 0, 0, 0, 0,
                                          false, 0, 0, 0, 0));
    int opaque = 0;
    for (int i = 0; i < img->getDataLen(); ++i) {
        const unsigned char* p = img->getData() + i * 4;
        // Premultiplied red: no pixel's red byte exceeds its alpha, and green and blue stay 0;
        // some pixels must be fully opaque red.
        ASSERT_LE(p[0], p[3]);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
        opaque += p[3] == 255 && p[0] == 255;
    }
    EXPECT_GT(opaque, 0);
}

TEST(TextImage, StrokeColourSurroundsTheFill)
{
    ImageRef img;
    // Fill white, stroke blue (0, 0, 1) of size 3, at 40 pixels so that both the stroke and the
    // inside of the O have fully opaque pixels.
    ASSERT_TRUE(img->initWithStyledString("O", 0, 0, CCImage::kAlignCenter, kFont, 40, 1, 1, 1, false, 0, 0, 0, 0, true,
                                          0, 0, 1, 3));
    int blue = 0, white = 0;
    for (int i = 0; i < img->getDataLen(); ++i) {
        const unsigned char* p = img->getData() + i * 4;
        blue += p[3] == 255 && p[2] == 255 && p[0] == 0;
        white += p[3] == 255 && p[0] == 255 && p[1] == 255;
    }
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, 0);
}

TEST(TextImage, ChineseTextShowsRealGlyphs)
{
    // Distinct ideographs must come out distinct: missing-glyph boxes would all look alike.
    ImageRef a, b;
    // The asked-for Helvetica is used even for CJK text; each glyph must have more than 20 inked
    // pixels.
    ASSERT_TRUE(a->initWithString("中", 0, 0, CCImage::kAlignCenter, "Helvetica", 24));
    ASSERT_TRUE(b->initWithString("文", 0, 0, CCImage::kAlignCenter, "Helvetica", 24));
    EXPECT_GT(inkPixels(a.image), 20);
    EXPECT_GT(inkPixels(b.image), 20);
    // The sizes must match before the bytes are compared, so that memcmp reads within both images.
    ASSERT_EQ(a->getDataLen(), b->getDataLen());
    EXPECT_NE(0, memcmp(a->getData(), b->getData(), size_t(a->getDataLen()) * 4));
}

TEST(TextImage, FontFileNamesAskForTheFamily)
{
    ImageRef byFile, byFamily;
    // The path and the .ttf extension are dropped, leaving the family DejaVu Sans, so the width
    // and every byte must match the family rendering.
    ASSERT_TRUE(byFile->initWithString("Abc", 0, 0, CCImage::kAlignCenter, "fonts/DejaVu Sans.ttf", kSize));
    ASSERT_TRUE(byFamily->initWithString("Abc", 0, 0, CCImage::kAlignCenter, kFont, kSize));
    EXPECT_EQ(byFile->getWidth(), byFamily->getWidth());
    EXPECT_EQ(0, memcmp(byFile->getData(), byFamily->getData(), size_t(byFile->getDataLen()) * 4));
}

TEST(TextImage, EmptyOrNullTextGivesNoImage)
{
    ImageRef img;
    // Null and empty text both fail and leave no pixel data behind.
    EXPECT_FALSE(img->initWithString(nullptr, 0, 0, CCImage::kAlignCenter, kFont, kSize));
    EXPECT_FALSE(img->initWithString("", 0, 0, CCImage::kAlignCenter, kFont, kSize));
    EXPECT_EQ(img->getData(), nullptr);
}

TEST(TextImage, UnknownFamilyFallsBackToTheSystemFont)
{
    ImageRef img;
    // An unknown family still draws, with visible ink.
    ASSERT_TRUE(img->initWithString("Text", 0, 0, CCImage::kAlignCenter, "No Such Family 123", kSize));
    EXPECT_GT(inkPixels(img.image), 0);
}

TEST(TextImage, TextTooLargeForABitmapFailsBeforeItIsLaidOut)
{
    // Both texts are 1,000,000 characters long: 200000 × "word " is 5 characters each.
    const std::string letters(1000000, 'a');
    std::string words;
    for (int i = 0; i < 200000; ++i)
        words += "word ";
    const struct
    {
        const char* name;
        const std::string& text;
        int width, height;
    } cases[] = {
        {"one line", letters, 0, 0},
        {"wrapped", letters, 600, 0},
        {"wrapped words", words, 600, 0},
        {"wrapped into a tall box", words, 600, 9000},
    };
    for (const auto& c : cases) {
        ImageRef img;
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        EXPECT_FALSE(img->initWithString(c.text.c_str(), c.width, c.height, CCImage::kAlignTopLeft, kFont, kSize))
            << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        // Each refusal writes "text bitmap too large" to the log.
        EXPECT_NE(log.find("text bitmap too large"), std::string::npos) << c.name << ": " << log;
    }
    // Narrow letters just within the largest side are still drawn.
    ImageRef fits;
    // 1300 narrow letters measure under 8192, so this line must still render.
    const std::string narrow(1300, 'i');
    ASSERT_LT(measured(narrow).width, 8192);
    EXPECT_TRUE(fits->initWithString(narrow.c_str(), 0, 0, CCImage::kAlignTopLeft, kFont, kSize));
}
