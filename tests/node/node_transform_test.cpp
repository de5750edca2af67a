// Node transforms: the node-to-parent transform and its cache, bounding boxes, the GL matrix
// a visit multiplies in, and conversions between node and world space.
#include <cmath>

#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCNode.h"
#include "host/MatrixKit.h"
#include "tests/node/NodeTestSupport.h"

using namespace engine;
using nodetest::NodeTest;

namespace {

// The linear parts get a tighter tolerance than the translations, which run to hundreds of points.
void expectTransform(const CCAffineTransform& t, float a, float b, float c, float d, float tx, float ty)
{
    EXPECT_NEAR(t.a, a, 1e-5f);
    EXPECT_NEAR(t.b, b, 1e-5f);
    EXPECT_NEAR(t.c, c, 1e-5f);
    EXPECT_NEAR(t.d, d, 1e-5f);
    EXPECT_NEAR(t.tx, tx, 1e-4f);
    EXPECT_NEAR(t.ty, ty, 1e-4f);
}

void expectPoint(const CCPoint& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
}

class NodeTransformTest : public NodeTest
{
  protected:
    // The node of the reference case: (100, 50), size (20, 10), anchor centre, scale 2.
    CCNode* referenceNode()
    {
        CCNode* node = CCNode::create();
        node->setPosition(CCPoint(100, 50));
        node->setContentSize(CCSize(20, 10));
        node->setAnchorPoint(CCPoint(0.5f, 0.5f));
        node->setScale(2);
        return node;
    }
};

// One row per case: the expected uniform scale, the translation of the node-to-parent transform
// and the bounding box in parent space.
struct TransformCase
{
    const char* name;
    bool ignoreAnchor;
    float scale;
    float tx, ty;
    CCRect box;
};

TEST_F(NodeTransformTest, AnchorScaleAndIgnoreAnchorCases)
{
    // Anchor centre: the anchor in points (10, 5) scaled by 2 is (20, 10), so tx = 100 - 20 = 80
    // and ty = 50 - 10 = 40. Ignoring the anchor, scaling still pivots on it but it lands at
    // position plus anchor: 100 + 10 - 20 = 90, 50 + 5 - 10 = 45.
    const TransformCase cases[] = {
        {"anchor centre, scale 2", false, 2, 80, 40, CCRect(80, 40, 40, 20)},
        {"ignore anchor, scale 2", true, 2, 90, 45, CCRect(90, 45, 40, 20)},
        {"ignore anchor, scale 1: lower-left at position", true, 1, 100, 50, CCRect(100, 50, 20, 10)},
    };
    for (const TransformCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        CCNode* node = referenceNode();
        node->ignoreAnchorPointForPosition(tc.ignoreAnchor);
        node->setScale(tc.scale);
        // Without rotation or skew the off-diagonal terms b and c are zero and the diagonal is the
        // scale.
        expectTransform(node->nodeToParentTransform(), tc.scale, 0, 0, tc.scale, tc.tx, tc.ty);
        EXPECT_TRUE(node->boundingBox().equals(tc.box));
    }
}

TEST_F(NodeTransformTest, RotationIsClockwise)
{
    CCNode* node = CCNode::create();
    node->setRotation(90);
    // A rotation of 90 takes +x to -y, which is clockwise with y pointing up.
    expectPoint(CCPointApplyAffineTransform(CCPoint(1, 0), node->nodeToParentTransform()), 0, -1);
}

TEST_F(NodeTransformTest, SkewShearsAboutTheOrigin)
{
    CCNode* node = CCNode::create();
    node->setSkewX(45);
    // A skew of 45 adds tan 45 = 1 times y to x, so (0, 1) goes to (1, 1).
    expectPoint(CCPointApplyAffineTransform(CCPoint(0, 1), node->nodeToParentTransform()), 1, 1);

    // With an anchor the skewed node is shifted so that the anchor lands on the position.
    node->setContentSize(CCSize(10, 10));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setPosition(CCPoint(30, 30));
    // The anchor in points, (5, 5), is the point that lands on the position (30, 30).
    expectPoint(CCPointApplyAffineTransform(CCPoint(5, 5), node->nodeToParentTransform()), 30, 30);
}

TEST_F(NodeTransformTest, SameAnchorOrSizeLeavesTheTransformClean)
{
    // An extra transform stays in the cached transform only until the next rebuild, so it
    // shows whether a setter marked the transform dirty.
    CCNode* node = referenceNode();
    node->setExtraTransform(CCAffineTransformTranslate(CCAffineTransformMakeIdentity(), 5, 0));
    // The extra translation is multiplied into the cached transform: 80 + 5 = 85.
    expectTransform(node->nodeToParentTransform(), 2, 0, 0, 2, 85, 40);
    // Setting the same anchor and size is not a change, so the transform is not rebuilt and the
    // extra 5 stays.
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setContentSize(CCSize(20, 10));
    expectTransform(node->nodeToParentTransform(), 2, 0, 0, 2, 85, 40);

    node->setContentSize(CCSize(30, 10));
    // Width 30 puts the anchor at (15, 5), scaled to (30, 10): tx = 100 - 30 = 70. The rebuild
    // drops the extra translation.
    expectTransform(node->nodeToParentTransform(), 2, 0, 0, 2, 70, 40);
    // The parent-to-node transform is the inverse, so the translation point maps back to the
    // node's origin.
    expectPoint(CCPointApplyAffineTransform(CCPoint(70, 40), node->parentToNodeTransform()), 0, 0);
}

TEST_F(NodeTransformTest, ExtraTransformLastsUntilNextRebuild)
{
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(10, 0));
    node->setExtraTransform(CCAffineTransformTranslate(CCAffineTransformMakeIdentity(), 5, 0));
    expectTransform(node->nodeToParentTransform(), 1, 0, 0, 1, 15, 0);
    // The inverse includes the extra translation too: 15 maps back to 0.
    expectPoint(CCPointApplyAffineTransform(CCPoint(15, 0), node->parentToNodeTransform()), 0, 0);

