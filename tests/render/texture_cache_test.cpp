// CCTextureCache: sharing by full path, file-type dispatch, and removal.
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class TextureCacheTest : public ::testing::Test
{
protected:
    // Each test needs a current GL context and its own empty temporary directory on the file
    // search path. The file-utils cache is purged so that lookups made before this test cannot
    // resolve names to paths in an old directory.
    void SetUp() override
    {
        ASSERT_TRUE(rendertest::ensureGLContext());
        dir = testsupport::makeTempDir("texcache");
        CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        cache = CCTextureCache::sharedTextureCache();
    }
    void TearDown() override
    {
        // The shared cache is purged and the pools are cleared before the search path is dropped,
        // so every texture made in this test is gone before the next test starts.
        CCTextureCache::purgeSharedTextureCache();
        CCAutoreleasePoolStack::sharedPoolStack()->clearAll();
        CCFileUtils::sharedFileUtils()->dropSearchPath(dir.c_str());
    }
    void writePng(const std::string& name, int channels = 4)
    {
        // Writes a 2 x 2 PNG in which every byte is 90, so the buffer holds 4 pixels times
        // `channels` bytes.
        rendertest::writeFile(dir + "/" + name,
                              rendertest::encodePng(2, 2, channels, std::vector<unsigned char>(4 * channels, 90)));
    }

    std::string dir;
    CCTextureCache* cache = nullptr;
};

}  // namespace

TEST_F(TextureCacheTest, SameFileGivesTheSameTexture)
{
    writePng("hero.png");
    CCTexture2D* first = cache->addImage("hero.png");
    ASSERT_NE(first, nullptr);
    // A count of 1 means that `addImage` hands back a texture without a reference for the caller.
    EXPECT_EQ(first->retainCount(), 1u) << "the cache holds the only reference";
    EXPECT_TRUE(first->hasPremultipliedAlpha());

    // Once the file is deleted, only a cache hit can return a texture, which shows that the lookup
    // comes before any read.
    std::remove((dir + "/hero.png").c_str());
    EXPECT_EQ(cache->addImage("hero.png"), first) << "second call does not read the file";
    EXPECT_EQ(cache->addImage((dir + "/hero.png").c_str()), first) << "full path and name share one key";
    EXPECT_EQ(cache->textureForKey("hero.png"), first);
}

TEST_F(TextureCacheTest, ExtensionsChooseTheDecoderWhateverTheirCase)
{
    // The upper-case extension checks that the choice of decoder ignores case.
    writePng("Sheet.PNG");
    rendertest::writeFile(dir + "/pic.webp", rendertest::encodeWebpLossless(1, 1, {1, 2, 3, 128}));
    CCTexture2D* png = cache->addImage("Sheet.PNG");
    ASSERT_NE(png, nullptr);
    CCTexture2D* webp = cache->addImage("pic.webp");
    ASSERT_NE(webp, nullptr);
    EXPECT_FALSE(webp->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, UnreadableFilesGiveNull)
{
    // Only a short start of a PNG signature and no image data, so decoding fails; the last check
    // shows that a failed load leaves no entry under its key.
    rendertest::writeFile(dir + "/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->addImage("absent.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->addImage("absent.pkm"), nullptr);
    EXPECT_EQ(cache->textureForKey("broken.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesHeldElsewhere)
{
    writePng("kept.png");
    writePng("dropped.png");
    CCTexture2D* kept = cache->addImage("kept.png");
    ASSERT_NE(cache->addImage("dropped.png"), nullptr);
    // The extra retain raises the count to 2, so `removeUnusedTextures` keeps this texture and
    // drops `dropped.png`, whose count is still 1.
    kept->retain();  // a sprite holding it

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("kept.png"), kept);
    EXPECT_EQ(cache->textureForKey("dropped.png"), nullptr);

    cache->removeTexture(kept);
    EXPECT_EQ(cache->textureForKey("kept.png"), nullptr);
    // Removal gives up only the cache's reference; the test's own retain keeps the texture alive
    // until the release below.
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
}

TEST_F(TextureCacheTest, RemovalByKeyAndAll)
{
    writePng("a.png");
    writePng("b.png");
    ASSERT_NE(cache->addImage("a.png"), nullptr);
    ASSERT_NE(cache->addImage("b.png"), nullptr);
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
    EXPECT_NE(cache->textureForKey("b.png"), nullptr);
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);
    // The test only requires these calls with null arguments to return.
    cache->removeTexture(nullptr);
    cache->removeTextureForKey(nullptr);
}

TEST_F(TextureCacheTest, UIImagesShareByKeyOnly)
{
    CCImage* image = new CCImage();
    const unsigned char pixel[] = {1, 2, 3, 4};
    ASSERT_TRUE(image->initWithImageData(const_cast<unsigned char*>(pixel), 4, CCImage::kFmtRawData, 1, 1));

    CCTexture2D* keyed = cache->addUIImage(image, "generated");
    EXPECT_EQ(cache->addUIImage(image, "generated"), keyed);

    // With no key nothing is cached, so each call builds a new texture with a count of 1 that the
    // caller must release.
    CCTexture2D* loose1 = cache->addUIImage(image, nullptr);
    CCTexture2D* loose2 = cache->addUIImage(image, nullptr);
    EXPECT_NE(loose1, loose2);
    EXPECT_EQ(loose1->retainCount(), 1u) << "uncached, owned by the caller";
    loose1->release();
    loose2->release();
    image->release();
}
