// The XML and JSON armature readers and the data manager's bookkeeping per config file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/armature/CCDataReaderHelper.h"
#include "tests/armature/armature_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureTest;
using armaturetest::fixture;
using armaturetest::writeFile;

namespace {

class ArmatureReader : public ArmatureTest
{
  protected:
    // Returns the frames of one bone in one movement of one animation, or null when the animation
    // or the movement is missing, so tests can assert on null instead of dereferencing it.
    CCMovementBoneData* track(const char* animation, const char* movement, const char* bone)
    {
        CCAnimationData* data = manager()->getAnimationData(animation);
        if (!data || !data->getMovement(movement))
            return nullptr;
        return data->getMovement(movement)->getMovementBoneData(bone);
    }
    // Loads synchronously through the shared manager.
    void load(const std::string& path) { manager()->addArmatureFileInfo(path.c_str()); }
};

// version is pasted raw after "<skeleton", so a caller passes it with its leading space and
// quotes; an empty string gives a file with no version. Movement m lasts 10, and bone b's frames
// are inserted as given.
std::string xmlWithFrames(const char* version, const char* frames)
{
    return std::string("<skeleton") + version +
           "><armatures><armature name=\"a\"><b name=\"b\"/></armature></armatures>"
           "<animations><animation name=\"a\"><mov name=\"m\" dr=\"10\"><b name=\"b\">" +
           frames + "</b></mov></animation></animations></skeleton>";
}

TEST_F(ArmatureReader, XmlFixtureReadsEveryFieldAsTheFormatSays)
{
    load(fixture("fixture.xml"));
    CCArmatureData* armature = manager()->getArmatureData("fixture");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");
    EXPECT_EQ(armature->getBoneData("body")->zOrder, 1);
    ASSERT_EQ(armature->getBoneData("body")->displayDataList.count(), 2u);
    EXPECT_EQ(armature->getBoneData("body")->getDisplayData(1)->displayType, DISPLAY_ARMATURE);

    CCMovementData* walk = manager()->getAnimationData("fixture")->getMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->loop);
    EXPECT_EQ(walk->durationTo, 2);
    CCMovementBoneData* body = walk->getMovementBoneData("body");
    ASSERT_NE(body, nullptr);
    // An XML delay above 0 is stored negated and counts back from the end of the movement, so 0.5
    // reads as -0.5.
    EXPECT_FLOAT_EQ(body->delay, -0.5f);
    EXPECT_FLOAT_EQ(body->duration, 10.f);
    // The four frames sit at indexes 0, 5, 8 and 10. Each index is the running sum of the
    // durations before it, and the last one, at the movement's duration of 10, is a closing frame.
    ASSERT_EQ(body->frameList.count(), 4u);
    const int indexes[] = {0, 5, 8, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(body->getFrameData(i)->frameIndex, indexes[i]) << i;
    CCFrameData* first = body->getFrameData(0);
    EXPECT_FLOAT_EQ(first->x, 5.f); // "engine_x" from version 2.0, not "x"
    EXPECT_FLOAT_EQ(first->y, -10.f);
    EXPECT_TRUE(first->hasColor);
    EXPECT_EQ(first->a, 254);
    EXPECT_EQ(first->eventName, "step");
    EXPECT_EQ(body->getFrameData(1)->tweenEasing, 3);
    // -1.5708 is -π/2 in radians, and the closing frame repeats frame 2's skew.
    EXPECT_NEAR(body->getFrameData(2)->skewY, -1.5708f, 1e-4);
    EXPECT_TRUE(body->getFrameData(3)->eventName.empty()); // the closing frame carries no names
    EXPECT_NEAR(body->getFrameData(3)->skewY, -1.5708f, 1e-4);

    CCFrameData* arm = walk->getMovementBoneData("arm")->getFrameData(0);
    EXPECT_NEAR(arm->x, 10.f, 1e-4); // relative to the body's frame at (5, -10)
    EXPECT_NEAR(arm->y, 10.f, 1e-4);

    CCTextureData* texture = manager()->getTextureData("body");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.75f);
    auto* contour = static_cast<CCContourData*>(texture->contourDataList.objectAtIndex(0));
    auto* v0 = static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(0));
    auto* v1 = static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(1));
    EXPECT_EQ(std::make_pair(v0->x, v0->y), std::make_pair(1.f, -2.f));
    EXPECT_EQ(std::make_pair(v1->x, v1->y), std::make_pair(3.f, -4.f));
}

