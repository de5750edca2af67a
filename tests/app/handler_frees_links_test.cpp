// Links to objects the linking object does not own: a script keeps the object, what it links to
// goes, and on a later frame the script asks for the link or calls what reads it. The link must
// name nothing (nil) or refuse to be made, and what reads it must not reach the deleted object.
// Freed memory is filled in these runs, so a read of a deleted object crashes the client or
// hands the script an object where nil belongs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// "links": a bone with a child bone, the first showing a skin with a collider outline, and a
// movement that moves the first; "gone": an armature whose data the script removes.
const char* const kLinksArmatureXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="links" frameRate="60" version="2.0">
  <armatures>
    <armature name="links"><b name="body" z="1"><d name="skin.png"/></b><b name="hand" parent="body" z="2"/></armature>
    <armature name="gone"><b name="body" z="1"/></armature>
  </armatures>
  <TextureAtlas><SubTexture name="skin" width="16" height="16">
    <con><con_vt x="0" y="0"/><con_vt x="8" y="0"/><con_vt x="8" y="8"/></con>
  </SubTexture></TextureAtlas>
  <animations><animation name="links">
    <mov name="wave" dr="8" to="0" drTW="8" lp="1" twE="NaN">
      <b name="body" sc="1" dl="0"><f engine_x="0" engine_y="0" dr="4"/><f engine_x="4" engine_y="0" dr="4"/></b>
    </mov>
  </animation></animations>
</skeleton>
)";

// Each case's holds is wrapped so all its return values are collected, the kept objects are
// released, and then the values are returned: the first is the pass flag, the rest are details for
// the report. keep retains an object so it outlives what it links to, until that case's check is
// done. The shared locals are set by setup and read by run and holds, and each case reassigns
// them. In the batch node case pcall catches the refusal, and refusal holds its message, or
// "taken" if the call went through. That case passes only on the expected message and a nil batch
// node.
const char* const kLinkCases = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
local frames = CCSpriteFrameCache:sharedSpriteFrameCache()
frames:addSpriteFrame(CCSpriteFrame:create("tile.png", CCRect(0, 0, 16, 16)), "skin.png")
local data = CCArmatureDataManager:sharedArmatureDataManager()
data:addArmatureFileInfo("links.xml")

