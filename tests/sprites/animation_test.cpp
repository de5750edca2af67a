// CCAnimation, CCAnimationFrame and CCAnimationCache: timing, copies, both file formats, the
// sheets an animation file lists, and files with bad entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using spritetest::plist;

namespace {

class AnimationTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        // Frames and sheets load a texture, so a current GL surface has to exist first.
        ASSERT_TRUE(spritetest::prepareSurface());
        dir = testsupport::makeTempDir("animations");
        // 8 x 8 RGBA bytes, all 255, make an opaque white sheet.
        spritetest::writePng(dir + "/frames.png", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
        std::string frames;
        // Frames a, b and c all cover the same 2 x 2 corner of the sheet, so each test can tell
        // them apart only by name.
        for (const char* name : {"a", "b", "c"})
            frames += std::string("<key>") + name + "</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>";
        spritetest::writeText(dir + "/frames.plist",
                              plist("<key>frames</key><dict>" + frames +
                                    "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict>"));
        // The search path lets the bare names used in the tests, such as "frames.plist", resolve
        // into the temp directory.
        CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
        cache = CCAnimationCache::sharedAnimationCache();
    }
    void TearDown() override
    {
        // Purging both caches stops animations and frames from one test being found by name in the
        // next.
        CCAnimationCache::purgeSharedAnimationCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCFileUtils::sharedFileUtils()->dropSearchPath(dir.c_str());
        spritetest::PoolTest::TearDown();
    }

    // Writes and loads an animation file whose "properties" list frames.plist; returns the log.
    std::string load(const std::string& name, int format, const std::string& animations)
    {
        // The "spritesheets" entry makes the cache load frames.plist itself, so frames a to c
        // exist before the animations are built.
        spritetest::writeText(dir + "/" + name,
                              plist("<key>animations</key><dict>" + animations +
                                    "</dict><key>properties</key><dict><key>format</key><integer>" +
                                    std::to_string(format) +
                                    "</integer><key>spritesheets</key><array><string>frames.plist</string>"
                                    "</array></dict>"));
        // Whatever the cache writes to stderr is captured and returned. An empty string means the
        // file loaded without complaint.
        testing::internal::CaptureStderr();
        cache->addAnimationsWithFile(name.c_str());
        fflush(stdout);
        return testing::internal::GetCapturedStderr();
    }

    std::string dir;
    CCAnimationCache* cache = nullptr;
};

// Builds one format-2 frame dictionary, holding the frame name and its delay units; extra can add
// more keys, such as a notification.
std::string format2Frame(const char* name, const char* units, const std::string& extra = "")
{
    return std::string("<dict><key>spriteframe</key><string>") + name + "</string><key>delayUnits</key><real>" + units +
           "</real>" + extra + "</dict>";
}

TEST_F(AnimationTest, Format1GivesOneUnitPerFrame)
{
    // Format 1 gives each frame one unit of the shared delay. Three frames at 0.1 make 3 units and
    // a duration of 3 x 0.1 = 0.3.
    EXPECT_EQ(load("walk.plist", 1,
                   "<key>walk</key><dict><key>frames</key><array><string>a</string><string>b</string>"
                   "<string>c</string></array><key>delay</key><real>0.1</real></dict>"),
              "");
    CCAnimation* walk = cache->animationByName("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames()->count(), 3u);
    EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 3.f);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.3f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
    auto* second = static_cast<CCAnimationFrame*>(walk->getFrames()->objectAtIndex(1));
    EXPECT_EQ(second->getSpriteFrame(), CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("b"));
}

TEST_F(AnimationTest, Format2UsesDelayUnitsLoopsAndNotifications)
{
    // The units add up as 1 + 2 + 1 = 4. With delayPerUnit 0.05 that gives a duration of 4 x 0.05
    // = 0.2.
    const std::string frames =
        format2Frame("a", "1") +
        format2Frame("b", "2", "<key>notification</key><dict><key>hit</key><string>1</string></dict>") +
        format2Frame("c", "1");
    EXPECT_EQ(load("attack.plist", 2,
                   "<key>attack</key><dict><key>frames</key><array>" + frames +
                       "</array><key>delayPerUnit</key><real>0.05</real><key>loops</key><string></string>"
                       "<key>restoreOriginalFrame</key><true/></dict>"
                       "<key>once</key><dict><key>frames</key><array>" +
                       format2Frame("a", "1") + "</array><key>loops</key><integer>0</integer></dict>"),
              "");
    CCAnimation* attack = cache->animationByName("attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->getTotalDelayUnits(), 4.f);
    EXPECT_FLOAT_EQ(attack->getDuration(), 0.2f);
    // The empty "loops" string gave the default of 1, while "once" below keeps its explicit 0.
    EXPECT_EQ(attack->getLoops(), 1u);
    EXPECT_TRUE(attack->getRestoreOriginalFrame());
    CCArray* list = attack->getFrames();
    // A frame with no notification has no user info at all, not an empty dictionary.
    EXPECT_EQ(static_cast<CCAnimationFrame*>(list->objectAtIndex(0))->getUserInfo(), nullptr);
    CCDictionary* info = static_cast<CCAnimationFrame*>(list->objectAtIndex(1))->getUserInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->valueForKey("hit")->getString(), "1");

    ASSERT_NE(cache->animationByName("once"), nullptr);
    EXPECT_EQ(cache->animationByName("once")->getLoops(), 0u);
}