TEST_F(ArmatureReader, XmlWithoutVersionReadsPlainPositionsAndScalesThem)
{
    // A position scale of 2 doubles the positions read. It is reset to 1 right after the load,
    // before any assertion can end the test, so later tests read at scale 1.
    CCDataReaderHelper::setPositionReadScale(2.f);
    load(writeFile("plain.xml", xmlWithFrames("", "<f x=\"3\" y=\"10\" engine_x=\"50\" kX=\"3.0\" dr=\"1\"/>"
                                                  "<f x=\"3\" kX=\"-3.0\" dr=\"1\"/>")));
    CCDataReaderHelper::setPositionReadScale(1.f);
    CCMovementBoneData* b = track("a", "m", "b");
    ASSERT_NE(b, nullptr);
    // Without a version, x=3 is read and engine_x is ignored, giving 3 × 2 = 6; y=10 becomes -20,
    // negated as well as scaled.
    EXPECT_FLOAT_EQ(b->getFrameData(0)->x, 6.f);
    EXPECT_FLOAT_EQ(b->getFrameData(0)->y, -20.f);
    // Degrees 3.0 and -3.0 are close: nothing to unwrap.
    EXPECT_NEAR(b->getFrameData(0)->skewX, 0.05236f, 1e-5);
}

TEST_F(ArmatureReader, XmlUnwrapsSkewsAgainstTheFollowingFrame)
{
    // 171.887 degrees is 3 radians. The first frame is unwrapped toward the next one to 3 - 2π ≈
    // -3.2832, which lies 0.2832 from -3 instead of 6 away; the last frame is left as read.
    load(writeFile("turn.xml", xmlWithFrames("", "<f kX=\"171.887\" dr=\"1\"/><f kX=\"-171.887\" dr=\"1\"/>")));
    CCMovementBoneData* b = track("a", "m", "b");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->getFrameData(0)->skewX, -3.2832f, 1e-3);
    EXPECT_NEAR(b->getFrameData(1)->skewX, -3.f, 1e-3);
}

TEST_F(ArmatureReader, OnlyKnownExtensionsAreReadAndEachPathOnce)
{
    // The extension check is case-sensitive, so a .XML file yields no records.
    const std::string upper = writeFile("caps.XML", xmlWithFrames("", "<f dr=\"1\"/>"));
    load(upper);
    EXPECT_EQ(manager()->getArmatureData("a"), nullptr);

    const std::string path = writeFile("once.xml", xmlWithFrames("", "<f dr=\"1\"/>"));
    load(path);
    ASSERT_NE(manager()->getArmatureData("a"), nullptr);
    // Removing the record leaves the path marked as read, so the next load does nothing.
    // removeArmatureFileInfo clears that mark, and the file is then read again.
    manager()->removeArmatureData("a");
    load(path); // already read: not read again
    EXPECT_EQ(manager()->getArmatureData("a"), nullptr);
    manager()->removeArmatureFileInfo(path.c_str());
    load(path);
    EXPECT_NE(manager()->getArmatureData("a"), nullptr);
}

