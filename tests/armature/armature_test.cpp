// The armature node: building bones from the data manager, displays and skins, colour, the
// bone tree's safe forms, the time zoom, and the demo hero drawn headless and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/CCParticleSystemQuad.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/runtime/CCDirector.h"
#include "extensions/armature/CCArmatureAnimation.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCDisplayManager.h"
#include "extensions/armature/CCSkin.h"
#include "extensions/armature/CCTween.h"
#include "tests/armature/armature_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureTest;
using armaturetest::writeFile;

namespace {

// Builds armature data in memory and registers it straight into the manager, without any armature
// file.
class ArmatureNode : public ArmatureTest
{
  protected:
    // Registers an armature of bones named in `bones` as "name:parent" (parent may be empty),
    // each with the given sprite displays, and an animation with one empty movement.
    void define(const char* name, const std::vector<std::pair<std::string, std::string>>& bones,
                const std::vector<std::string>& displays = {})
    {
        // Every bone gets its own display data for each name in `displays`. The armature and
        // animation data are registered under the same name, which is the name the tests then pass
        // to CCArmature::create.
        CCArmatureData* armature = CCArmatureData::create();
        armature->name = name;
        for (const auto& [boneName, parent] : bones) {
            CCBoneData* bone = CCBoneData::create();
            bone->name = boneName;
            bone->parentName = parent;
            for (const std::string& display : displays) {
                CCSpriteDisplayData* data = CCSpriteDisplayData::create();
                data->displayName = display;
                bone->addDisplayData(data);
            }
            armature->addBoneData(bone);
        }
        CCAnimationData* animation = CCAnimationData::create();
        animation->name = name;
        CCMovementData* movement = CCMovementData::create();
        movement->name = "still";
        animation->addMovement(movement);
        manager()->addArmatureData(name, armature);
        manager()->addAnimationData(name, animation);
    }
};

// Whether a scene already runs depends on earlier tests in the same process, so both ways in are
// handled. Callers read the surface only after the two frames drawn here.
void showInScene(CCNode* node)
{
    CCScene* scene = CCScene::create();
    scene->addChild(node);
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    luascene::drawFrame();
    luascene::drawFrame();
}

// With an empty name, the armature comes back registered under "new_armature" together with
// animation data. An unknown name still yields an armature, with no bones, rather than null.
TEST_F(ArmatureNode, AnEmptyNameMakesARegisteredNewArmature)
{
    CCArmature* armature = CCArmature::create("");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "new_armature");
    EXPECT_EQ(armature->getBoneDic()->count(), 0u);
    EXPECT_EQ(manager()->getArmatureData("new_armature"), armature->getArmatureData());
    EXPECT_NE(manager()->getAnimationData("new_armature"), nullptr);
    EXPECT_EQ(CCArmature::create("missing")->getBoneDic()->count(), 0u); // logged, empty
}

