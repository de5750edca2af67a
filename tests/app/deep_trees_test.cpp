// Trees a script makes 100,000 levels deep, run in the client: the scene graph from either end,
// the widget tree and an armature's bones, and chains and loops through the nodes a node draws
// without holding them as children (clipping stencils, a bone's display, a transition's scene).
// Each level past the depth bound, and each link that would close a loop, is refused with a
// log line; the scene runs its frames and the client exits normally, still drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// A red scene; each case's script adds its tree to `scene`. Checks print "ok NAME" or "bad NAME".
const char* const kPrologue = R"lua(
local scene = CCScene:create()
scene:addChild(CCLayerColor:create(ccc4(255, 0, 0, 255)), -1)
)lua";

const char* const kEpilogue = R"lua(
CCDirector:sharedDirector():runWithScene(scene)
)lua";

struct DeepTree
{
    const char* name;
    const char* script;
    const char* refusal; // the log line of a refused level
    bool greenSquare;    // a green square 900 levels down shows at the bottom left
};

const DeepTree kTrees[] = {
    {"NodesFromTheTop", R"lua(
local nodes, last = {}, scene
for i = 1, 100000 do
  local n = CCNode:create()
  last:addChild(n)
  nodes[i], last = n, n
end
-- 900 levels down, a green square at the bottom left: the deep part is drawn.
nodes[900]:addChild(CCLayerColor:create(ccc4(0, 255, 0, 255), 100, 100))
check("bound", nodes[1024]:getParent() == nodes[1023] and nodes[1025]:getParent() == nil)
check("restarts", nodes[1026]:getParent() == nodes[1025])
)lua",
     "the tree would be more than 1024 levels deep", true},
    {"NodesFromTheBottom", R"lua(
local top = CCNode:create()
for i = 1, 100000 do local p = CCNode:create() p:addChild(top) top = p end
scene:addChild(top)
local depth, node = 0, top
while node:getChildrenCount() > 0 do
  node = tolua.cast(node:getChildren():objectAtIndex(0), "CCNode")
  depth = depth + 1
end
check("bound", top:getParent() == scene and depth < 1024, depth)
)lua",
     "the tree would be more than 1024 levels deep", false},
    {"Widgets", R"lua(
local layer = UILayer:create()
scene:addChild(layer)
local last = UIWidget:create()
layer:addWidget(last)
local refused = 0
for i = 1, 100000 do
  local w = UIWidget:create()
  if not last:addChild(w) then refused = refused + 1 end
  last = w
end
check("bound", refused > 0 and refused < 1000, refused)
)lua",
     "the tree would be more than 1024 levels deep", false},
    {"Bones", R"lua(
local armature = CCArmature:create("")
scene:addChild(armature)
local parent = ""
for i = 1, 100000 do
  armature:addBone(CCBone:create("b" .. i), parent)
  parent = "b" .. i
end
-- b1 is the top bone: b1025 lies 1024 levels below it.
check("bound", armature:getBone("b1025") ~= nil and armature:getBone("b1026") == nil
    and armature:getBone("b1027"):getParentBone() == nil)
)lua",
     "the bone tree would be more than 1024 levels deep", false},
    {"StencilChain", R"lua(
local clips = {}
for i = 1, 100000 do clips[i] = CCClippingNode:create() end
scene:addChild(clips[1])
for i = 1, 99999 do clips[i]:setStencil(clips[i + 1]) end
-- clips[k] lies k levels below the scene.
check("bound", clips[1023]:getStencil() == clips[1024] and clips[1024]:getStencil() == nil
    and clips[1025]:getStencil() == clips[1026])
)lua",
     "ClippingNode: the stencil is refused: the nodes drawn through it would be more than 1024 levels deep", false},
    {"StencilsAddingUp", R"lua(
-- Each stencil is a 600-level chain; a clipping node hung at the bottom of one takes the next.
local function chain()
  local top = CCNode:create()
  local bottom = top
  for i = 2, 600 do local n = CCNode:create() bottom:addChild(n) bottom = n end
  return top, bottom
end
local first = CCClippingNode:create()
scene:addChild(first)
local top, bottom = chain()
first:setStencil(top)
local second = CCClippingNode:create()
bottom:addChild(second)
local nextTop = chain()
second:setStencil(nextTop)
check("bound", first:getStencil() == top and second:getParent() == bottom and second:getStencil() == nil)
)lua",
     "ClippingNode: the stencil is refused: the nodes drawn through it would be more than 1024 levels deep", false},
    {"StencilLoops", R"lua(
local itself = CCClippingNode:create()
itself:setStencil(itself)
local a, b = CCClippingNode:create(), CCClippingNode:create()
a:setStencil(b)
b:setStencil(a)
local holder, held = CCNode:create(), CCClippingNode:create()
holder:addChild(held)
held:setStencil(holder)
scene:addChild(itself)
scene:addChild(a)
scene:addChild(holder)
check("bound", itself:getStencil() == nil and a:getStencil() == b and b:getStencil() == nil
    and held:getStencil() == nil)
)lua",
     "ClippingNode: the stencil is refused: it is this node or holds it", false},
    {"BoneDisplayIsItsArmature", R"lua(
local armature = CCArmature:create("")
local bone = CCBone:create("b")
armature:addBone(bone, "")
bone:addDisplay(armature, 0)
bone:changeDisplayByIndex(0, true)
local holder = CCNode:create()
holder:addChild(armature)
bone:addDisplay(holder, 1)
bone:changeDisplayByIndex(1, true)
scene:addChild(holder)
check("bound", bone:getDisplayRenderNode() == nil)
)lua",
     "Armature: a bone's display is refused: it is this node or holds it", false},
    {"TransitionChain", R"lua(
local refused = 0
for i = 1, 100000 do
  local t = CCTransitionScene:create(1, scene)
  if t then scene = t else refused = refused + 1 end
end
check("bound", refused > 0 and refused < 100000 - 1000, refused)
)lua",
     "Transition: the incoming scene is refused: the nodes drawn through it would be more than 1024 levels deep",
     false},
};

// Names the case in test listings (instead of the record's bytes).
void PrintTo(const DeepTree& tree, std::ostream* out)
{
    *out << tree.name;
}

class DeepTrees : public testing::TestWithParam<DeepTree>
{
};

// One client run a tree: a crash in one leaves the others to be seen.
TEST_P(DeepTrees, TheClientRefusesTheDeepPartAndKeepsDrawing)
{
    const DeepTree& tree = GetParam();
    const std::string bundle = testsupport::makeGameFolder("deep", std::string(testsupport::kScriptCheck) + kPrologue +
                                                                       tree.script + kEpilogue);
    const std::string shot = testsupport::makeTempDir("deep-shot") + "/shot.png";
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH, "", "--headless --frames 4 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    testsupport::expectChecksPassed(run, {"bound"});
    EXPECT_NE(run.output.find(tree.refusal), std::string::npos);

    testsupport::Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    EXPECT_EQ(png.pixel(320, 568), red);
    if (tree.greenSquare) {
        const std::vector<uint8_t> green = {0, 255, 0, 255};
        EXPECT_EQ(png.pixel(50, png.height - 50), green) << "the square 900 levels down";
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, DeepTrees, testing::ValuesIn(kTrees),
                         [](const testing::TestParamInfo<DeepTree>& info) { return std::string(info.param.name); });

} // namespace