TEST_F(ArmatureReader, BadXmlIsSkippedPieceByPiece)
{
    // Each case gives a file's text and the check that must hold after loading it. The manager is
    // purged first so that records from earlier cases cannot satisfy a check.
    struct Case
    {
        const char* name;
        std::string text;
        const char* check; // what must hold afterwards
    } cases[] = {
        {"garbage", "<skeleton><armatures><armature name=", "no records"},
        {"nameless", "<s><armatures><armature><b name=\"b\"/></armature></armatures></s>", "no records"},
        {"orphan animation", "<s><animations><animation name=\"ghost\"><mov name=\"m\"/></animation></animations></s>",
         "no records"},
        {"unknown bone",
         "<s><armatures><armature name=\"a\"><b name=\"b\"/></armature></armatures><animations>"
         "<animation name=\"a\"><mov name=\"m\"><b name=\"x\"><f dr=\"1\"/></b></mov></animation></animations></s>",
         "no track"},
        {"no frames", xmlWithFrames("", ""), "no track"},
        {"negative duration", xmlWithFrames("", "<f dr=\"-5\"/><f dr=\"2147483647\"/><f dr=\"9\"/>"), "saturated"},
        {"duplicate track",
         xmlWithFrames("", "<f dr=\"1\"/></b><b name=\"b\"><f dr=\"7\"/></b><c/><b name=\"c\"><f dr=\"1\"/>"), "first"},
        {"zero size", "<s version=\"2.0\"><TextureAtlas><SubTexture name=\"t\" engine_pX=\"3\"/></TextureAtlas></s>",
         "centred"},
        {"colour beyond an int",
         xmlWithFrames("", "<f dr=\"1\"><colorTransform aM=\"2147483647\"/></f>"
                           "<f dr=\"1\"><colorTransform r=\"-2147483648\" rM=\"-100\"/></f>"
                           "<f dr=\"1\"><colorTransform a=\"-50\" aM=\"100\"/></f>"),
         "colourless"},
    };
    for (const Case& c : cases) {
        CCArmatureDataManager::purge();
        // Each file is named by its case's index, starting at bad_0.xml.
        load(writeFile(std::string("bad_") + std::to_string(&c - cases) + ".xml", c.text));
        const std::string check = c.check;
        if (check == "no records") {
            EXPECT_EQ(manager()->getArmatureDatas()->count() + manager()->getAnimationDatas()->count(), 0u) << c.name;
        } else if (check == "no track") {
            ASSERT_NE(manager()->getAnimationData("a"), nullptr) << c.name;
            EXPECT_EQ(manager()->getAnimationData("a")->getMovement("m")->movementBoneDataDic.count(), 0u) << c.name;
        } else if (check == "saturated") {
            CCMovementBoneData* b = track("a", "m", "b");
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getFrameData(0)->duration, 1) << c.name;
            EXPECT_EQ(b->getFrameData(2)->frameIndex, 2147483647) << c.name;
            EXPECT_EQ(b->getFrameData(3)->frameIndex, 2147483647) << c.name;
        } else if (check == "colourless") {
            CCMovementBoneData* b = track("a", "m", "b");
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(b->getFrameData(0)->hasColor) << c.name;
            EXPECT_FALSE(b->getFrameData(1)->hasColor) << c.name;
            EXPECT_TRUE(b->getFrameData(2)->hasColor) << c.name;
            EXPECT_EQ(b->getFrameData(2)->a, 204) << "2.55 x 100 - 50, truncated";
        } else if (check == "first") {
            CCMovementBoneData* b = track("a", "m", "b");
            ASSERT_NE(b, nullptr);
            EXPECT_FLOAT_EQ(b->duration, 1.f) << c.name;
        } else {
            ASSERT_NE(manager()->getTextureData("t"), nullptr);
            EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotX, 0.5f);
            EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotY, 0.5f);
        }
    }
}

