// CCTexturePVR: version 2 and 3 headers, mipmap level layout, bounds on short data, upload.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTexturePVR.h"
#include "engine/runtime/CCConfiguration.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

using Bytes = std::vector<unsigned char>;

void putLe32(Bytes& bytes, size_t offset, uint32_t value)
{
    // Little-endian: the least significant byte goes to offset and the most significant to offset
    // + 3; the vector must already be long enough.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A version 2 file: header, then dataBytes bytes of fill (the header may claim another length).
Bytes pvrV2(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t claimedLength, size_t dataBytes,
            unsigned char fill = 0x55)
{
    // The 52 header bytes are cleared afterwards; only the data after the header keeps the fill.
    Bytes file(52 + dataBytes, fill);
    for (size_t i = 0; i < 52; ++i)
        file[i] = 0;
    // As laid out here: header size at 0, height at 4, width at 8, pixel type at 16, claimed data
    // length at 20 and the tag "PVR!" at 44.
    putLe32(file, 0, 52);
    putLe32(file, 4, height);
    putLe32(file, 8, width);
    putLe32(file, 16, pixelType);
    putLe32(file, 20, claimedLength);
    putLe32(file, 40, 0xFF);
    file[44] = 'P';
    file[45] = 'V';
    file[46] = 'R';
    file[47] = '!';
    return file;
}

Bytes pvrV3(uint32_t width, uint32_t height, uint32_t levels, uint32_t metadata, size_t dataBytes, uint32_t flags = 0)
{
    // 52-byte header, then the metadata, then the pixel data, all filled with 0x33 except the
    // cleared header.
    Bytes file(52 + metadata + dataBytes, 0x33);
    for (size_t i = 0; i < 52; ++i)
        file[i] = 0;
    // "PVR" and version byte 3; flags at 4, channel order "rgba" at 8 bits each in bytes 8 to 15,
    // height at 24, width at 28, level count at 44 and metadata length at 48.
    file[0] = 'P';
    file[1] = 'V';
    file[2] = 'R';
    file[3] = 3;
    putLe32(file, 4, flags);
    const unsigned char rgba8888[] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    for (int i = 0; i < 8; ++i)
        file[8 + i] = rgba8888[i];
    putLe32(file, 24, height);
    putLe32(file, 28, width);
    putLe32(file, 44, levels);
    putLe32(file, 48, metadata);
    return file;
}

constexpr uint32_t kRGBA8888 = 0x12;
constexpr uint32_t kPVRTC4 = 0x19;

class PVRTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each test gets a fresh loader, released in TearDown; the ASSERT stops the test without a
        // GL context.
        ASSERT_TRUE(rendertest::ensureGLContext());
        pvr = new CCTexturePVR();
    }
    void TearDown() override { pvr->release(); }
    CCTexturePVR* pvr = nullptr;
};

} // namespace

