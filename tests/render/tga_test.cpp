// The TGA reader: plain, grey and run-length files, orientation, and rejected headers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/TgaImage.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

// The fields of the 18-byte TGA header that the tests set. The defaults describe an uncompressed
// true-colour image (type 2) of 2 x 2 pixels at 24 bits.
struct TgaHeader
{
    unsigned char idLength = 0;
    unsigned char colourMapType = 0;
    unsigned char type = 2;
    unsigned short colourMapLength = 0;
    unsigned char colourMapEntryBits = 0;
    short width = 2;
    short height = 2;
    unsigned char depth = 24;
    unsigned char descriptor = 0;
};

// Lays the header out in TGA byte order with 16-bit values little-endian. The colour-map start and
// the image origin are left at zero.
Bytes header(const TgaHeader& h)
{
    Bytes out(18, 0);
    out[0] = h.idLength;
    out[1] = h.colourMapType;
    out[2] = h.type;
    out[5] = static_cast<unsigned char>(h.colourMapLength & 0xFF);
    out[6] = static_cast<unsigned char>(h.colourMapLength >> 8);
    out[7] = h.colourMapEntryBits;
    out[12] = static_cast<unsigned char>(h.width & 0xFF);
    out[13] = static_cast<unsigned char>((h.width >> 8) & 0xFF);
    out[14] = static_cast<unsigned char>(h.height & 0xFF);
    out[15] = static_cast<unsigned char>((h.height >> 8) & 0xFF);
    out[16] = h.depth;
    out[17] = h.descriptor;
    return out;
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Loads an image from bytes in memory and frees it when the scope ends. `pixels` copies width x
// height x (depth/8) bytes.
struct Loaded
{
    TgaImage* image;
    explicit Loaded(const Bytes& bytes) : image(loadTgaImageFromData(bytes.data(), bytes.size())) {}
    ~Loaded() { destroyTgaImage(image); }
    Bytes pixels() const
    {
        const size_t size = size_t(image->width) * image->height * (image->pixelDepth / 8);
        return Bytes(image->imageData, image->imageData + size);
    }
};

} // namespace

