// CCSpriteFrame and CCSpriteFrameCache: the four sheet formats, aliases, the texture a sheet
// takes, loading once, removals, and sheets with bad entries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using spritetest::plist;

namespace {

// Wraps one frame's keys as a plist dictionary entry under its name. The body is pasted in
// verbatim, so cases can inject keys of the wrong type.
std::string frameEntry(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Builds a sheet from a frames dictionary and a metadata dictionary that holds the format number.
// textureFileName is added only when texture is non-empty, so an empty texture leaves the key out
// entirely.
std::string sheet(int format, const std::string& frames, const std::string& texture = "")
{
    std::string metadata = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty())
        metadata += "<key>textureFileName</key><string>" + texture + "</string>";
    return plist("<key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict>" + metadata + "</dict>");
}

class SpriteFrameCacheTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        // Every sheet lives in a fresh temp folder with ui and a/b subfolders, each holding an 8×8
        // PNG filled with the byte 200, so relative texture paths can be exercised.
        dir = testsupport::makeTempDir("sprite-sheets");
        mkdir((dir + "/ui").c_str(), 0755);
        mkdir((dir + "/a").c_str(), 0755);
        mkdir((dir + "/a/b").c_str(), 0755);
        for (const char* png : {"/sheet.png", "/ui/icons.png", "/a/b/atlas.png"})
            spritetest::writePng(dir + png, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
        // With the folder on the search path, sheets load by relative names such as
        // "ui/icons.plist".
        CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
        cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    }
    void TearDown() override
    {
        // The shared frame cache is purged before the search path is dropped, so no frame loaded
        // here remains for the next test.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCFileUtils::sharedFileUtils()->dropSearchPath(dir.c_str());
        spritetest::PoolTest::TearDown();
    }

    void write(const std::string& name, const std::string& text) { spritetest::writeText(dir + "/" + name, text); }

    // Loads the sheet with stdout captured; returns what was logged.
    std::string load(const std::string& name)
    {
        // The result is everything written to stderr during loading. An empty string means the
        // sheet loaded with nothing logged.
        testing::internal::CaptureStderr();
        cache->addSpriteFramesWithFile(name.c_str());
        fflush(stdout);
        return testing::internal::GetCapturedStderr();
    }

    std::string dir;
    CCSpriteFrameCache* cache = nullptr;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFormat)
{
    // Format 0 reads separate numeric keys. A negative originalWidth is taken as its magnitude, so
    // −64 gives 64.
    write("f0.plist", sheet(0,
                            frameEntry("zero", "<key>x</key><real>1</real><key>y</key><real>2</real>"
                                               "<key>width</key><real>3</real><key>height</key><real>4</real>"
                                               "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
                                               "<key>originalWidth</key><integer>-64</integer>"
                                               "<key>originalHeight</key><integer>32</integer>") +
                                frameEntry("lowest", "<key>width</key><real>3</real><key>height</key><real>4</real>"
                                                     "<key>originalWidth</key><integer>-2147483648</integer>"),
                            "sheet.png"));
    // Format 1 packs the rect, offset and source size into brace strings.
    write("f1.plist", sheet(1,
                            frameEntry("one", "<key>frame</key><string>{{1,2},{3,4}}</string>"
                                              "<key>offset</key><string>{5,6}</string>"
                                              "<key>sourceSize</key><string>{7,8}</string>"),
                            "sheet.png"));
    // Format 2 adds the rotated flag to format 1's keys.
    write("f2.plist", sheet(2,
                            frameEntry("two", "<key>frame</key><string>{{1,2},{3,4}}</string>"
                                              "<key>rotated</key><true/>"
                                              "<key>offset</key><string>{0,0}</string>"
                                              "<key>sourceSize</key><string>{4,3}</string>"),
                            "sheet.png"));
    // Format 3 takes the size from spriteSize and only the origin from textureRect, so
    // {{5,6},{99,99}} yields the rect (5,6,3,4).
    write("f3.plist", sheet(3,
                            frameEntry("three", "<key>spriteSize</key><string>{3,4}</string>"
                                                "<key>spriteOffset</key><string>{1,-1}</string>"
                                                "<key>spriteSourceSize</key><string>{9,9}</string>"
                                                "<key>textureRect</key><string>{{5,6},{99,99}}</string>"
                                                "<key>textureRotated</key><false/>"),
                            "sheet.png"));
    // Every format must load without a single logged line.
    for (const char* file : {"f0.plist", "f1.plist", "f2.plist", "f3.plist"})
        EXPECT_EQ(load(file), "") << file;

    struct Expected
    {
        const char* name;
        CCRect rect;
        bool rotated;
        CCPoint offset;
        CCSize original;
    };
    // "lowest" checks that −2147483648 becomes 2147483648 as a float without overflowing an int.
    // It also checks that a missing x, y, offset or originalHeight reads as 0.
    const Expected expected[] = {
        {"zero", CCRect(1, 2, 3, 4), false, CCPoint(0.5f, -1), CCSize(64, 32)},
        {"lowest", CCRect(0, 0, 3, 4), false, CCPoint(0, 0), CCSize(2147483648.0f, 0)},
        {"one", CCRect(1, 2, 3, 4), false, CCPoint(5, 6), CCSize(7, 8)},
        {"two", CCRect(1, 2, 3, 4), true, CCPoint(0, 0), CCSize(4, 3)},
        {"three", CCRect(5, 6, 3, 4), false, CCPoint(1, -1), CCSize(9, 9)},
    };
    // addImage on the sheet's PNG yields the texture the cache holds for that file, so every frame
    // must point at that same object.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage((dir + "/sheet.png").c_str());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        CCSpriteFrame* frame = cache->spriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr);
        // Values are compared in pixels, so the content scale factor plays no part.
        EXPECT_TRUE(frame->getRectInPixels().equals(e.rect));
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_TRUE(frame->getOffsetInPixels().equals(e.offset));
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(e.original));
        EXPECT_EQ(frame->getTexture(), texture);
    }
}

