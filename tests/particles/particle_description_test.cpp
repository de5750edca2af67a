// Particle description files: the keys a file sets, the texture looked up beside the file or
// decoded from the embedded image, and files that must fail to load.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCParticleSystemQuad.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// For example, key("rotationIsDir", "", "true") gives <key>rotationIsDir</key><true></true>.
std::string key(const std::string& name, const std::string& value, const char* kind = "real")
{
    return "<key>" + name + "</key><" + kind + ">" + value + "</" + kind + ">";
}

// A small valid gravity-mode description; extra keys come last (a later key wins).
std::string description(const std::string& extra)
{
    // 40 particles over a lifespan of 2 give the emission rate of 20 that KeysSetTheEmitter
    // expects.
    return spritetest::plist(key("maxParticles", "40", "integer") + key("emitterType", "0", "integer") +
                             key("particleLifespan", "2") + key("startParticleSize", "8") +
                             key("finishParticleSize", "-1") + key("duration", "-1") + key("speed", "12") +
                             key("gravityx", "3") + key("sourcePositionx", "5") + key("sourcePositiony", "6") + extra);
}

std::string gzip(const std::vector<unsigned char>& bytes)
{
    z_stream stream{};
    // A window of 15 + 16 selects the gzip wrapper rather than zlib.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus slack is enough for a single Z_FINISH call to complete; the string is then
    // cut to total_out.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = const_cast<unsigned char*>(bytes.data());
    stream.avail_in = unsigned(bytes.size());
    stream.next_out = reinterpret_cast<unsigned char*>(&out[0]);
    stream.avail_out = unsigned(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of 3 bytes forms a 24-bit value read out as four 6-bit alphabet indices. A group
    // short by one or two bytes ends in one or two '=' pads, so a single trailing byte gives two
    // characters and "==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = (unsigned char)bytes[i] << 16;
        if (i + 1 < bytes.size())
            value |= (unsigned char)bytes[i + 1] << 8;
        if (i + 2 < bytes.size())
            value |= (unsigned char)bytes[i + 2];
        out += alphabet[(value >> 18) & 63];
        out += alphabet[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[value & 63] : '=';
    }
    return out;
}

class ParticleDescriptionTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        dir = testsupport::makeTempDir("particles");
        mkdir((dir + "/fx").c_str(), 0755);
        mkdir((dir + "/art").c_str(), 0755);
        // The three fire.png files are 4, 2 and 8 pixels wide, so the loaded texture's width shows
        // which one was chosen.
        spritetest::writePng(dir + "/fx/fire.png", 4, 4, std::vector<uint8_t>(64, 255));
        spritetest::writePng(dir + "/fire.png", 2, 2, std::vector<uint8_t>(16, 255));
        spritetest::writePng(dir + "/art/fire.png", 8, 8, std::vector<uint8_t>(256, 255));
        CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
    }
    void TearDown() override
    {
        // This empties the texture cache so that textures cached by name cannot carry over into
        // the next test.
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCFileUtils::sharedFileUtils()->dropSearchPath(dir.c_str());
        spritetest::PoolTest::TearDown();
    }

    void write(const std::string& name, const std::string& text) { spritetest::writeText(dir + "/" + name, text); }

    // The embedded form of a 3 x 5 PNG.
    std::vector<unsigned char> pngFile()
    {
        // 60 bytes are 3 × 5 RGBA pixels. The file is read back and deleted, so only the embedded
        // copy can supply the image.
        spritetest::writePng(dir + "/embedded.png", 3, 5, std::vector<uint8_t>(60, 128));
        std::ifstream file(dir + "/embedded.png", std::ios::binary);
        const std::vector<unsigned char> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::remove((dir + "/embedded.png").c_str());
        return png;
    }
    std::string embeddedImage() { return base64(gzip(pngFile())); }

    std::string dir;
};