TEST_F(ArmatureReader, JsonFixtureOfAnOldVersion)
{
    load(fixture("fixture.json"));
    CCArmatureData* armature = manager()->getArmatureData("old");
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->dataVersion, 0.1f);
    CCBoneData* root = armature->getBoneData("root");
    EXPECT_FLOAT_EQ(root->x, 50.f); // content scale 0.5
    EXPECT_FLOAT_EQ(root->y, 5.f);
    EXPECT_TRUE(root->hasColor);
    EXPECT_EQ(root->a, 128);
    EXPECT_EQ(root->g, 255);
    ASSERT_EQ(root->displayDataList.count(), 4u);
    auto* particle = static_cast<CCParticleDisplayData*>(root->getDisplayData(0));
    // Particle display names are prefixed with the ARMATURE_DATA folder.
    EXPECT_EQ(particle->displayName, std::string(ARMATURE_DATA) + "/fire.plist");
    auto* skin = static_cast<CCSpriteDisplayData*>(root->getDisplayData(2));
    EXPECT_FLOAT_EQ(skin->skinData.x, 2.f);
    EXPECT_FLOAT_EQ(skin->skinData.scaleX, 2.f);
    auto* odd = static_cast<CCSpriteDisplayData*>(root->getDisplayData(3));
    // The unknown display type 7 is kept as read, with an empty name.
    EXPECT_EQ(odd->displayType, 7);
    EXPECT_TRUE(odd->displayName.empty());

    CCMovementData* run = manager()->getAnimationData("old")->getMovement("run");
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->loop); // "lp": 1 is not true
    EXPECT_EQ(run->tweenEasing, 2);
    CCMovementBoneData* b = run->getMovementBoneData("root");
    EXPECT_FLOAT_EQ(b->delay, 0.5f);
    // This old version appends a closing frame; version 0.3 below does not.
    ASSERT_EQ(b->frameList.count(), 3u); // closing frame
    EXPECT_EQ(b->getFrameData(1)->frameIndex, 2);
    EXPECT_EQ(b->getFrameData(2)->frameIndex, 6);
    // The first frame's skew is unwrapped to 3 - 2π ≈ -3.2832.
    EXPECT_NEAR(b->getFrameData(0)->skewX, -3.2832f, 1e-3);
    EXPECT_TRUE(b->getFrameData(0)->hasColor);

    auto* contour = static_cast<CCContourData*>(manager()->getTextureData("root")->contourDataList.objectAtIndex(0));
    EXPECT_FLOAT_EQ(static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(0))->x, 3.f);
    EXPECT_FLOAT_EQ(static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(2))->x, 1.f);
    EXPECT_FLOAT_EQ(manager()->getTextureData("root")->pivotY, 0.75f);
}

// The frames sit at fi 0 and 2, plus a third with fi -3 and no dr. version is pasted unquoted as a
// JSON number.
std::string jsonOfVersion(const char* version)
{
    return std::string("{\"armature_data\": [{\"name\": \"v\", \"version\": ") + version +
           ", \"bone_data\": [{\"name\": \"b\"}]}], \"animation_data\": [{\"name\": \"v\", \"mov_data\": ["
           "{\"name\": \"m\", \"dr\": 4, \"mov_bone_data\": [{\"name\": \"b\", \"frame_data\": ["
           "{\"dr\": 3, \"fi\": 0, \"kX\": 3.0}, {\"dr\": 3, \"fi\": 2, \"kX\": -3.0}, {\"fi\": -3}]}]}]}]}";
}

TEST_F(ArmatureReader, JsonVersionsChangeHowFramesAndColoursRead)
{
    load(writeFile("v03.json", jsonOfVersion("0.3")));
    CCMovementBoneData* b = track("v", "m", "b");
    ASSERT_NE(b, nullptr);
    // Version 0.3 takes frame indexes from fi and works out durations itself: frame 1 has dr 3 in
    // the file yet gets duration 1, and fi -3 reads as 0.
    ASSERT_EQ(b->frameList.count(), 3u); // no closing frame
    EXPECT_EQ(b->getFrameData(1)->frameIndex, 2);
    EXPECT_EQ(b->getFrameData(2)->frameIndex, 0); // a negative index is refused
    EXPECT_EQ(b->getFrameData(1)->duration, 1);   // "dr" ignored
    EXPECT_NEAR(b->getFrameData(0)->skewX, -3.2832f, 1e-3);

    CCArmatureDataManager::purge();
    load(writeFile("v10.json", jsonOfVersion("1.0")));
    b = track("v", "m", "b");
    // Version 1.0 keeps the skew as read and gives bones no colour, whereas 1.1 gives bones colour
    // with all four channels at 255.
    EXPECT_FLOAT_EQ(b->getFrameData(0)->skewX, 3.f); // not unwrapped
    EXPECT_FALSE(manager()->getArmatureData("v")->getBoneData("b")->hasColor);

    CCArmatureDataManager::purge();
    load(writeFile("v11.json", jsonOfVersion("1.1")));
    CCBoneData* bone = manager()->getArmatureData("v")->getBoneData("b");
    EXPECT_TRUE(bone->hasColor);
    EXPECT_EQ(bone->a + bone->r + bone->g + bone->b, 4 * 255);
}