TEST_F(AnimationTest, BadEntriesAreSkippedAndLogged)
{
    // Only "good" survives, with one frame. "nope" is not in the frame cache and 3 is not a
    // string, so both are dropped. The other four entries have no frames, frames of the wrong
    // type, only unknown frames, or are not dictionaries.
    const std::string log =
        load("bad.plist", 1,
             "<key>good</key><dict><key>frames</key><array><string>a</string><string>nope</string><integer>3</integer>"
             "</array><key>delay</key><real>0.1</real></dict>"
             "<key>noframes</key><dict><key>delay</key><real>0.1</real></dict>"
             "<key>wrongtype</key><dict><key>frames</key><string>a</string></dict>"
             "<key>unknown</key><dict><key>frames</key><array><string>zzz</string></array></dict>"
             "<key>notadict</key><string>x</string>");
    EXPECT_NE(log.find("Engine: "), std::string::npos);
    ASSERT_NE(cache->animationByName("good"), nullptr);
    EXPECT_EQ(cache->animationByName("good")->getFrames()->count(), 1u);
    for (const char* name : {"noframes", "wrongtype", "unknown", "notadict"})
        EXPECT_EQ(cache->animationByName(name), nullptr) << name;

    // Format 2 with a frame that is not a dictionary, an unsupported format, files that are absent.
    load("bad2.plist", 2,
         "<key>mixed</key><dict><key>frames</key><array><string>a</string>" + format2Frame("a", "2") +
             "</array></dict>");
    ASSERT_NE(cache->animationByName("mixed"), nullptr);
    EXPECT_FLOAT_EQ(cache->animationByName("mixed")->getTotalDelayUnits(), 2.f);

    // Format 0 is rejected with a logged message, and none of the file's animations are added.
    EXPECT_NE(load("bad3.plist", 0, "<key>zero</key><dict><key>frames</key><array><string>a</string></array></dict>")
                  .find("Engine: "),
              std::string::npos);
    EXPECT_EQ(cache->animationByName("zero"), nullptr);

    testing::internal::CaptureStderr();
    cache->addAnimationsWithFile("absent.plist");
    // A missing file and a null dictionary both end in a logged message rather than a crash.
    cache->addAnimationsWithDictionary(nullptr);
    fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Engine: "), std::string::npos);
}

TEST_F(AnimationTest, CopiesShareOrCopyFramesAsDocumented)
{
    // No animation file is loaded in this test, so the frames are added to the frame cache
    // directly.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
    CCArray* spriteFrames = CCArray::create();
    for (const char* name : {"a", "b"})
        spriteFrames->addObject(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
    // Two frames at 0.25 per unit give a duration of 2 x 0.25 = 0.5.
    CCAnimation* animation = CCAnimation::createWithSpriteFrames(spriteFrames, 0.25f);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);

    auto* copy = static_cast<CCAnimation*>(animation->copy());
    // Copying an animation gives it its own frame array, but that array holds the same frame
    // objects.
    EXPECT_NE(copy->getFrames(), animation->getFrames());
    EXPECT_EQ(copy->getFrames()->objectAtIndex(0), animation->getFrames()->objectAtIndex(0));
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    copy->release();

    auto* frame = static_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(0));
    auto* frameCopy = static_cast<CCAnimationFrame*>(frame->copy());
    // Copying an animation frame does copy its sprite frame: the object is new, but its rect is
    // equal.
    EXPECT_NE(frameCopy->getSpriteFrame(), frame->getSpriteFrame());
    EXPECT_TRUE(frameCopy->getSpriteFrame()->getRect().equals(frame->getSpriteFrame()->getRect()));
    frameCopy->release();

    // A null array gives an empty animation that still has the default of one loop.
    CCAnimation* empty = CCAnimation::createWithSpriteFrames(nullptr);
    EXPECT_EQ(empty->getFrames()->count(), 0u);
    EXPECT_EQ(empty->getLoops(), 1u);
}

TEST_F(AnimationTest, SpriteShowsAFrameOfACachedAnimation)
{
    load("show.plist", 1,
         "<key>show</key><dict><key>frames</key><array><string>a</string><string>c</string></array>"
         "<key>delay</key><real>0.1</real></dict>");
    CCSprite* sprite = CCSprite::create();
    // Index 1 of "show" is frame c.
    sprite->setDisplayFrameWithAnimationName("show", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("c")));
    // Unknown names and indices leave the sprite as it is.
    sprite->setDisplayFrameWithAnimationName("show", 5);
    // Index 5 is out of range and "nothing" is not cached, so the check below still finds c.
    sprite->setDisplayFrameWithAnimationName("nothing", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("c")));
}

} // namespace