TEST(TgaReader, TrueColourSwapsToRgbAndSkipsIdAndColourMap)
{
    TgaHeader h;
    h.idLength = 3;
    h.colourMapType = 1;
    h.colourMapLength = 2;
    h.colourMapEntryBits = 24;
    // B, G, R per pixel after a 3-byte id and a 2 x 3-byte colour map.
    const Bytes file =
        concat(concat(header(h), {'i', 'd', '!', 9, 9, 9, 9, 9, 9}), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Loaded tga(file);
    ASSERT_NE(tga.image, nullptr);
    EXPECT_EQ(tga.image->status, kTgaOk);
    EXPECT_EQ(tga.image->flipped, 0);
    EXPECT_EQ(tga.pixels(), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TgaReader, TopDownFileComesBackBottomRowFirst)
{
    TgaHeader h;
    h.type = 3;
    h.depth = 8;
    h.width = 2;
    h.height = 3;
    // Bit 0x20 of the descriptor marks the first row as the top one. Rows 1 2, 3 4 and 5 6 come
    // back reversed, and `flipped` stays 0.
    h.descriptor = 0x20;
    Loaded tga(concat(header(h), {1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(tga.image->status, kTgaOk);
    EXPECT_EQ(tga.image->flipped, 0);
    EXPECT_EQ(tga.pixels(), (Bytes{5, 6, 3, 4, 1, 2}));
}

TEST(TgaReader, RunLengthPacketsExpand)
{
    TgaHeader h;
    h.type = 10;
    h.depth = 32;
    h.width = 3;
    h.height = 1;
    // A repeat packet of 2 pixels, then a raw packet of 1 pixel (B, G, R, A).
    Loaded tga(concat(header(h), {0x81, 10, 20, 30, 40, 0x00, 1, 2, 3, 4}));
    ASSERT_EQ(tga.image->status, kTgaOk);
    EXPECT_EQ(tga.pixels(), (Bytes{30, 20, 10, 40, 30, 20, 10, 40, 3, 2, 1, 4}));
}

TEST(TgaReader, RunLengthDataEndingEarlyStopsSafely)
{
    TgaHeader h;
    h.type = 10;
    h.depth = 24;
    h.width = 4;
    h.height = 4;
    // A raw packet announcing 100 pixels (more than the image holds) with only one and a half.
    Loaded tga(concat(header(h), {0x63, 1, 2, 3, 4, 5}));
    ASSERT_EQ(tga.image->status, kTgaOk);
    Bytes expected(48, 0);
    expected[0] = 3;
    expected[1] = 2;
    expected[2] = 1;
    EXPECT_EQ(tga.pixels(), expected) << "pixels not reached stay zero";
}

TEST(TgaReader, ImagesLongerThanTheTextureLimitAreRefused)
{
    // Sets the side limit to 64 for the length of this scope, so 64 passes and 65 fails the header
    // check.
    const rendertest::ImageSideLimit limit(64);
    for (const short side : {64, 65}) {
        TgaHeader h;
        h.width = side;
        h.height = 1;
        Loaded tga(concat(header(h), Bytes(size_t(side) * 3, 7)));
        EXPECT_EQ(tga.image->status, side <= 64 ? kTgaOk : kTgaErrorHeader) << side;
    }
}

TEST(TgaReader, RejectsUnusableFiles)
{
    struct Case
    {
        const char* what;
        Bytes file;
        int status;
    };
    TgaHeader indexed;
    indexed.type = 1;
    TgaHeader compressedGrey;
    compressedGrey.type = 11;
    TgaHeader badDepth;
    badDepth.depth = 15;
    TgaHeader zeroWidth;
    zeroWidth.width = 0;
    TgaHeader negativeHeight;
    negativeHeight.height = -4;
    TgaHeader big;
    big.width = 32767;
    big.height = 32767;
    TgaHeader hugeId;
    hugeId.idLength = 200;

    const Case cases[] = {
        {"header too short", Bytes(17, 0), kTgaErrorHeader},
        {"colour-indexed", header(indexed), kTgaErrorIndexed},
        {"unsupported type", header(compressedGrey), kTgaErrorUnsupported},
        {"unsupported depth", concat(header(badDepth), Bytes(64, 0)), kTgaErrorUnsupported},
        {"zero width", header(zeroWidth), kTgaErrorHeader},
        {"negative height", header(negativeHeight), kTgaErrorHeader},
        {"too many pixels", header(big), kTgaErrorHeader},
        {"pixel data short", concat(header(TgaHeader()), Bytes(11, 0)), kTgaErrorPixelData},
        {"id field past the end", concat(header(hugeId), Bytes(12, 0)), kTgaErrorPixelData},
    };
    for (const Case& c : cases) {
        Loaded tga(c.file);
        ASSERT_NE(tga.image, nullptr) << c.what;
        EXPECT_EQ(tga.image->status, c.status) << c.what;
    }
}

TEST(TgaReader, FileThatCannotBeReadGivesNull)
{
    EXPECT_EQ(loadTgaImage("/nonexistent/file.tga"), nullptr);

    const std::string dir = testsupport::makeTempDir("tga");
    TgaHeader h;
    h.width = 1;
    h.height = 1;
    rendertest::writeFile(dir + "/one.tga", concat(header(h), {7, 8, 9}));
    TgaImage* image = loadTgaImage((dir + "/one.tga").c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->status, kTgaOk);
    // The single pixel is stored as BGR 7 8 9, so red, the first byte, is 9.
    EXPECT_EQ(image->imageData[0], 9);
    destroyTgaImage(image);
    destroyTgaImage(nullptr);
}