    node->setPosition(CCPoint(20, 0));
    // A position change rebuilds the transform, so the extra translation is gone and tx is just
    // 20.
    expectTransform(node->nodeToParentTransform(), 1, 0, 0, 1, 20, 0);
}

TEST_F(NodeTransformTest, WorldAndNodeSpaceConversions)
{
    CCNode* parent = CCNode::create();
    CCNode* child = CCNode::create();
    parent->setPosition(CCPoint(100, 100));
    child->setPosition(CCPoint(10, 10));
    parent->addChild(child);
    expectPoint(child->convertToWorldSpace(CCPoint(0, 0)), 110, 110);
    expectPoint(child->convertToNodeSpace(CCPoint(110, 110)), 0, 0);

    // Scaled parent, anchored child: the AR forms measure from the anchor.
    parent->setScale(2);
    child->setContentSize(CCSize(4, 4));
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The child's anchor in points is (2, 2), so its origin sits at (8, 8) in the parent, and
    // scale 2 plus the parent's offset gives 100 + 16 = 116.
    expectPoint(child->convertToWorldSpace(CCPoint(0, 0)), 116, 116);
    // The AR forms measure from the anchor: anchor (2, 2) sits at (10, 10) in the parent, which
    // gives 100 + 20 = 120.
    expectPoint(child->convertToWorldSpaceAR(CCPoint(0, 0)), 120, 120);
    expectPoint(child->convertToNodeSpaceAR(CCPoint(120, 120)), 0, 0);
    // World (120, 120) is the anchor, which lies at (2, 2) measured from the child's lower-left
    // corner.
    expectPoint(child->convertToNodeSpace(CCPoint(120, 120)), 2, 2);
}

TEST_F(NodeTransformTest, VisitMatrixCarriesVertexZAndCamera)
{
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(7, 8));
    node->setVertexZ(-3);
    const CCAffineTransform before = node->nodeToParentTransform();

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    // transform multiplies the node's matrix into the current GL matrix; the vertex z becomes its
    // z translation.
    node->transform();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_FLOAT_EQ(m.mat[12], 7);
    EXPECT_FLOAT_EQ(m.mat[13], 8);
    EXPECT_FLOAT_EQ(m.mat[14], -3);
    // The vertex z reaches only the GL matrix; the 2D node-to-parent transform is unchanged.
    EXPECT_TRUE(CCAffineTransformEqualToTransform(before, node->nodeToParentTransform()));

    // A camera looking from z 10 moves the scene 10 back along z.
    node->setVertexZ(0);
    // Giving the node's camera an eye makes it dirty, so the next transform also multiplies in its
    // lookup matrix.
    node->getCamera()->setEyeXYZ(0, 0, 10);
    kmGLLoadIdentity();
    node->transform();
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_NEAR(m.mat[12], 7, 1e-5f);
    EXPECT_NEAR(m.mat[13], 8, 1e-5f);
    EXPECT_NEAR(m.mat[14], -10, 1e-5f);
    // Leaves the identity loaded for the tests that follow.
    kmGLLoadIdentity();
}

TEST_F(NodeTransformTest, VisitRestoresTheMatrix)
{
    CCNode* parent = CCNode::create();
    parent->setPosition(CCPoint(3, 4));
    parent->addChild(CCNode::create());
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    // The visit multiplies the parent's (3, 4) translation in while it draws, yet the matrix read
    // afterwards is the identity loaded before it.
    parent->visit();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_TRUE(kmMat4IsIdentity(&m));
}

} // namespace