TEST_F(ArmatureNode, ParentsAreBuiltFirstAndCyclesEnd)
{
    // "hand" is listed before its parent, "a" and "b" name each other, and "self" names itself.
    // All five bones must still be built, and the update below must end.
    define("tree", {{"hand", "arm"}, {"arm", ""}, {"a", "b"}, {"b", "a"}, {"self", "self"}});
    CCArmature* armature = CCArmature::create("tree");
    CCBone* hand = armature->getBone("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getParentBone(), armature->getBone("arm"));
    EXPECT_EQ(armature->getBone("arm")->getParentBone(), nullptr);
    EXPECT_EQ(armature->getBoneDic()->count(), 5u);
    EXPECT_EQ(armature->getBone("self")->getParentBone(), nullptr);
    const bool aUnderB = armature->getBone("a")->getParentBone() == armature->getBone("b");
    const bool bUnderA = armature->getBone("b")->getParentBone() == armature->getBone("a");
    EXPECT_NE(aUnderB, bUnderA); // one of the two is a top bone
    armature->update(0.f);       // and the tree walk ends
}

// A file whose bones chain 100,000 deep, each the parent of the next: every bone is built,
// the chain cut into top bones so that no bone lies more than 1,024 levels down, and the
// armature updates and draws.
TEST_F(ArmatureNode, AFileChainingBonesPastTheDepthBoundIsCutIntoTopBones)
{
    const int count = 100000;
    std::string xml = "<skeleton name=\"chain\" version=\"2.0\"><armatures><armature name=\"chain\">";
    // Bone i names bone i-1 as its parent, so in the file only b0 is a top bone and b99999 lies
    // 99,999 levels down.
    for (int i = 0; i < count; ++i) {
        xml += "<b name=\"b" + std::to_string(i) + "\"";
        if (i > 0)
            xml += " parent=\"b" + std::to_string(i - 1) + "\"";
        xml += "/>";
    }
    xml += "</armature></armatures></skeleton>";
    manager()->addArmatureFileInfo(writeFile("chain.xml", xml).c_str());
    // Stderr is captured so the depth warning logged while building can be checked.
    testing::internal::CaptureStderr();
    CCArmature* armature = CCArmature::create("chain");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic()->count(), static_cast<unsigned>(count));
    EXPECT_NE(log.find("more than 1024 levels deep"), std::string::npos);
    unsigned deepest = 0;
    for (int i = 0; i < count; ++i) {
        unsigned depth = 0;
        // The walk stops once depth passes 1024. A bone left too deep therefore counts 1025 and
        // fails the bound below, instead of the check walking the full chain.
        for (CCBone* up = armature->getBone(("b" + std::to_string(i)).c_str())->getParentBone(); up && depth <= 1024;
             up = up->getParentBone())
            ++depth;
        deepest = std::max(deepest, depth);
    }
    EXPECT_LE(deepest, 1024u);
    showInScene(armature);
}

TEST_F(ArmatureNode, ChangeBoneParentNeverListsATopBoneTwiceNorMakesACycle)
{
    define("tree", {{"arm", ""}, {"hand", "arm"}});
    CCArmature* armature = CCArmature::create("tree");
    CCBone* arm = armature->getBone("arm");
    CCBone* hand = armature->getBone("hand");
    // An unknown parent and an empty one both leave arm a top bone.
    armature->changeBoneParent(arm, "nobody");
    armature->changeBoneParent(arm, "");
    armature->changeBoneParent(arm, "hand"); // its own child: refused
    EXPECT_EQ(arm->getParentBone(), nullptr);
    armature->changeBoneParent(hand, "");
    EXPECT_EQ(hand->getParentBone(), nullptr);
    // Detaching hand must also take it off arm's list of child bones.
    EXPECT_EQ(arm->getChildBones()->count(), 0u);
    armature->changeBoneParent(hand, "arm");
    EXPECT_EQ(hand->getParentBone(), arm);
    // Arm's pose is untouched, so after the update hand's armature transform moves by hand's own x
    // of 1.
    hand->getPoseData()->x = 1.f;
    hand->setTransformDirty(true);
    armature->update(0.f);
    EXPECT_FLOAT_EQ(hand->nodeToArmatureTransform().tx, 1.f);
}

TEST_F(ArmatureNode, DisplayNamesResolveToPngFramesAndMissingIndexesHide)
{
    armaturetest::loadHero();
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    // Registers a frame named "arm.old.png", reusing the leg's frame, so that a display name with
    // a dot inside it has a frame to resolve to.
    cache->addSpriteFrame(cache->spriteFrameByName("leg.png"), "arm.old.png");
    define("names", {{"b", ""}}, {"arm", "arm.png", "arm.old.png", "", "ghost.png"});
    CCBone* bone = CCArmature::create("names")->getBone("b");
    CCDisplayManager* displays = bone->getDisplayManager();
    // Worked through the names given: "arm" gains ".png", "arm.png" and "arm.old.png" stay as they
    // are, and "" stays empty. "ghost.png" has no frame, so it gets no display at all.
    const char* expected[] = {"arm.png", "arm.png", "arm.old.png", ""};
    for (int i = 0; i < 4; ++i) {
        auto* skin = dynamic_cast<CCSkin*>(displays->getDecorativeDisplayByIndex(i)->getDisplay());
        ASSERT_NE(skin, nullptr) << i;
        EXPECT_EQ(skin->getDisplayName(), expected[i]) << i;
    }
    EXPECT_EQ(displays->getDecorativeDisplayByIndex(4)->getDisplay(), nullptr); // no such frame

    // Index 1 is the "arm.png" display.
    bone->changeDisplayByIndex(1, false);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), DISPLAY_SPRITE);
    EXPECT_FLOAT_EQ(bone->getDisplayRenderNode()->getAnchorPoint().x, 0.5f); // the texture's pivot
    // An index past the four displays hides the bone: no render node, and the current index
    // becomes -1.
    bone->changeDisplayByIndex(99, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(displays->getCurrentDisplayIndex(), -1);
}

