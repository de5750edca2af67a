// CCImage: decoding rules for alpha and premultiplication, raw pixels, and saving.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/render/CCImage.h"
#include "engine/render/ccImageCodecs.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

using engine::CCImage;
using rendertest::encodePng;
using rendertest::encodeWebpLossless;

namespace {

// Owns one CCImage for the scope of a test: it is created with the holder and released in the
// destructor, so an ASSERT that returns early still frees it. operator-> forwards calls, and
// helpers that need the raw pointer use the image field.
struct ImageHolder
{
    CCImage* image = new CCImage();
    ~ImageHolder() { image->release(); }
    CCImage* operator->() { return image; }
};

// The bytes are taken by value, so a temporary from an encoder stays alive for the whole
// initWithImageData call.
bool decode(ImageHolder& image, std::vector<unsigned char> bytes, CCImage::EImageFormat format)
{
    return image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
}

std::vector<unsigned char> pixelAt(CCImage* image, int x, int y)
{
    // Row-major RGBA at four bytes per pixel, offset (y * width + x) * 4; pixel (1, 0) of a
    // 2-pixel-wide image starts at byte 4. It holds only for 8-bit RGBA output, which every decode
    // checked here is expected to give.
    const unsigned char* p = image->getData() + (size_t(y) * image->getWidth() + x) * 4;
    return std::vector<unsigned char>(p, p + 4);
}

using Pixel = std::vector<unsigned char>;

} // namespace

TEST(ImageDecode, PngWithoutAlphaIsOpaqueAndNotPremultiplied)
{
    ImageHolder image;
    // Three channels per pixel, so six bytes encode two RGB pixels.
    ASSERT_TRUE(decode(image, encodePng(2, 1, 3, {10, 20, 30, 200, 100, 50}), CCImage::kFmtPng));
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 1);
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    // Although the file has no alpha channel, the decoded data is expected to be RGBA with 255
    // filled in.
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // For this 2 x 1 image the expected length is 2, the pixel count, not the 8 bytes of RGBA
    // data.
    EXPECT_EQ(image->getDataLen(), 2);
    EXPECT_EQ(pixelAt(image.image, 0, 0), (Pixel{10, 20, 30, 255}));
    EXPECT_EQ(pixelAt(image.image, 1, 0), (Pixel{200, 100, 50, 255}));
}

TEST(ImageDecode, PngWithAlphaIsPremultiplied)
{
    ImageHolder image;
    // kFmtUnKnown makes the image detect the format from the bytes.
    ASSERT_TRUE(decode(image, encodePng(1, 2, 4, {200, 100, 50, 128, 255, 255, 255, 0}), CCImage::kFmtUnKnown));
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    // Premultiplying by 128 / 255 truncates: 200 gives 100.4 and so 100, 100 gives 50.2 and so 50,
    // 50 gives 25.1 and so 25.
    EXPECT_EQ(pixelAt(image.image, 0, 0), (Pixel{100, 50, 25, 128})); // top row first
    EXPECT_EQ(pixelAt(image.image, 0, 1), (Pixel{0, 0, 0, 0}));
}

TEST(ImageDecode, GreyPngsBecomeRgba)
{
    ImageHolder grey;
    ASSERT_TRUE(decode(grey, encodePng(1, 1, 1, {77}), CCImage::kFmtPng));
    EXPECT_FALSE(grey->isPremultipliedAlpha());
    EXPECT_EQ(pixelAt(grey.image, 0, 0), (Pixel{77, 77, 77, 255}));

    ImageHolder greyAlpha;
    // Grey 255 under alpha 51 premultiplies to 255 * 51 / 255 = 51 in each colour channel.
    ASSERT_TRUE(decode(greyAlpha, encodePng(1, 1, 2, {255, 51}), CCImage::kFmtPng));
    EXPECT_TRUE(greyAlpha->isPremultipliedAlpha());
    EXPECT_EQ(pixelAt(greyAlpha.image, 0, 0), (Pixel{51, 51, 51, 51}));
}

