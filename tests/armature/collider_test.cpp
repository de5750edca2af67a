// Collider detectors: Chipmunk sensor polygons from texture contours, in the body's space only
// while their display is current, following the display's placement.
#include <gtest/gtest.h>

#include <chipmunk.h>

#include <set>

#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCColliderDetector.h"
#include "extensions/armature/CCDisplayManager.h"
#include "tests/armature/armature_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureTest;

namespace {

class Collider : public ArmatureTest {
protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        space = cpSpaceNew();
        body = cpSpaceAddBody(space, cpBodyNewKinematic());
    }
    // The base TearDown runs first, so the detectors are released and take their shapes out while
    // the space still exists; only then is the count checked, and the body is removed from the
    // space before the body and the space are freed.
    void TearDown() override {
        ArmatureTest::TearDown();  // detectors go with the pool, taking their shapes out
        EXPECT_EQ(shapeCount(), 0);
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
        cpSpaceFree(space);
    }
    int shapeCount() {
        int count = 0;
        // The lambda captures nothing, so it converts to the plain function pointer Chipmunk
        // expects; the counter travels through the data pointer.
        cpSpaceEachShape(space, [](cpShape*, void* n) { ++*static_cast<int*>(n); }, &count);
        return count;
    }
    // A right triangle with legs of 10 and no repeated vertex.
    static CCContourData* triangle() {
        CCContourData* contour = CCContourData::create();
        contour->addVertex(CCPoint(0, 0));
        contour->addVertex(CCPoint(10, 0));
        contour->addVertex(CCPoint(10, 10));
        return contour;
    }
    // Collected into a set so that comparisons ignore vertex order and winding.
    static std::set<std::pair<double, double>> vertices(cpShape* shape) {
        std::set<std::pair<double, double>> set;
        for (int i = 0; i < cpPolyShapeGetCount(shape); ++i)
            set.insert({cpPolyShapeGetVert(shape, i).x, cpPolyShapeGetVert(shape, i).y});
        return set;
    }

    cpSpace* space = nullptr;
    cpBody* body = nullptr;
};

TEST_F(Collider, ShapesAreSensorsCarryingTheBoneWithTheFilterSetBefore) {
    CCBone* bone = CCBone::create("b");
    CCColliderDetector* detector = CCColliderDetector::create(bone);
    detector->addContourData(triangle());
    // The filter is set before setBody, and the shape that setBody makes carries its collision
    // type 7 and group 3.
    CCColliderFilter filter(7, 3);
    detector->setColliderFilter(&filter);
    detector->setBody(body);
    auto* collider = static_cast<ColliderBody*>(detector->getColliderBodyList()->objectAtIndex(0));
    cpShape* shape = collider->getShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(cpShapeGetSensor(shape));
    EXPECT_EQ(cpShapeGetUserData(shape), bone);
    EXPECT_EQ(cpShapeGetCollisionType(shape), 7u);
    EXPECT_EQ(cpShapeGetFilter(shape).group, 3u);
    EXPECT_EQ(vertices(shape), (std::set<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(shapeCount(), 0);  // inactive: not in the space

    detector->setActive(true);
    EXPECT_EQ(shapeCount(), 1);
    detector->setBody(body);  // new shapes; the old one leaves the space and is freed
    EXPECT_EQ(shapeCount(), 1);
    detector->setActive(false);
    EXPECT_EQ(shapeCount(), 0);
}

TEST_F(Collider, ShapesFollowThePlacementAndSkipZeroLengthEdges) {
    CCColliderDetector* detector = CCColliderDetector::create(nullptr);
    CCContourData* contour = triangle();
    // The repeated vertex makes a zero-length edge, and the shape still ends up with only three
    // vertices.
    contour->addVertex(CCPoint(10, 10));  // a repeated vertex
    detector->addContourData(contour);
    detector->setBody(body);
    detector->setActive(true);
    // A pure translation by (5, 5) moves each triangle vertex by that offset, so (10, 0) becomes
    // (15, 5).
    detector->updateTransform(CCAffineTransformMake(1, 0, 0, 1, 5, 5));
    cpShape* shape = static_cast<ColliderBody*>(detector->getColliderBodyList()->objectAtIndex(0))->getShape();
    EXPECT_EQ(cpPolyShapeGetCount(shape), 3);
    EXPECT_EQ(vertices(shape), (std::set<std::pair<double, double>>{{5, 5}, {15, 5}, {15, 15}}));
}

TEST_F(Collider, SwitchingTheDisplayAwayAndBackTakesTheShapesOutAndIn) {
    armaturetest::loadHero();  // the leg's texture has a contour
    CCArmature* armature = CCArmature::create("hero");
    // Attaching the body builds the leg's shape at once, and the shape is in the space because the
    // leg's display is current.
    armature->setPhysicsBody(body);
    EXPECT_EQ(cpBodyGetUserData(body), armature);
    CCBone* leg = armature->getBone("leg");
    ASSERT_NE(leg->getColliderBodyList(), nullptr);
    EXPECT_EQ(shapeCount(), 1);
    EXPECT_EQ(armature->getPhysicsShapeList(), static_cast<ColliderBody*>(leg->getColliderBodyList()->objectAtIndex(0))->getShape());
    // Index -1 takes the display away, which takes the shape out of the space; switching back to
    // index 0 puts it in again.
    leg->changeDisplayByIndex(-1, false);
    EXPECT_EQ(shapeCount(), 0);
    leg->changeDisplayByIndex(0, false);
    EXPECT_EQ(shapeCount(), 1);
    armature->setPosition(CCPoint(100, 0));
    // An update with a zero step pushes the armature's new position into the shape, whose cached
    // box is then centred near x = 100.
    armature->update(0.f);
    cpBB box = cpShapeCacheBB(static_cast<ColliderBody*>(leg->getColliderBodyList()->objectAtIndex(0))->getShape());
    EXPECT_NEAR((box.l + box.r) / 2, 100.0, 1e-3);  // the leg hangs under the body's centre
}

}  // namespace