TEST_F(ArmatureNode, PoseColourTintsTheDisplay)
{
    armaturetest::loadHero();
    define("tint", {{"b", ""}}, {"arm.png"});
    CCBone* bone = CCArmature::create("tint")->getBone("b");
    bone->changeDisplayByIndex(0, false);
    CCFrameData* pose = bone->getPoseData();
    // Alpha 128 should reach the skin as opacity 128, and r, g and b as its colour, once
    // updateColor runs.
    pose->a = 128;
    pose->r = 255;
    pose->g = 0;
    pose->b = 255;
    bone->updateColor();
    auto* skin = static_cast<CCSkin*>(bone->getDisplayRenderNode());
    EXPECT_EQ(skin->getColor().r, 255);
    EXPECT_EQ(skin->getColor().g, 0);
    EXPECT_EQ(skin->getColor().b, 255);
    EXPECT_EQ(skin->getOpacity(), 128);
}

TEST_F(ArmatureNode, TimeZoomZeroFreezesTheMovement)
{
    armaturetest::loadHero();
    CCArmature* armature = CCArmature::create("hero");
    armature->getAnimation()->play("walk");
    for (int i = 0; i < 10; ++i)
        armature->update(1.f / 60);
    CCBone* arm = armature->getBone("arm");
    const float skew = arm->getPoseData()->skewX;
    // With a zoom of 0, ten updates leave the arm's skew where it was; back at 1, a single update
    // moves it again.
    armature->setTimeZoom(0.f);
    for (int i = 0; i < 10; ++i)
        armature->update(1.f / 60);
    EXPECT_FLOAT_EQ(arm->getPoseData()->skewX, skew);
    armature->setTimeZoom(1.f);
    armature->update(1.f / 60);
    EXPECT_NE(arm->getPoseData()->skewX, skew);
}

TEST_F(ArmatureNode, ArmaturesShownInsideThemselvesStop)
{
    // Armature "loop" has one bone whose only display is armature "loop" itself. The inner
    // armature must come out with no bones, so building it does not recurse.
    CCArmatureData* armature = CCArmatureData::create();
    armature->name = "loop";
    CCBoneData* bone = CCBoneData::create();
    bone->name = "b";
    CCArmatureDisplayData* self = CCArmatureDisplayData::create();
    self->displayName = "loop";
    bone->addDisplayData(self);
    armature->addBoneData(bone);
    manager()->addArmatureData("loop", armature);
    CCArmature* outer = CCArmature::create("loop");
    auto* inner = dynamic_cast<CCArmature*>(
        outer->getBone("b")->getDisplayManager()->getDecorativeDisplayByIndex(0)->getDisplay());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getBoneDic()->count(), 0u);
}