TEST(ImageDecode, WebpWithAlphaIsNotPremultiplied)
{
    ImageHolder image;
    // Unlike PNG, WebP with alpha is expected to keep straight colour, so 200, 100, 50 stay
    // unchanged under alpha 128.
    ASSERT_TRUE(decode(image, encodeWebpLossless(2, 1, {200, 100, 50, 128, 1, 2, 3, 255}), CCImage::kFmtWebp));
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    EXPECT_EQ(pixelAt(image.image, 0, 0), (Pixel{200, 100, 50, 128}));
    EXPECT_EQ(pixelAt(image.image, 1, 0), (Pixel{1, 2, 3, 255}));
}

TEST(ImageDecode, RawDataCopiesExactlyTheGivenPixels)
{
    // 16 bytes are exactly 2 x 2 pixels of 4 bytes at 8 bits per component, and the values i * 3
    // (0, 3, ..., 45) make any misplaced byte show.
    std::vector<unsigned char> raw(16);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<unsigned char>(i * 3);
    ImageHolder image;
    ASSERT_TRUE(image->initWithImageData(raw.data(), 16, CCImage::kFmtRawData, 2, 2, 8));
    EXPECT_EQ(std::vector<unsigned char>(image->getData(), image->getData() + 16), raw);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
}

TEST(ImageDecode, RejectsBadInput)
{
    // One byte short of the 16 that 2 x 2 RGBA at 8 bits needs.
    std::vector<unsigned char> raw(15, 1);
    std::vector<unsigned char> png = encodePng(4, 4, 4, std::vector<unsigned char>(64, 9));
    // Half of the PNG keeps the signature and header, so the refusal has to come from the missing
    // data.
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // A signature that is neither PNG, JPEG nor WebP, so detection under kFmtUnKnown must refuse
    // it.
    std::vector<unsigned char> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0};

    ImageHolder image;
    EXPECT_FALSE(image->initWithImageData(raw.data(), 15, CCImage::kFmtRawData, 2, 2, 8)) << "short raw data";
    EXPECT_FALSE(image->initWithImageData(raw.data(), 15, CCImage::kFmtRawData, 0, 2, 8)) << "zero width";
    EXPECT_FALSE(image->initWithImageData(nullptr, 10, CCImage::kFmtPng)) << "null bytes";
    EXPECT_FALSE(image->initWithImageData(png.data(), 0, CCImage::kFmtPng)) << "empty";
    EXPECT_FALSE(decode(image, truncated, CCImage::kFmtPng)) << "truncated PNG";
    EXPECT_FALSE(decode(image, garbage, CCImage::kFmtUnKnown)) << "unknown encoding";
    EXPECT_FALSE(decode(image, png, CCImage::kFmtWebp)) << "PNG given as WebP";
    // After all these failures the image holds no pixel buffer.
    EXPECT_EQ(image->getData(), nullptr);
}

TEST(ImageDecode, ImagesLongerThanTheTextureLimitAreRefused)
{
    // Sets the largest accepted side to 64 for this scope, so 64 must decode and 65 must be
    // refused.
    const rendertest::ImageSideLimit limit(64);
    for (const int side : {64, 65}) {
        for (const bool wide : {true, false}) {
            const int width = wide ? side : 1;
            const int height = wide ? 1 : side;
            // One side is always 1, so side * 4 bytes cover width * height RGBA pixels in either
            // orientation.
            const std::vector<unsigned char> rgba(size_t(side) * 4, 200);
            std::vector<unsigned char> jpeg;
            ASSERT_TRUE(engine::ccEncodeJpeg(rgba.data(), width, height, 90, &jpeg));
            const struct
            {
                const char* format;
                std::vector<unsigned char> bytes;
                CCImage::EImageFormat code;
            } cases[] = {
                {"PNG", encodePng(width, height, 4, rgba), CCImage::kFmtPng},
                {"WebP", encodeWebpLossless(width, height, rgba), CCImage::kFmtWebp},
                {"JPEG", jpeg, CCImage::kFmtJpg},
            };
            for (const auto& c : cases) {
                ImageHolder image;
                // Every format must refuse the same sizes, whether the long side is the width or
                // the height.
                EXPECT_EQ(decode(image, c.bytes, c.code), side <= 64) << c.format << " " << width << " x " << height;
            }
        }
    }
}