-- What a case keeps is retained until its check is done; what it links to hangs on the scene.
local kept = {}
local function keep(object)
  object:retain()
  kept[#kept + 1] = object
  return object
end
local function letGoOfKept()
  for _, object in ipairs(kept) do object:release() end
  kept = {}
end
local function onScene(node) scene:addChild(node) return node end
local function remove(node) node:removeFromParentAndCleanup(true) end

local cases = {}
-- `setup` makes the kept object and what it links to, `run` lets go of the linked object
-- (deleted as the frame ends), `holds` asks the kept object on the next frame.
local function case(name, setup, run, holds)
  cases[#cases + 1] = {name = name, setup = setup, run = run, holds = function()
    local results = {holds()}
    letGoOfKept()
    return unpack(results)
  end}
end

local action, node, figure, bone, manager, skin, filter, particle, refusal, list
case("action: its own call-func removes its target", function()
  action = keep(CCCallFuncN:create(remove))
  onScene(CCNode:create()):runAction(action)
end, nil, function()
  return action:getTarget() == nil and action:getOriginalTarget() == nil,
         tostring(action:getTarget()), tostring(action:getOriginalTarget())
end)
case("action: the target of a finished action is removed", function()
  node = onScene(CCNode:create())
  action = keep(CCMoveBy:create(0, CCPoint(1, 1)))
  node:runAction(action)
end, function() remove(node) end, function()
  return action:getOriginalTarget() == nil, tostring(action:getOriginalTarget())
end)

case("bone: its armature is removed", function()
  figure = onScene(CCArmature:create("links"))
  bone = keep(figure:getBone("hand"))
end, function() remove(figure) end, function()
  local armature, parent = bone:getArmature(), bone:getParentBone()
  bone:update(0.1)
  bone:nodeToWorldTransform()
  return armature == nil and parent == nil, tostring(armature), tostring(parent)
end)
case("display manager: its bone's armature is removed", function()
  figure = onScene(CCArmature:create("links"))
  manager = keep(figure:getBone("body"):getDisplayManager())
end, function() remove(figure) end, function()
  manager:addDisplay(CCSprite:create("tile.png"), 1)
  manager:changeDisplayByIndex(1, true)
  local count = manager:getDecorativeDisplayList():count()
  return count == 1, count
end)
case("skin: its bone's armature is removed", function()
  figure = onScene(CCArmature:create("links"))
  skin = keep(figure:getBone("body"):getDisplayRenderNode())
end, function() remove(figure) end, function()
  local world, own = skin:nodeToWorldTransform(), skin:nodeToParentTransform()
  return world.tx == own.tx and world.ty == own.ty, world.tx, own.tx
end)
case("collider filter: its detector goes with the armature", function()
  figure = onScene(CCArmature:create("links"))
  filter = figure:getBone("body"):getColliderFilter()
end, function() remove(figure) end, function()
  local gone = tolua.isnull(filter)
  local other = onScene(CCArmature:create("links"))
  other:setColliderFilter(filter)
  remove(other)
  return filter ~= nil and gone, tostring(filter)
end)
case("particle display: its armature is removed", function()
  figure = onScene(CCArmature:create("links"))
  particle = keep(CCParticleSystemQuad:create())
  figure:getBone("body"):addDisplay(particle, 1)
end, function() remove(figure) end, function()
  return particle:getParent() == nil, tostring(particle:getParent())
end)
-- The animation keeps playing the bone's first tween, whose pose record the bone let go.
case("tween: its bone takes a new pose record while the armature plays", function()
  figure = onScene(CCArmature:create("links"))
  figure:getAnimation():play("wave")
end, function() figure:getBone("body"):init() end, function()
  figure:update(1 / 30)
  return figure:getAnimation():getCurrentMovementID() == "wave"
end)
case("armature: the script removes its data", function()
  figure = onScene(CCArmature:create("gone"))
end, function() data:removeArmatureData("gone") end, function()
  figure:addBone(CCBone:create("extra"), "")
  return figure:getBone("extra") ~= nil
end)

case("particle system: a batch node that does not hold it", function()
  particle = keep(CCParticleSystemQuad:create())
  local ok, message = pcall(particle.setBatchNode, particle, CCParticleBatchNode:create("tile.png"))
  refusal = ok and "taken" or message
end, nil, function()
  return refusal:find("not in that batch node") ~= nil and particle:getBatchNode() == nil, refusal
end)
case("list view: its update child is removed", function()
  list = keep(UIListView:create())
  list:addChild(UIWidget:create())
  list:initChildWithDataLength(1)
end, function() list:removeAllChildren() end, function()
  return list:getUpdateChild() == nil, tostring(list:getUpdateChild())
end)

runCases(cases)
)lua";

// Builds the framed-cases game from the link script, adds the armature file it loads, and runs it
// in the client.
TEST(HandlerFreesLinks, AKeptObjectsLinksToWhatWentAreNil)
{
    const std::string bundle = testsupport::makeFramedCasesGame("handler-frees-links", kLinkCases);
    // The file is written after the folder exists and before the client starts. Its name matches
    // data:addArmatureFileInfo("links.xml"), which loads both the links and gone armatures that
    // the cases create.
    std::ofstream(bundle + "/links.xml") << kLinksArmatureXml;
    // Runs the client on the bundle with freed memory filled, so a link that still names a deleted
    // object shows as a crash or as a non-nil value in a holds result.
    testsupport::runFramedCasesFilled(CLIENT_PATH, bundle, 40);
}

} // namespace