// A negative dr, to or drTW reads as 0 in both formats.
TEST_F(ArmatureReader, NegativeMovementDurationsAreIgnoredInBothFormats)
{
    const struct
    {
        const char* file;
        const char* text;
    } cases[] = {
        {"neg.xml", "<skeleton><armatures><armature name=\"a\"><b name=\"b\"/></armature></armatures><animations>"
                    "<animation name=\"a\"><mov name=\"neg\" dr=\"-5\" to=\"-2\" drTW=\"-3\"/></animation>"
                    "</animations></skeleton>"},
        {"neg.json", "{\"armature_data\": [{\"name\": \"a\", \"bone_data\": [{\"name\": \"b\"}]}], \"animation_data\": "
                     "[{\"name\": \"a\", \"mov_data\": [{\"name\": \"neg\", \"dr\": -5, \"to\": -2, \"drTW\": -3}]}]}"},
    };
    for (const auto& c : cases) {
        CCArmatureDataManager::purge();
        load(writeFile(c.file, c.text));
        ASSERT_NE(manager()->getAnimationData("a"), nullptr) << c.file;
        CCMovementData* movement = manager()->getAnimationData("a")->getMovement("neg");
        ASSERT_NE(movement, nullptr) << c.file;
        EXPECT_EQ(movement->duration, 0) << c.file;
        EXPECT_EQ(movement->durationTo, 0) << c.file;
        EXPECT_EQ(movement->durationTween, 0) << c.file;
    }
}

// A track delay is a start offset within the movement; one outside it (not a number, endless,
// or simply too far) would leave the bone's frame position out of every pass for good, so it is
// read as no delay. Both formats; XML delays above 0 count from the end of the movement.
TEST_F(ArmatureReader, TrackDelaysOutsideTheMovementAreReadAsNone)
{
    // Each case holds a format, the dl text and the delay expected. In XML, 0.5 reads as -0.5 and
    // -0.2 stays, while nan, 1e30, -inf and 3 read as 0. In JSON, 0.5 stays, while 1e300 and -7
    // read as 0.
    const struct
    {
        const char* format;
        const char* dl;
        float delay;
    } cases[] = {
        {"xml", "0.5", -0.5f}, {"xml", "-0.2", -0.2f}, {"xml", "nan", 0.f},
        {"xml", "1e30", 0.f},  {"xml", "-inf", 0.f},   {"xml", "3", 0.f},
        {"json", "0.5", 0.5f}, {"json", "1e300", 0.f}, {"json", "-7", 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.dl);
        // Every case of a format reuses the same file name, and a path that was already read is
        // not read again, so the purge is what lets each case load.
        CCArmatureDataManager::purge();
        const std::string file = std::string("delay.") + c.format;
        if (std::string(c.format) == "xml") {
            load(writeFile(file, "<skeleton><armatures><armature name=\"a\"><b name=\"b\"/></armature></armatures>"
                                 "<animations><animation name=\"a\"><mov name=\"m\" dr=\"4\"><b name=\"b\" dl=\"" +
                                     std::string(c.dl) +
                                     "\"><f dr=\"2\"/><f dr=\"2\"/></b></mov></animation></animations></skeleton>"));
        } else {
            load(writeFile(file, "{\"armature_data\": [{\"name\": \"a\", \"bone_data\": [{\"name\": \"b\"}]}], "
                                 "\"animation_data\": [{\"name\": \"a\", \"mov_data\": [{\"name\": \"m\", \"dr\": 4, "
                                 "\"mov_bone_data\": [{\"name\": \"b\", \"dl\": " +
                                     std::string(c.dl) + ", \"frame_data\": [{\"dI\": 0, \"dr\": 4}]}]}]}]}"));
        }
        CCMovementBoneData* b = track("a", "m", "b");
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->delay, c.delay);
    }
}