TEST(ImageDecode, JpegSavedAndDecodedKeepsItsColours)
{
    const std::string dir = testsupport::makeTempDir("image");
    std::vector<unsigned char> rgba;
    // A single solid colour, so lossy JPEG moves each channel by only a few levels, within the
    // tolerance of 3.
    for (int i = 0; i < 16 * 16; ++i)
        rgba.insert(rgba.end(), {200, 40, 90, 255});
    ImageHolder source;
    ASSERT_TRUE(source->initWithImageData(rgba.data(), int(rgba.size()), CCImage::kFmtRawData, 16, 16, 8));
    const std::string path = dir + "/out.jpg";
    // The .jpg ending selects JPEG.
    ASSERT_TRUE(source->saveToFile(path.c_str(), false));

    std::vector<unsigned char> jpeg = rendertest::readFile(path);
    ASSERT_GE(jpeg.size(), 3u);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    ImageHolder decoded;
    ASSERT_TRUE(decode(decoded, jpeg, CCImage::kFmtJpg));
    EXPECT_FALSE(decoded->isPremultipliedAlpha());
    const Pixel p = pixelAt(decoded.image, 8, 8);
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 40, 3);
    EXPECT_NEAR(p[2], 90, 3);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageSave, PngKeepsAlphaOnlyWhenAsked)
{
    const std::string dir = testsupport::makeTempDir("image");
    ImageHolder source;
    ASSERT_TRUE(decode(source, encodePng(1, 1, 4, {200, 100, 50, 128}), CCImage::kFmtPng));

    const std::string rgbaPath = dir + "/rgba.png";
    // With false the file keeps its alpha channel; the data in memory is premultiplied at this
    // point.
    ASSERT_TRUE(source->saveToFile(rgbaPath.c_str(), false));
    ImageHolder rgba;
    ASSERT_TRUE(decode(rgba, rendertest::readFile(rgbaPath), CCImage::kFmtPng));
    EXPECT_TRUE(rgba->isPremultipliedAlpha());
    EXPECT_EQ(pixelAt(rgba.image, 0, 0), (Pixel{100, 50, 25, 128})) << "stored straight, premultiplied again on load";

    const std::string rgbPath = dir + "/rgb.png";
    // With its default second argument saveToFile writes a file without alpha, which then loads as
    // not premultiplied.
    ASSERT_TRUE(source->saveToFile(rgbPath.c_str()));
    ImageHolder rgb;
    ASSERT_TRUE(decode(rgb, rendertest::readFile(rgbPath), CCImage::kFmtPng));
    EXPECT_FALSE(rgb->isPremultipliedAlpha()) << "24-bit file";
}

TEST(ImageSave, FormatFollowsPngAnywhereInThePath)
{
    const std::string dir = testsupport::makeTempDir("image");
    // Only the directory name holds ".png" and the file has no extension, so the format choice
    // must come from the text anywhere in the path.
    ASSERT_EQ(mkdir((dir + "/a.png.d").c_str(), 0755), 0);
    ImageHolder source;
    ASSERT_TRUE(decode(source, encodePng(1, 1, 3, {1, 2, 3}), CCImage::kFmtPng));
    const std::string path = dir + "/a.png.d/picture";
    ASSERT_TRUE(source->saveToFile(path.c_str()));
    const std::vector<unsigned char> bytes = rendertest::readFile(path);
    ASSERT_GE(bytes.size(), 8u);
    // Bytes 1 to 3 of the PNG signature spell "PNG".
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_EQ(bytes[2], 'N');
}

TEST(ImageSave, ReportsFailureWhenNothingCanBeWritten)
{
    ImageHolder source;
    ASSERT_TRUE(decode(source, encodePng(1, 1, 3, {1, 2, 3}), CCImage::kFmtPng));
    // The directory does not exist, so nothing can be written; an image that never decoded
    // anything has no data to save either.
    EXPECT_FALSE(source->saveToFile("/nonexistent-dir/x.png"));
    ImageHolder empty;
    EXPECT_FALSE(empty->saveToFile("/tmp/never.png"));
}