TEST_F(ParticleDescriptionTest, KeysSetTheEmitter)
{
    write("fx/plain.plist", description(key("angle", "45") + key("startColorRed", "0.5") +
                                        key("blendFuncSource", "770", "integer") + key("rotationIsDir", "", "true")));
    // The relative path resolves through the search path added in SetUp.
    CCParticleSystemQuad* system = CCParticleSystemQuad::create("fx/plain.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 40u);
    EXPECT_EQ(system->getAngle(), 45.f);
    EXPECT_EQ(system->getStartColor().r, 0.5f);
    EXPECT_EQ(system->getSpeed(), 12.f);
    EXPECT_EQ(system->getGravity().x, 3.f);
    EXPECT_TRUE(system->getRotationFollowsDirection());
    EXPECT_EQ(system->getEmissionRate(), 20.f);
    EXPECT_EQ(system->getDuration(), -1.f);
    EXPECT_EQ(system->positionRef().x, 5.f) << "the source position keys place the node";
    // The source position keys move the node to 5 and leave the source position at 0.
    EXPECT_EQ(system->getSourcePosition().x, 0.f);
    EXPECT_NE(system->getDescriptionPath().find("fx/plain.plist"), std::string::npos);
}

TEST_F(ParticleDescriptionTest, TheTextureIsLookedUpInTheDescriptionsFolder)
{
    struct Case
    {
        const char* file;
        const char* textureName;
        unsigned int expectedWidth; // fx/fire.png 4, fire.png 2, art/fire.png 8
    };
    // fx/fire.plist picks fx/fire.png (4). With fx/fire2.plist only "fire.png" of art/fire.png
    // counts, which again gives fx/fire.png (4). The root fire.plist gets the root fire.png (2),
    // and art/fire.plist gets art/fire.png (8).
    const Case cases[] = {
        {"fx/fire.plist", "fire.png", 4},
        {"fx/fire2.plist", "art/fire.png", 4},
        {"fire.plist", "art/fire.png", 2},
        {"art/fire.plist", "art/fire.png", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, description(key("textureFileName", c.textureName, "string")));
        CCParticleSystemQuad* system = CCParticleSystemQuad::create(c.file);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getPixelsWide(), c.expectedWidth);
    }
}

TEST_F(ParticleDescriptionTest, RadiusModeKeepsGravityFieldsAndClearsTheEndRadiusVariance)
{
    write("orbit.plist", spritetest::plist(key("maxParticles", "10", "integer") + key("emitterType", "1", "integer") +
                                           key("maxRadius", "50") + key("minRadius", "5") + key("speed", "99") +
                                           key("particleLifespan", "1")));
    // The speed and end radius variance are set before loading to show which fields initWithFile
    // touches.
    auto* system = new CCParticleSystemQuad();
    system->setSpeed(7);
    system->setEndRadiusVar(3);
    ASSERT_TRUE(system->initWithFile("orbit.plist"));
    // Emitter type 1 selects radius mode; maxRadius becomes the start radius and minRadius the end
    // radius.
    EXPECT_EQ(system->getEmitterMode(), kCCParticleModeRadius);
    EXPECT_EQ(system->getStartRadius(), 50.f);
    EXPECT_EQ(system->getEndRadius(), 5.f);
    EXPECT_EQ(system->getEndRadiusVar(), 0.f);
    EXPECT_EQ(system->getSpeed(), 7.f) << "gravity keys are ignored in radius mode";
    // The system was made with new, not create, so the test releases it itself.
    system->unscheduleUpdate();
    system->release();
}

TEST_F(ParticleDescriptionTest, ALifespanOfZeroFillsThePoolInOneStep)
{
    write("burst.plist", description(key("particleLifespan", "0")));
    CCParticleSystemQuad* system = CCParticleSystemQuad::create("burst.plist");
    ASSERT_NE(system, nullptr);
    // 40 particles over a lifespan of 0 give an infinite rate.
    EXPECT_TRUE(std::isinf(system->getEmissionRate()));
    system->setVisible(false); // hidden: particles of no life are not aged away
    system->update(0.016f);
    EXPECT_EQ(system->getParticleCount(), 40u);
}

TEST_F(ParticleDescriptionTest, TheParticleCountIsBoundedByWhatSixteenBitIndicesAddress)
{
    struct Case
    {
        const char* maxParticles;
        unsigned int expected; // 0: the load fails
    };
    // "0" is raised to 1 and "20000" is cut to 16384, since 16384 quads × 4 = 65536 vertices is
    // exactly what 16-bit indices address. "-5" and "2000000000" make the load fail.
    const Case cases[] = {{"0", 1}, {"20000", 16384}, {"16384", 16384}, {"-5", 0}, {"2000000000", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxParticles);
        write("count.plist", description(key("maxParticles", c.maxParticles, "integer")));
        CCParticleSystemQuad* system = CCParticleSystemQuad::create("count.plist");
        if (c.expected == 0) {
            EXPECT_EQ(system, nullptr);
        } else {
            ASSERT_NE(system, nullptr);
            EXPECT_EQ(system->getTotalParticles(), c.expected);
        }
    }
}