TEST_F(ArmatureNode, ParticleDisplaysFollowTheBonesPlaceAndScaleButNotItsTurn)
{
    define("fx", {{"b", ""}});
    CCArmature* armature = CCArmature::create("fx");
    CCBone* bone = armature->getBone("b");
    CCParticleSystemQuad* particle = CCParticleSystemQuad::create();
    // The particle is added as display 0 of a bone that has no other displays, so it is the
    // armature's only child.
    bone->addDisplay(particle, 0);
    bone->changeDisplayByIndex(0, false);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), DISPLAY_PARTICLE);
    EXPECT_EQ(particle->getParent(), armature); // placed by the armature, not its child
    EXPECT_EQ(armature->getChildrenCount(), 1u);
    CCFrameData* pose = bone->getPoseData();
    pose->x = 30.f;
    pose->y = 40.f;
    pose->scaleX = 2.f;
    // The skews would turn the bone, yet the particle must still report a rotation of 0 while
    // taking x 30, y 40 and scale 2.
    pose->skewX = -0.5f;
    pose->skewY = 0.5f;
    bone->setTransformDirty(true);
    armature->update(0.f);
    EXPECT_NEAR(particle->getPositionX(), 30.f, 1e-4);
    EXPECT_NEAR(particle->getPositionY(), 40.f, 1e-4);
    EXPECT_NEAR(particle->getScaleX(), 2.f, 1e-4);
    EXPECT_FLOAT_EQ(particle->getRotation(), 0.f);
}

TEST_F(ArmatureNode, TheBoneDrawnLastWinsAPointTest)
{
    armaturetest::loadHero();
    CCArmature* armature = CCArmature::create("hero");
    armature->setPosition(CCPoint(100, 100));
    armature->update(0.f);
    // Children are sorted so their draw order is settled before the point tests. The point (114,
    // 100) falls on both arm and body, and arm is drawn later, so it wins.
    armature->sortAllChildren();
    EXPECT_EQ(armature->getBoneAtPoint(114, 100), armature->getBone("arm")); // arm over body
    EXPECT_EQ(armature->getBoneAtPoint(90, 110), armature->getBone("body"));
    EXPECT_EQ(armature->getBoneAtPoint(300, 300), nullptr);
    // Once the arm's display is hidden, the same point falls through to the body.
    armature->getBone("arm")->getDisplayManager()->setVisible(false);
    EXPECT_EQ(armature->getBoneAtPoint(114, 100), armature->getBone("body"));
}

// Surface pixel of a design point (the 640 x 960 design sits 88 pixels above the bottom).
std::vector<uint8_t> designPixel(int x, int y)
{
    return luascene::surfacePixel(x, luascene::kLetterbox + y);
}

void expectHeroAt(int x, int y)
{
    // Samples are taken at offsets from the hero's position; with the hero at (320, 480), the body
    // sample is the design point (312, 488). Each sample must be a fully opaque pure colour, and
    // the point beside the hero must have all three colour channels at zero.
    const std::vector<uint8_t> red = designPixel(x - 8, y + 8); // body
    const std::vector<uint8_t> green = designPixel(x + 24, y);  // arm, over the body
    const std::vector<uint8_t> blue = designPixel(x, y - 34);   // leg
    EXPECT_EQ(red, (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(green, (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(blue, (std::vector<uint8_t>{0, 0, 255, 255}));
    const std::vector<uint8_t> beside = designPixel(x + 60, y);
    EXPECT_EQ(beside[0] + beside[1] + beside[2], 0); // nothing beside it
}

TEST_F(ArmatureNode, TheHeroDrawsFromItsXmlAndJsonFilesAndWalks)
{
    // The XML form loads through loadHero with its sprite sheet, and the JSON form through a
    // single path. Purging first keeps the second pass from finding the first pass's data.
    for (const char* file : {"hero.xml", "hero.json"}) {
        SCOPED_TRACE(file);
        CCArmatureDataManager::purge();
        if (std::string(file) == "hero.xml")
            armaturetest::loadHero();
        else
            manager()->addArmatureFileInfo(armaturetest::hero(file).c_str());
        CCArmature* armature = CCArmature::create("hero");
        ASSERT_EQ(armature->getBoneDic()->count(), 3u);
        armature->setPosition(CCPoint(320, 480));
        showInScene(armature);
        expectHeroAt(320, 480);

        armature->getAnimation()->play("walk");
        // Frames go through the director, so the armature updates as part of the running scene.
        // After 30 frames the walk has moved the arm, and the three parts must still be at the
        // same pixels.
        for (int i = 0; i < 30; ++i)
            luascene::drawFrame();
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "walk");
        EXPECT_NE(armature->getBone("arm")->getPoseData()->skewX, 0.f);
        expectHeroAt(320, 480);
    }
}

} // namespace
