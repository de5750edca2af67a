// The view toolkit's software canvas and its inputs: shapes with corners, borders, opacity
// and clipping read back pixel by pixel; the deterministic measurer's sizes and wrapping;
// UTF-8 repair; images from the bundle and the lookups that must give none.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/GLSurface.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/TextMeasurer.h"
#include "tests/support/KitDriver.h"
#include "tests/support/TestSupport.h"

using namespace host::ui;

namespace {

// Builds the four-byte RGBA vector that Canvas::pixel returns, opaque unless an alpha is given.
std::vector<uint8_t> rgba(int r, int g, int b, int a = 255)
{
    return {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

TEST(Canvas, FillsRectanglesWithRoundedCornersBordersAndOpacity)
{
    Canvas canvas(40, 40);
    canvas.clear(Color::rgb(255, 255, 255));
    // Only the top-left corner is rounded with radius 10. Pixel (0,0) therefore keeps the white
    // background, while the square top-right corner at (39,0) is red.
    canvas.fillRect(Rect(0, 0, 40, 40), Color::rgb(255, 0, 0), 10, CornerTopLeft);
    EXPECT_EQ(canvas.pixel(0, 0), rgba(255, 255, 255)) << "rounded corner shows the background";
    EXPECT_EQ(canvas.pixel(39, 0), rgba(255, 0, 0)) << "square corner is filled";
    EXPECT_EQ(canvas.pixel(20, 20), rgba(255, 0, 0));

    // A border 2 wide sits inside the rectangle: columns 10 and 11 turn blue and column 12 keeps
    // the red fill.
    canvas.strokeRect(Rect(10, 10, 20, 20), Color::rgb(0, 0, 255), 2);
    EXPECT_EQ(canvas.pixel(10, 15), rgba(0, 0, 255));
    EXPECT_EQ(canvas.pixel(11, 15), rgba(0, 0, 255));
    EXPECT_EQ(canvas.pixel(12, 15), rgba(255, 0, 0)) << "a border stays inside its rectangle";

    canvas.save();
    // Opacity is saved state: the fill inside save and restore is blended at half, and restore
    // brings full opacity back for later draws.
    canvas.multiplyOpacity(0.5f);
    canvas.fillRect(Rect(30, 30, 10, 10), Color::rgb(0, 0, 255));
    canvas.restore();
    const std::vector<uint8_t> mixed = canvas.pixel(35, 35);
    // Half blue over red: red 255 × 0.5 ≈ 128 and blue ≈ 127, with one unit allowed for rounding;
    // alpha stays 255 because the background was opaque.
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_NEAR(mixed[2], 127, 1);
    EXPECT_EQ(mixed[3], 255);
    // Anti-aliased edge: a rectangle covering half a pixel paints it half.
    Canvas edge(4, 4);
    // A width of 1.5 covers pixel 0 fully and half of pixel 1, giving alpha 255 and about 128.
    edge.fillRect(Rect(0, 0, 1.5f, 4), Color::rgb(0, 255, 0));
    EXPECT_EQ(edge.pixel(0, 0)[3], 255);
    EXPECT_NEAR(edge.pixel(1, 0)[3], 128, 1);
}

TEST(Canvas, ClipsTranslatesAndScales)
{
    // Scale 2 maps each point to 2×2 pixels, so every rectangle below is given in points.
    Canvas canvas(20, 20, 2.0f); // 10 x 10 points
    canvas.save();
    canvas.translate(2, 2);
    // The clip is in translated points, 2 to 5, which is pixels 4 to 9; the oversized fill lands
    // only there.
    canvas.clip(Rect(0, 0, 3, 3));
    canvas.fillRect(Rect(-5, -5, 50, 50), Color::rgb(0, 0, 0));
    canvas.restore();
    EXPECT_EQ(canvas.pixel(3, 3)[3], 0) << "outside the clip";
    EXPECT_EQ(canvas.pixel(4, 4), rgba(0, 0, 0)) << "clip starts at point 2 = pixel 4";
    EXPECT_EQ(canvas.pixel(9, 9), rgba(0, 0, 0));
    EXPECT_EQ(canvas.pixel(10, 10)[3], 0) << "clip ends at point 5 = pixel 10";
    // This fill covers points 9 to 14 and reaches the last pixel, 19, which the earlier clip would
    // have cut off.
    canvas.fillRect(Rect(9, 9, 5, 5), Color::rgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(19, 19), rgba(0, 0, 0)) << "restore widened the clip again";
}

TEST(Canvas, DrawsImagesScaledAndTextThroughTheMeasurer)
{
    // Keeping the driver alive for the test gives the fixed-width measurer the text positions
    // below depend on.
    testsupport::KitDriver driver; // deterministic measurer
    Image image;
    image.width = 2;
    image.height = 1;
    image.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    Canvas canvas(8, 4);
    // A 2×1 image is stretched over 8×4: columns 0 to 3 take the red pixel and 4 to 7 the blue,
    // and the exact colours at columns 3 and 4 show no blending across the seam.
    canvas.drawImage(image, Rect(0, 0, 8, 4));
    EXPECT_EQ(canvas.pixel(3, 2), rgba(255, 0, 0));
    EXPECT_EQ(canvas.pixel(4, 2), rgba(0, 0, 255));

    Canvas text(40, 20);
    text.drawText("ab", Rect(0, 0, 40, 20), Font::system(10), Color::rgb(0, 0, 0), TextAlignment::Center, 1);
    // Two blocks of 5 points per character, centred: 15..25.
    EXPECT_EQ(text.pixel(16, 10), rgba(0, 0, 0));
    EXPECT_EQ(text.pixel(23, 10), rgba(0, 0, 0));
    // Columns 5 and 35 lie outside the 15 to 25 run, so they stay transparent.
    EXPECT_EQ(text.pixel(5, 10)[3], 0);
    EXPECT_EQ(text.pixel(35, 10)[3], 0);
}

TEST(TextMeasurer, TestMeasurerSizesAndWrapsDeterministically)
{
    TestTextMeasurer m;
    const Font f = Font::system(16);
    // 112 matches the five wide characters at the full 16 points plus the four digits at half
    // size: 5 × 16 + 4 × 8.
    EXPECT_FLOAT_EQ(m.lineWidth("已有8062通行证", f), 112);
    EXPECT_FLOAT_EQ(m.lineHeight(Font::system(13)), 16); // ceil(15.6)
    // At size 10 each narrow character is 5 points wide, so aa bb is 25 and fits in 26; adding cc
    // would not, so the line breaks at the last space.
    EXPECT_EQ(m.wrap("aa bb cc", Font::system(10), 26), (std::vector<std::string>{"aa bb", "cc"}));
    // A word wider than the limit is split by characters: four of them at 5 points fill exactly
    // 20.
    EXPECT_EQ(m.wrap("aaaaaaaa", Font::system(10), 20), (std::vector<std::string>{"aaaa", "aaaa"}));
    // A width of 0 does not split the text by characters; only the newline breaks it.
    EXPECT_EQ(m.wrap("one\ntwo", Font::system(10), 0), (std::vector<std::string>{"one", "two"}));
    const Size s = m.measure("aa bb cc", Font::system(10), 26);
    // The width is the widest line, 25. The height is two lines of 12, that is ceil(1.2 × 10),
    // giving 24.
    EXPECT_FLOAT_EQ(s.width, 25);
    EXPECT_FLOAT_EQ(s.height, 24);
}

TEST(TextMeasurer, InvalidUtf8BecomesReplacementCharacters)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"abc", "abc"},
        {"\xE4\xBD\xA0", "\xE4\xBD\xA0"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xE4\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
    };
    // Each bad unit becomes U+FFFD, the bytes EF BF BD. A truncated sequence, an overlong form and
    // an encoded surrogate each give one per byte.
    for (const auto& c : cases)
        EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
    // The font measurer takes any bytes without failing.
    FontTextMeasurer fonts;
    EXPECT_GT(fonts.lineWidth(validUtf8("x\xFFy"), Font::system(12)), 0);
}

// Texts are fitted to their boxes by their measure in points; drawn at any pixel scale (a
// window of any size), their glyphs stay inside the box they were measured for.
TEST(TextMeasurer, TextDrawnAtAnyScaleStaysInsideItsMeasuredWidth)
{
    // Clearing the current measurer selects the font-based one, so real glyph outlines are
    // measured and drawn here rather than fixed blocks.
    TextMeasurer::setCurrent(nullptr); // the system font
    const TextMeasurer& fonts = TextMeasurer::current();
    const std::string texts[] = {
        "用户名:5-20位(字母/数字/下划线)",
        "http://127.0.0.1:36371/?act=webpassport.main",
        "js-oc:morvikShowMessage:%E6%AC%A2",
    };
    for (const float scale : {1.0f, 1.35f, 1.5f, 1.7f, 2.0f, 2.6f, 3.0f}) {
        for (const std::string& text : texts) {
            for (const float size : {13.0f, 15.0f, 17.0f}) {
                const Font font = Font::system(size);
                // The box is exactly the measured width and line height, starting at point 2. The
                // canvas has 40 extra points to its right where any overflow would show.
                const Rect box(2, 2, fonts.lineWidth(text, font), fonts.lineHeight(font));
                Canvas canvas(static_cast<int>((box.maxX() + 40) * scale), static_cast<int>((box.maxY() + 4) * scale),
                              scale);
                canvas.drawText(text, box, font, Color::rgb(0, 0, 0), TextAlignment::Left, 1);
                int outside = 0;
                for (int y = 0; y < canvas.height(); ++y)
                    for (int x = static_cast<int>(std::ceil(box.maxX() * scale)) + 1; x < canvas.width(); ++x)
                        outside += canvas.pixel(x, y)[3] > 0;
                EXPECT_EQ(outside, 0) << "\"" << text << "\" at " << size << " points, scale " << scale;
            }
        }
    }
}

// Writes a w×h PNG in which every byte, alpha included, is 200. The ASSERT in this void helper
// ends only the helper, not the calling test.
void writeImage(const std::string& path, int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 200);
    ASSERT_TRUE(host::writePNG(path, pixels, w, h));
}

