// Colour and opacity cascading between colour-protocol nodes.
#include "engine/runtime/CCNodeRGBA.h"
#include "tests/node/NodeTestSupport.h"

using namespace engine;
using nodetest::NodeTest;

namespace {

// Checks each channel separately, so a failure names the channel that differs.
void expectColor(const ccColor3B& c, int r, int g, int b)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
}

class NodeRGBATest : public NodeTest
{
};

TEST_F(NodeRGBATest, OpacityCascadesFromParentsDisplayedValue)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128); // parent shows 255

    parent->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    // The displayed value is the own value times the parent's displayed value over 255: 128 * 128
    // / 255 = 64.25, truncated to 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // Cascading changes only the displayed value; the opacity the child was given stays.
    EXPECT_EQ(child->getOpacity(), 128);
}

TEST_F(NodeRGBATest, ColourCascadesPerComponentWithTruncation)
{
    CCNodeRGBA* node = CCNodeRGBA::create();
    node->setColor(ccc3(255, 128, 0));
    // Each channel is multiplied by the given colour over 255: 255 * 128 / 255 = 128, 128 * 255 /
    // 255 = 128, 0 stays 0.
    node->updateDisplayedColor(ccc3(128, 255, 255));
    expectColor(node->getDisplayedColor(), 128, 128, 0);
    expectColor(node->getColor(), 255, 128, 0);

    CCNodeRGBA* parent = CCNodeRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->addChild(node);
    // A cascading parent pushes its displayed colour into the child on setColor, giving the same
    // per-channel result as the direct call above.
    parent->setColor(ccc3(128, 255, 255));
    expectColor(node->getDisplayedColor(), 128, 128, 0);
}

TEST_F(NodeRGBATest, ChildWithCascadeUsesWhiteOrOpaqueWhenParentDoesNotCascade)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    parent->addChild(child);
    parent->setOpacity(100);
    parent->setColor(ccc3(10, 20, 30));
    child->setCascadeOpacityEnabled(true);
    child->setCascadeColorEnabled(true);
    // The parent does not cascade, so the child combines its own values with opaque white and
    // shows them unchanged, whatever its own cascade flags say.
    child->setOpacity(200);
    child->setColor(ccc3(200, 100, 50));
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    expectColor(child->getDisplayedColor(), 200, 100, 50);
}

TEST_F(NodeRGBATest, CascadeStopsAtChildWithoutCascadeAndSkipsPlainNodes)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    CCNodeRGBA* grandchild = CCNodeRGBA::create();
    CCNode* plain = CCNode::create();
    CCNodeRGBA* underPlain = CCNodeRGBA::create();
    parent->addChild(plain);
    plain->addChild(underPlain);
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setCascadeOpacityEnabled(true);
    grandchild->setOpacity(100);

    parent->setOpacity(51);
    // 255 * 51 / 255 = 51 reaches the child, which has its own opacity of 255.
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100); // the child does not pass it on
    EXPECT_EQ(underPlain->getDisplayedOpacity(), 255); // a plain node ends the cascade
}

TEST_F(NodeRGBATest, EnablingCascadeRecomputesNothing)
{
    CCNodeRGBA* parent = CCNodeRGBA::create();
    CCNodeRGBA* child = CCNodeRGBA::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    // Turning the cascade on pushes nothing: the child keeps showing 128 until the parent's next
    // setOpacity.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setOpacity(128);
    // Setting the same value again does cascade: 128 * 128 / 255 truncates to 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeRGBATest, ProtocolViewReachesTheSameNode)
{
    CCNodeRGBA* node = CCNodeRGBA::create();
    // The protocol pointer is the same object seen through its colour interface, so its setters
    // change the node directly.
    CCRGBAProtocol* rgba = node;
    rgba->setOpacity(7);
    EXPECT_EQ(node->getOpacity(), 7);
    rgba->setOpacityModifyRGB(true);
    // On this node the opacity-modifies-RGB flag stays false even after being set to true.
    EXPECT_FALSE(rgba->isOpacityModifyRGB());
    // Calling init again puts the opacity back to its starting value of 255.
    EXPECT_TRUE(node->init());
    EXPECT_EQ(node->getOpacity(), 255);
}

} // namespace