TEST_F(PVRTest, Version2LevelsFollowTheDataLength)
{
    // 96 bytes are 64 for 4 x 4 RGBA8888 plus 16 for 2 x 2 plus 16 for 1 x 1, which is exactly
    // three levels.
    const Bytes file = pvrV2(4, 4, kRGBA8888, 96, 96);
    ASSERT_TRUE(pvr->unpackV2(file.data(), unsigned(file.size())));
    ASSERT_EQ(pvr->getNumberOfMipmaps(), 3u);
    EXPECT_EQ(pvr->getMipmap(0).len, 64u);
    EXPECT_EQ(pvr->getMipmap(1).len, 16u) << "2 x 2";
    EXPECT_EQ(pvr->getMipmap(2).len, 16u) << "1 x 1 still takes 2 x 2 blocks";
    EXPECT_EQ(pvr->getMipmap(0).address, file.data() + 52);
    // Levels follow one another, so level 2 starts after 64 + 16 = 80 bytes of data.
    EXPECT_EQ(pvr->getMipmap(2).address, file.data() + 52 + 80);
    EXPECT_EQ(pvr->getFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(pvr->hasAlpha());
    EXPECT_TRUE(pvr->createTextureLevels());
    EXPECT_NE(pvr->getName(), 0u);
}

TEST_F(PVRTest, Version3DataStartsAfterTheMetadata)
{
    // 15 bytes of metadata put the data at 52 + 15 = 67; this test expects flags 0x2 to mark the
    // data premultiplied.
    const Bytes file = pvrV3(4, 4, 1, 15, 64, 0x2);
    ASSERT_TRUE(pvr->unpackV3(file.data(), unsigned(file.size())));
    ASSERT_EQ(pvr->getNumberOfMipmaps(), 1u);
    EXPECT_EQ(pvr->getMipmap(0).address - file.data(), 67);
    EXPECT_EQ(pvr->getMipmap(0).len, 64u);
    EXPECT_TRUE(pvr->hasPremultipliedAlpha());
    EXPECT_TRUE(pvr->isForcedPremultipliedAlpha());
    EXPECT_TRUE(pvr->createTextureLevels());
}

TEST_F(PVRTest, CompressedFormatsNeedPVRTCSupport)
{
    if (CCConfiguration::sharedInstance()->hasPVRTCSupport())
        GTEST_SKIP() << "GPU supports PVRTC";
    // Reached only without PVRTC support; claimed length and data agree, so the refusal has to
    // come from the format.
    const Bytes file = pvrV2(256, 256, kPVRTC4, 43776, 43776);
    EXPECT_FALSE(pvr->unpackV2(file.data(), unsigned(file.size()))) << "fails at the format search";
}

TEST_F(PVRTest, RejectsBadHeadersAndShortLevels)
{
    struct Case
    {
        const char* what;
        Bytes file;
        bool unpacks; // the header is accepted, but the upload must refuse
    };
    // The header claims 1000 bytes of metadata, but the file is cut to 60 bytes, only 8 past the
    // header.
    Bytes metadataPastEnd = pvrV3(4, 4, 1, 1000, 0);
    metadataPastEnd.resize(60);
    Bytes wrongTag = pvrV2(4, 4, kRGBA8888, 64, 64);
    wrongTag[47] = '?';
    // The last three cases pass the header checks but claim more level data than the file holds:
    // 40 bytes where 4 x 4 needs 64, 1000 claimed against 70 present, and three levels over 64
    // bytes.
    const Case cases[] = {
        {"header only", Bytes(51, 0), false},
        {"wrong tag", wrongTag, false},
        {"unknown v2 pixel type", pvrV2(4, 4, 0x7F, 64, 64), false},
        {"no pixel data", pvrV2(4, 4, kRGBA8888, 0, 0), false},
        {"v2 more levels than the array holds", pvrV2(1, 1, kRGBA8888, 17 * 16, 17 * 16), false},
        {"v3 metadata past the end", metadataPastEnd, false},
        {"v3 no levels", pvrV3(4, 4, 0, 0, 64), false},
        {"v3 too many levels", pvrV3(4, 4, 17, 0, 64), false},
        {"huge width", pvrV2(1u << 30, 4, kRGBA8888, 64, 64), false},
        {"v3 longer than any texture", pvrV3(4, 1u << 16, 1, 0, 64), false},
        {"level 0 short", pvrV2(4, 4, kRGBA8888, 40, 40), true},
        {"claimed length beyond the file", pvrV2(4, 4, kRGBA8888, 1000, 70), true},
        {"v3 levels beyond the data", pvrV3(4, 4, 3, 0, 64), true},
    };
    for (const Case& c : cases) {
        CCTexturePVR* loader = new CCTexturePVR();
        const unsigned length = unsigned(c.file.size());
        // Each file is tried as version 2 and then as version 3, so a case counts as refused only
        // if both parsers refuse it.
        const bool unpacked = loader->unpackV2(c.file.data(), length) || loader->unpackV3(c.file.data(), length);
        EXPECT_EQ(unpacked, c.unpacks) << c.what;
        if (unpacked) {
            for (unsigned i = 0; i < loader->getNumberOfMipmaps(); ++i) {
                const ccPVRMipmap& level = loader->getMipmap(i);
                // Whatever a parser accepts, every recorded level must end inside the file.
                EXPECT_LE(level.address + level.len, c.file.data() + c.file.size()) << c.what << " level " << i;
            }
            EXPECT_FALSE(loader->createTextureLevels()) << c.what;
        }
        loader->release();
    }
    // The refused uploads must leave no GL error behind.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PVRTest, TextureFromAFileDrawsItsPixels)
{
    const std::string dir = testsupport::makeTempDir("pvr");
    Bytes file = pvrV2(4, 4, kRGBA8888, 96, 96);
    // All 96 bytes across the three levels get one colour, so the drawn result is that colour
    // whichever level is sampled.
    for (size_t i = 0; i < 96; i += 4) {
        file[52 + i] = 10;
        file[52 + i + 1] = 200;
        file[52 + i + 2] = 30;
        file[52 + i + 3] = 255;
    }
    const std::string path = dir + "/green.pvr";
    rendertest::writeFile(path, file);

    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initFromPVRFile(path.c_str()));
    EXPECT_EQ(texture->getPixelsWide(), 4u);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_FALSE(texture->hasPremultipliedAlpha()) << "follows the process-wide PVR setting";
    rendertest::clearSurface(0, 0, 0, 0);
    // The 4 x 4 texture is drawn over an 8 x 8 square at the origin, and pixel (4, 4) lies inside
    // it.
    rendertest::drawTexturedQuad(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor),
                                 texture->getName(), 0, 0, 8, 8);
    EXPECT_EQ(rendertest::readPixel(4, 4), (std::vector<uint8_t>{10, 200, 30, 255}));
    texture->release();

    CCTexture2D* missing = new CCTexture2D();
    // A missing file fails to initialise and leaves the texture without a GL name.
    EXPECT_FALSE(missing->initFromPVRFile((dir + "/missing.pvr").c_str()));
    EXPECT_EQ(missing->getName(), 0u);
    missing->release();
}