TEST(ImageStore, NamedImagesStayInsideTheBundle)
{
    const std::string root = testsupport::makeTempDir("bundle");
    const std::string outside = testsupport::makeTempDir("outside");
    std::filesystem::create_directories(root + "/SdkResource.bundle/User");
    writeImage(root + "/SdkResource.bundle/User/ok.png", 4, 2);
    writeImage(outside + "/secret.png", 4, 2);
    // This image is one pixel wider than ImageStore::kMaxSide, so it must be refused by size
    // although it is a valid PNG.
    writeImage(root + "/huge.png", ImageStore::kMaxSide + 1, 1);
    // Two symlinks lead out of the bundle, one to a file and one to a directory, and lookups
    // through either must give nothing.
    ASSERT_EQ(symlink((outside + "/secret.png").c_str(), (root + "/SdkResource.bundle/User/link.png").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (root + "/SdkResource.bundle/out").c_str()), 0);
    std::ofstream(root + "/bad.png") << "not a png";
    ImageStore::setBundleRoot(root);

    // Names are relative to the bundle root, and .png is added when no extension is given.
    const ImageRef ok = ImageStore::named("SdkResource.bundle/User/ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->width, 4);
    EXPECT_EQ(ok->height, 2);
    EXPECT_TRUE(ImageStore::named("SdkResource.bundle/User/ok.png")) << "an extension is kept";
    // Refused here are the empty name, a missing file, paths climbing out with .., an absolute
    // path outside the root, both symlinks, the oversized image and a file that is not a PNG.
    const std::string refused[] = {"",
                                   "SdkResource.bundle/User/missing",
                                   "SdkResource.bundle/../bundle",
                                   "../outside/secret",
                                   outside + "/secret.png",
                                   "SdkResource.bundle/User/link",
                                   "SdkResource.bundle/out/secret",
                                   "huge",
                                   "bad"};
    for (const std::string& name : refused)
        EXPECT_FALSE(ImageStore::named(name)) << name;
}

TEST(ImageStore, TheKitArtworkIsInTheClientBundle)
{
    testsupport::KitDriver driver;
    const char* const names[] = {
        "logo",           "goback",   "tip",          "messageclose", "messageclose.png", "msglogo.png",
        "fieldName",      "fieldPwd", "fieldPwd.png", "loginId",      "password",         "phone",
        "registeryes.png"};
    // Every name must resolve in both device folders, whether given with or without .png.
    for (const char* device : {"iPhone", "iPad"})
        for (const char* name : names)
            EXPECT_TRUE(ImageStore::named(std::string("SdkResource.bundle/User/") + device + "/" + name))
                << device << "/" << name;
    // The shared images live once in the Common folder, not per device.
    for (const char* name : {"rowDelete", "checkboxnormal.png", "checkboxselect.png"})
        EXPECT_TRUE(ImageStore::named(std::string("SdkResource.bundle/User/Common/") + name)) << name;
}

} // namespace
