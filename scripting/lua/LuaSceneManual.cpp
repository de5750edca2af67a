// Hand-written pieces of the scene bindings (see LuaSceneManual.h). Whole wrappers keep the
// generated shape: test the arguments, read them, check the receiver, call, push.
#include "scripting/lua/LuaSceneManual.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCLayer.h"
#include "engine/render/CCMenu.h"
#include "engine/render/CCMenuItem.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaParentLinks.h"

namespace engine {
namespace luabind {

namespace {
// Raises a script error naming the operation when a required object argument is nil.
void requireObject(const void* object, const char* operation, const char* what)
{
    // Only null is tested, and the message is built from the caller's two names, e.g. "addChild:
    // the child is nil".
    if (object == nullptr)
        script::raiseText("%s: the %s is nil", operation, what);
}
} // namespace

void addChild(CCNode* node, CCNode* child)
{
    // Each addChild overload checks the child first and then forwards its arguments unchanged to
    // the engine overload that takes the same arguments.
    requireObject(child, "addChild", "child");
    node->addChild(child);
}

void addChild(CCNode* node, CCNode* child, int zOrder)
{
    requireObject(child, "addChild", "child");
    node->addChild(child, zOrder);
}

void addChild(CCNode* node, CCNode* child, int zOrder, int tag)
{
    requireObject(child, "addChild", "child");
    node->addChild(child, zOrder, tag);
}

void setParentLink(CCNode* node, CCNode* parent)
{
    setParentLink<CCNode>(node, parent, "node");
}

void addChild(CCMenu* menu, CCMenuItem* item, int zOrder, int tag)
{
    requireObject(item, "addChild", "child");
    menu->addChild(item, zOrder, tag);
}

void insertChild(CCSpriteBatchNode* batch, CCSprite* sprite, unsigned int index)
{
    // This is the same guard as addChild; the index goes to the engine unchanged.
    requireObject(sprite, "insertChild", "sprite");
    batch->insertChild(sprite, index);
}

void appendChild(CCSpriteBatchNode* batch, CCSprite* sprite)
{
    requireObject(sprite, "appendChild", "sprite");
    batch->appendChild(sprite);
}

void setBatchNodeLink(CCSprite* sprite, CCSpriteBatchNode* batch)
{
    // getDescendants is asked for only when a batch is given; a null batch skips the membership
    // test below and simply clears the sprite's link.
    CCArray* members = batch ? batch->getDescendants() : nullptr;
    // The sprite must be among the batch's descendants, and a batch with no list is refused as
    // well. For example, a sprite that was added to a different batch raises this error instead of
    // being linked.
    if (batch && !(members && members->containsObject(sprite)))
        script::raiseText("setBatchNode: the sprite is not in that batch node; add it as a child");
    sprite->setBatchNode(batch);
}

void removeSpriteFromAtlas(CCSpriteBatchNode* batch, CCSprite* sprite)
{
    // The batch-node helpers below share this guard, each with its own operation name in the
    // message.
    requireObject(sprite, "removeSpriteFromAtlas", "sprite");
    batch->removeSpriteFromAtlas(sprite);
}

unsigned int highestAtlasIndexInChild(CCSpriteBatchNode* batch, CCSprite* sprite)
{
    requireObject(sprite, "highestAtlasIndexInChild", "sprite");
    return batch->highestAtlasIndexInChild(sprite);
}

unsigned int lowestAtlasIndexInChild(CCSpriteBatchNode* batch, CCSprite* sprite)
{
    requireObject(sprite, "lowestAtlasIndexInChild", "sprite");
    return batch->lowestAtlasIndexInChild(sprite);
}

unsigned int atlasIndexForChild(CCSpriteBatchNode* batch, CCSprite* sprite, int z)
{
    requireObject(sprite, "atlasIndexForChild", "sprite");
    return batch->atlasIndexForChild(sprite, z);
}

const char* description(CCNode* node)
{
    // The C string belongs to the description object, so the pointer is only valid as long as that
    // object lives.
    return node->description()->getCString();
}

void setQuads(CCTextureAtlas* atlas, ccV3F_C4B_T2F_Quad* quad)
{
    // Only slot 0 is written, so the atlas must have room for at least one quad; a script can set
    // at most one quad this way.
    if (quad == nullptr || atlas->getCapacity() == 0) {
        CCLogError("Lua: setQuads needs a quad and an atlas with room for one");
        return;
    }
    atlas->updateQuad(quad, 0);
}

ccV3F_C4B_T2F_Quad getQuads(CCTextureAtlas* atlas)
{
    // The quad is value-initialised, so an atlas with no capacity or no quad storage yields an
    // all-zero quad.
    ccV3F_C4B_T2F_Quad quad{};
    if (atlas->getCapacity() > 0 && atlas->getQuads())
        quad = atlas->getQuads()[0];
    return quad;
}

void setTexParameters(CCTexture2D* texture, ccTexParams* params)
{
    // A nil record is logged rather than raised, and the texture keeps its current parameters.
    if (params == nullptr) {
        CCLogError("Lua: setTexParameters needs a ccTexParams record");
        return;
    }
    // The texture is given the record's contents, not the script's pointer.
    texture->setTexParameters(*params);
}

void releaseData(CCTexture2D*, void*)
{
    // Both parameters go unused, so nothing is freed whatever the script passes.
    CCLogError("Lua: releaseData frees only data a texture gave out; a script's call is ignored");
}

void reloadAllTextures()
{
    CCTextureCache::sharedTextureCache()->reloadAllTextures();
}

} // namespace luabind
} // namespace engine