TEST_F(SpriteFrameCacheTest, Format3AliasesResolveAndGoWithTheirFrame)
{
    // The aliases array names extra keys that map to the same frame object.
    write("aliases.plist",
          sheet(3,
                frameEntry("hero.png", "<key>spriteSize</key><string>{2,2}</string>"
                                       "<key>textureRect</key><string>{{0,0},{2,2}}</string>"
                                       "<key>aliases</key><array><string>h1</string><string>h2</string></array>"),
                "sheet.png"));
    load("aliases.plist");
    CCSpriteFrame* hero = cache->spriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(cache->spriteFrameByName("h1"), hero);
    EXPECT_EQ(cache->spriteFrameByName("h2"), hero);
    // A sprite can be created from an alias as well as from the frame's own name.
    EXPECT_NE(CCSprite::createWithSpriteFrameName("h2"), nullptr);

    // Removing by any one alias drops the frame together with all its other names.
    cache->removeSpriteFrameByName("h2");
    EXPECT_EQ(cache->spriteFrameByName("h2"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("hero.png"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("h1"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TextureNamedAfterTheSheetOrRelativeToIt)
{
    // No metadata: format 0 and the sheet's own name with ".png".
    spritetest::writeText(dir + "/ui/icons.plist",
                          plist("<key>frames</key><dict>" +
                                frameEntry("icon", "<key>width</key><real>2</real><key>height</key><real>2</real>") +
                                "</dict>"));
    // With no metadata, the sheet is read as format 0. Its texture is the sheet's path with .plist
    // replaced by .png and the folder kept: "ui/icons.png".
    EXPECT_EQ(load("ui/icons.plist"), "");
    ASSERT_NE(cache->spriteFrameByName("icon"), nullptr);
    // The frame's texture is the same object the texture cache holds for that path.
    EXPECT_EQ(cache->spriteFrameByName("icon")->getTexture(),
              CCTextureCache::sharedTextureCache()->addImage("ui/icons.png"));
    EXPECT_EQ(cache->spriteFrameByName("icon")->getTextureFileName(), "ui/icons.png");

    // "textureFileName" is taken relative to the sheet's folder.
    spritetest::writeText(dir + "/a/b/sheet.plist",
                          sheet(1, frameEntry("deep", "<key>frame</key><string>{{0,0},{2,2}}</string>"), "atlas.png"));
    // atlas.png is resolved against the sheet's folder a/b, giving "a/b/atlas.png".
    EXPECT_EQ(load("a/b/sheet.plist"), "");
    ASSERT_NE(cache->spriteFrameByName("deep"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("deep")->getTextureFileName(), "a/b/atlas.png");
}

TEST_F(SpriteFrameCacheTest, LoadsASheetOnceUntilFramesAreRemoved)
{
    write("once.plist", sheet(1,
                              frameEntry("a", "<key>frame</key><string>{{0,0},{2,2}}</string>") +
                                  frameEntry("b", "<key>frame</key><string>{{2,0},{2,2}}</string>"),
                              "sheet.png"));
    load("once.plist");
    CCSpriteFrame* a = cache->spriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    // The cache records a loaded sheet under the file name it was loaded with.
    EXPECT_TRUE(cache->isSheetLoaded("once.plist"));

    a->retain(); // in use: survives removeUnusedSpriteFrames
    // Frames held only by the cache are dropped, so b goes and the retained a stays. The sheet
    // then stops being marked as loaded.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("b"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("a"), a);
    EXPECT_FALSE(cache->isSheetLoaded("once.plist"));

    load("once.plist"); // reads again, adds only what is missing
    EXPECT_NE(cache->spriteFrameByName("b"), nullptr);
    // The existing frame object is kept, not replaced by the copy from the reread.
    EXPECT_EQ(cache->spriteFrameByName("a"), a);
    a->release();

    // Removing by file drops every frame the sheet named.
    cache->removeSpriteFramesFromFile("once.plist");
    EXPECT_EQ(cache->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("b"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadEntriesAreSkippedAndLogged)
{
    struct Case
    {
        const char* file;
        std::string text;
        const char* good; // a frame of the sheet that must still load, or null
        const char* bad;  // a frame that must not load
    };
    // Each case holds one kind of bad input. They are: a frame missing its rect key, a
    // non-dictionary entry beside a size given as an array, a texture file that does not exist,
    // and an unknown format. The rest are a texture path that climbs out of the sheet's folder,
    // frames as an array, text that is not a plist, and a file never written.
    const Case cases[] = {
        {"missing-key.plist",
         sheet(1,
               frameEntry("ok", "<key>frame</key><string>{{0,0},{2,2}}</string>") +
                   frameEntry("nokey", "<key>offset</key><string>{0,0}</string>"),
               "sheet.png"),
         "ok", "nokey"},
        {"wrong-type.plist",
         sheet(3,
               frameEntry("fine", "<key>spriteSize</key><string>{2,2}</string>"
                                  "<key>textureRect</key><string>{{0,0},{2,2}}</string>") +
                   "<key>notdict</key><string>oops</string>" +
                   frameEntry("arrayrect", "<key>spriteSize</key><array/><key>textureRect</key><string>{{0,0},{1,1}}"
                                           "</string>"),
               "sheet.png"),
         "fine", "arrayrect"},
        {"no-texture.plist",
         sheet(1, frameEntry("orphan", "<key>frame</key><string>{{0,0},{2,2}}</string>"), "missing.png"), nullptr,
         "orphan"},
        {"bad-format.plist",
         sheet(7, frameEntry("future", "<key>frame</key><string>{{0,0},{2,2}}</string>"), "sheet.png"), nullptr,
         "future"},
        {"escape.plist",
         sheet(1, frameEntry("outside", "<key>frame</key><string>{{0,0},{2,2}}</string>"), "../../etc/passwd"), nullptr,
         "outside"},
        {"frames-array.plist", plist("<key>frames</key><array><string>x</string></array>"), nullptr, "x"},
        {"not-a-plist.plist", "garbage", nullptr, "garbage"},
        {"absent.plist", "", nullptr, "absent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty text marks the file that is never written, so loading it hits a missing file.
        if (!c.text.empty())
            write(c.file, c.text);
        const std::string log = load(c.file);
        // Each bad input must log at least one line with the "Engine: " prefix; a silent skip
        // fails the case.
        EXPECT_NE(log.find("Engine: "), std::string::npos) << "a line is logged";
        // Where some frames are fine, only the bad ones are skipped and the rest of the sheet
        // still loads.
        if (c.good) {
            EXPECT_NE(cache->spriteFrameByName(c.good), nullptr);
        }
        EXPECT_EQ(cache->spriteFrameByName(c.bad), nullptr);
    }
    // A sheet whose texture or file is missing is not recorded as loaded.
    EXPECT_FALSE(cache->isSheetLoaded("no-texture.plist"));
    EXPECT_FALSE(cache->isSheetLoaded("absent.plist"));
}

TEST_F(SpriteFrameCacheTest, FramesConvertBetweenPointsAndPixels)
{
    CCDirector* director = CCDirector::sharedDirector();
    const float previous = director->getContentScaleFactor();
    // At a scale of 2, pixel values halve when read in points: rect 64×32 becomes 32×16 and offset
    // (4,2) becomes (2,1).
    director->setContentScaleFactor(2.f);
    CCSpriteFrame* frame =
        CCSpriteFrame::create("sheet.png", CCRect(0, 0, 64, 32), false, CCPoint(4, 2), CCSize(64, 32));
    EXPECT_TRUE(frame->getRect().equals(CCRect(0, 0, 32, 16)));
    EXPECT_TRUE(frame->getOffset().equals(CCPoint(2, 1)));
    EXPECT_TRUE(frame->getOriginalSize().equals(CCSize(32, 16)));
    // setRect takes points, so (1,1,2,2) is stored as (2,2,4,4) in pixels.
    frame->setRect(CCRect(1, 1, 2, 2));
    EXPECT_TRUE(frame->getRectInPixels().equals(CCRect(2, 2, 4, 4)));
    // The factor is restored here so later steps and tests see the value they started with.
    director->setContentScaleFactor(previous);

    // A frame made from a file name fetches the texture again after it left the texture cache.
    CCTexture2D* before = frame->getTexture();
    ASSERT_NE(before, nullptr);
    // With the texture removed from the texture cache, getTexture fetches it again through the
    // frame's file name instead of returning null.
    CCTextureCache::sharedTextureCache()->removeTexture(before);
    EXPECT_NE(frame->getTexture(), nullptr);

    // copy returns an object the caller owns, hence the release. The copy keeps the rect and the
    // file name.
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(frame->copy());
    EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels()));
    EXPECT_EQ(copy->getTextureFileName(), "sheet.png");
    copy->release();
}

} // namespace