TEST_F(ParticleDescriptionTest, EmbeddedImageDataIsDecodedOnceAndCachedUnderTheTextureName)
{
    // No spark.png exists on disk, so the texture can only come from the embedded data.
    write("fx/embedded.plist", description(key("textureFileName", "spark.png", "string") +
                                           key("textureImageData", embeddedImage(), "string")));
    CCParticleSystemQuad* first = CCParticleSystemQuad::create("fx/embedded.plist");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(first->getTexture()->getPixelsWide(), 3u);
    // The decoded texture is cached under the name joined to the description's folder.
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("fx/spark.png"), first->getTexture());
    CCParticleSystemQuad* second = CCParticleSystemQuad::create("fx/embedded.plist");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), first->getTexture());
}

TEST_F(ParticleDescriptionTest, BadFilesFailToLoad)
{
    // A 3 x 5 image file followed by far more bytes than an image of that size can hold.
    std::vector<unsigned char> padded = pngFile();
    // This appends 4 MiB of zero bytes after the PNG.
    padded.resize(padded.size() + 4 * 1024 * 1024);
    struct Case
    {
        const char* name;
        std::string body;
    };
    // Each case makes create return null, from a bad emitter type through data that fails to
    // decode, to keys of the wrong plist type.
    const Case cases[] = {
        {"unknown emitter type", description(key("emitterType", "2", "integer"))},
        {"not base64", description(key("textureImageData", "!!!!", "string"))},
        {"not compressed", description(key("textureImageData", base64("plain bytes, no gzip"), "string"))},
        {"not an image", description(key("textureImageData", base64(gzip({'n', 'o', 'p', 'e'})), "string"))},
        {"more than its declared size", description(key("textureImageData", base64(gzip(padded)), "string"))},
        {"a dictionary where a number belongs", description("<key>angle</key><dict/>")},
        {"an array as the image", description("<key>textureImageData</key><array/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("bad.plist", c.body);
        EXPECT_EQ(CCParticleSystemQuad::create("bad.plist"), nullptr);
    }
    // A missing file, a file that is not a property list and an empty path also fail.
    EXPECT_EQ(CCParticleSystemQuad::create("missing.plist"), nullptr);
    write("notadict.plist", "this is not a property list");
    EXPECT_EQ(CCParticleSystemQuad::create("notadict.plist"), nullptr);
    EXPECT_EQ(CCParticleSystemQuad::create(""), nullptr);
}

TEST_F(ParticleDescriptionTest, AMissingTextureWithoutImageDataLoadsWithoutTexture)
{
    // A texture name that matches no file is not an error when there is no image data: the system
    // loads with a null texture.
    write("bare.plist", description(key("textureFileName", "nothere.png", "string")));
    CCParticleSystemQuad* system = CCParticleSystemQuad::create("bare.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);
}

TEST_F(ParticleDescriptionTest, TextureNamesCannotLeaveTheDescriptionsFolder)
{
    // With the file's folder only the name's own part counts; ".." is not a file name.
    write("fx/up.plist", description(key("textureFileName", "fx/..", "string")));
    CCParticleSystemQuad* system = CCParticleSystemQuad::create("fx/up.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);

    // Without a folder the whole name must stay among the resources.
    const std::string outside = testsupport::makeTempDir("particles-outside") + "/secret.png";
    spritetest::writePng(outside, 2, 2, std::vector<uint8_t>(16, 255));
    // The name is tried as an absolute path and as "../" plus the file name; neither may load.
    for (const std::string& name : {outside, std::string("../") + outside.substr(outside.rfind('/') + 1)}) {
        SCOPED_TRACE(name);
        CCDictionary* dictionary = CCDictionary::create();
        dictionary->setObject(CCString::create("5"), "maxParticles");
        dictionary->setObject(CCString::create(name), "textureFileName");
        auto* bare = new CCParticleSystemQuad();
        // A null folder makes the whole texture name count, and the load itself still succeeds.
        EXPECT_TRUE(bare->initWithDescription(dictionary, nullptr));
        EXPECT_EQ(bare->getTexture(), nullptr);
        bare->unscheduleUpdate();
        bare->release();
    }
}

} // namespace