using engine::CCNode;
using engine::script::raiseError;

int tolua_Engine_CCNode_getGrid00(lua_State* L)
{
    tolua_Error err;
    // Exactly one argument, a CCNode userdata, is accepted; any extra argument fails the
    // tolua_isnoobj test at index 2.
    if (!tolua_isusertype(L, 1, "CCNode", 0, &err) || !tolua_isnoobj(L, 2, &err))
        raiseError(L, "#ferror in function 'getGrid'.", &err);
    // The pointer read from slot 1 goes through handed(), and a null result counts as an invalid
    // receiver.
    auto* self = engine::script::handed(static_cast<CCNode*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        raiseError(L, "invalid 'self' in function 'getGrid'", nullptr);
    engine::CCGridBase* grid = self->getGrid();
    // A node without a grid gives nil instead of a view of a null pointer.
    if (grid == nullptr) {
        lua_pushnil(L);
    } else {
        // The node is passed as the view's owner, which ties the view to the node's lifetime.
        engine::script::pushViewOfObject(L, grid, "CCGridBase", self);
    }
    return 1;
}

namespace {

// Getter of __CCRGBAProtocol__ on a class whose object is also a CCRGBAProtocol.
template <class Owner> int rgbaProtocolView(lua_State* L)
{
    // This is the same receiver check as getGrid, without argument tests, because it backs a
    // variable read.
    auto* self = engine::script::handed(static_cast<Owner*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        raiseError(L, "invalid 'self' in accessing variable '__CCRGBAProtocol__'", nullptr);
    // The static_cast adjusts the pointer to the CCRGBAProtocol base, which can sit at another
    // address than Owner under multiple inheritance. The view therefore holds the cast pointer,
    // while self stays the owner.
    engine::script::pushViewOfObject(L, static_cast<engine::CCRGBAProtocol*>(self), "CCRGBAProtocol", self);
    return 1;
}

} // namespace

int tolua_get_CCNodeRGBA___CCRGBAProtocol__(lua_State* L)
{
    // Each getter instantiates the template with its own class, so the base cast starts from the
    // right type.
    return rgbaProtocolView<engine::CCNodeRGBA>(L);
}

int tolua_get_CCLayerRGBA___CCRGBAProtocol__(lua_State* L)
{
    return rgbaProtocolView<engine::CCLayerRGBA>(L);
}