TEST_F(ArmatureReader, JsonSpriteSheetsLoadFromTheFilesFolderAndHostilePathsAreRefused)
{
    // The sprite sheet is copied next to the JSON file so that the relative name hero.png resolves
    // from that file's folder.
    for (const char* name : {"hero.plist", "hero.png"}) {
        std::ifstream in(armaturetest::hero(name), std::ios::binary);
        writeFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // A number, an absolute path, a name holding a NUL and null are all refused. hero.png loads
    // from the file's folder, and never.png names no written file.
    const std::string path = writeFile(
        "auto.json",
        "{\"config_file_path\": [7, \"/etc/passwd.png\", \"bad\\u0000.png\", \"hero.png\", null, \"never.png\"]}");
    load(path);
    EXPECT_NE(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("arm.png"), nullptr);
    // Only the sheet that actually loaded is listed for the file, by its full path with the .plist
    // name.
    EXPECT_EQ(manager()->relativeDataFor(path.c_str()).plistFiles,
              std::vector<std::string>{path.substr(0, path.rfind('/') + 1) + "hero.plist"});
    // Removing the file's info also drops its sprite frames from the cache.
    manager()->removeArmatureFileInfo(path.c_str());
    EXPECT_EQ(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("arm.png"), nullptr);
}

// Scripts may call init on the shared manager: it keeps its stores and what they hold.
TEST_F(ArmatureReader, ManagerInitCalledAgainKeepsItsStores)
{
    load(writeFile("again.xml", xmlWithFrames("", "<f dr=\"1\"/>")));
    CCDictionary* const stores[] = {manager()->getArmatureDatas(), manager()->getAnimationDatas(),
                                    manager()->getTextureDatas()};
    // init returns true and keeps each store object along with the records already in it.
    ASSERT_TRUE(manager()->init());
    EXPECT_EQ(manager()->getArmatureDatas(), stores[0]);
    EXPECT_EQ(manager()->getAnimationDatas(), stores[1]);
    EXPECT_EQ(manager()->getTextureDatas(), stores[2]);
    EXPECT_NE(track("a", "m", "b"), nullptr);
}

TEST_F(ArmatureReader, ManagerKeepsTheLastFileOfANameAndUnloadsPerFile)
{
    const std::string one = writeFile("one.xml", xmlWithFrames("", "<f dr=\"1\"/>"));
    const std::string two = writeFile("two.xml", xmlWithFrames("", "<f dr=\"2\"/>"));
    load(one);
    load(two);
    // Both files define "a", and the second load replaces the record, giving duration 2.
    EXPECT_FLOAT_EQ(track("a", "m", "b")->duration, 2.f);
    // Removing the first file still removes "a", although the record now held came from two.
    manager()->removeArmatureFileInfo(one.c_str());
    EXPECT_EQ(manager()->getArmatureData("a"), nullptr);

    // A record added without a file is listed under the empty path, so removing "" drops it.
    manager()->addArmatureData("loose", CCArmatureData::create());
    manager()->removeArmatureFileInfo("");
    EXPECT_EQ(manager()->getArmatureData("loose"), nullptr);

    // The same plist added twice for the same config is listed once.
    manager()->addSpriteFrameFromFile("x.plist", "x.png", "cfg");
    manager()->addSpriteFrameFromFile("x.plist", "x.png", "cfg");
    EXPECT_EQ(manager()->relativeDataFor("cfg").plistFiles.size(), 1u);

    // After purge, manager() returns a usable manager with empty stores.
    CCArmatureDataManager::purge();
    ASSERT_NE(manager(), nullptr);
    EXPECT_EQ(manager()->getArmatureDatas()->count(), 0u);
}

} // namespace
