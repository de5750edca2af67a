// Hand-written pieces of the scene bindings (node, texture and layer groups): helpers that
// the generated wrappers call in place of an engine operation ("tolua_outside" in the
// declaration files), and whole wrappers that replace a generated one. Included only by the
// generated bindings; each TOLUA_DISABLE_ switch below turns off the generated wrapper of
// the same name.
#pragma once

#include "engine/render/ccVertexTypes.h"
#include "tolua++.h"

namespace engine {

class CCMenu;
class CCMenuItem;
class CCNode;
class CCSprite;
class CCSpriteBatchNode;
class CCTexture2D;
class CCTextureAtlas;
struct ccTexParams;

namespace luabind {

// A node's children: nil is refused with a script error (the child operations need one).
void addChild(CCNode* node, CCNode* child);
void addChild(CCNode* node, CCNode* child, int zOrder);
void addChild(CCNode* node, CCNode* child, int zOrder, int tag);
// A node's parent link, only as the tree already has it (see LuaParentLinks.h).
void setParentLink(CCNode* node, CCNode* parent);
// A sprite's batch node link, only as the batch already has it: the link holds no reference,
// and a batch that does not list the sprite would leave it pointing at a freed batch.
void setBatchNodeLink(CCSprite* sprite, CCSpriteBatchNode* batch);
// A menu's items, refusing a nil item the same way.
void addChild(CCMenu* menu, CCMenuItem* item, int zOrder, int tag);
// A batch node's sprite operations, refusing a nil sprite the same way.
void insertChild(CCSpriteBatchNode* batch, CCSprite* sprite, unsigned int index);
void appendChild(CCSpriteBatchNode* batch, CCSprite* sprite);
void removeSpriteFromAtlas(CCSpriteBatchNode* batch, CCSprite* sprite);
unsigned int highestAtlasIndexInChild(CCSpriteBatchNode* batch, CCSprite* sprite);
unsigned int lowestAtlasIndexInChild(CCSpriteBatchNode* batch, CCSprite* sprite);
unsigned int atlasIndexForChild(CCSpriteBatchNode* batch, CCSprite* sprite, int z);
// The node's description text ("<CCNode | Tag = 7>"), valid until the frame's pool drains.
const char* description(CCNode* node);
// The atlas owns its quad storage, so a script's record is copied into slot 0 instead of
// being adopted; nil, or an atlas without room, is refused with a log line.
void setQuads(CCTextureAtlas* atlas, ccV3F_C4B_T2F_Quad* quad);
// A copy of the atlas's first quad (all zero when it has none).
ccV3F_C4B_T2F_Quad getQuads(CCTextureAtlas* atlas);
// The texture's filters and wrap modes from a script's record; nil is refused with a log line.
void setTexParameters(CCTexture2D* texture, ccTexParams* params);
// Only data the texture gave out may be freed, and scripts are given none: refused with a
// log line (freeing a script's userdata freed whatever it pointed to).
void releaseData(CCTexture2D* texture, void* data);
// Textures keep their data, so there is nothing to reload.
void reloadAllTextures();

}  // namespace luabind
}  // namespace engine

// The node's grid, typed CCGridBase, as a view that is cleared with the node.
#define TOLUA_DISABLE_tolua_Engine_CCNode_getGrid00
int tolua_Engine_CCNode_getGrid00(lua_State* L);

// The colour-protocol side of a node or layer, as a view that is cleared with its object.
#define TOLUA_DISABLE_tolua_get_CCNodeRGBA___CCRGBAProtocol__
int tolua_get_CCNodeRGBA___CCRGBAProtocol__(lua_State* L);
#define TOLUA_DISABLE_tolua_get_CCLayerRGBA___CCRGBAProtocol__
int tolua_get_CCLayerRGBA___CCRGBAProtocol__(lua_State* L);
