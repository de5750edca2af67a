/*
 * Gives scripts copies of the arrays that engine objects keep of one kind, and hands engine
 * objects checked copies of arrays that scripts pass in. Each getter copies the kept array through
 * copyOfKept. Each setter runs checkedCopy with the element type the owner reads, then stores the
 * copy it returns. Because the stored array is a fresh copy, later changes to the array a script
 * passed never reach the owner. A null array stays null both ways.
 */
#include "scripting/lua/LuaKeptArrays.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCMenuItem.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/render/CCTMXXMLParser.h"
#include "engine/runtime/CCNode.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace luabind {
namespace {

// The copy to keep of a script's array, after checking every object is a `Kind`.
template <class Kind>
CCArray* checkedCopy(CCArray* given, const char* function, const char* kind) {
    // A null array stays null, so a setter given nil hands its owner null instead of raising.
    if (!given) return nullptr;
    CCObject* object = nullptr;
    // Every element is checked before the copy is made. One object that fails the dynamic_cast,
    // such as a CCSprite passed to setFrames, makes raiseText report the function and the expected
    // kind.
    CCARRAY_FOREACH(given, object) {
        if (!dynamic_cast<Kind*>(object))
            script::raiseText("%s: the array holds an object that is not a %s", function, kind);
    }
    return CCArray::createWithArray(given);
}

}  // namespace

CCArray* copyOfKept(CCArray* kept) { return kept ? CCArray::createWithArray(kept) : nullptr; }

CCDictionary* copyOfKept(CCDictionary* kept) { return kept ? CCDictionary::createWithDictionary(kept) : nullptr; }

CCArray* getChildren(CCNode* node) { return copyOfKept(node->getChildren()); }

CCArray* getDescendants(CCSpriteBatchNode* batch) { return copyOfKept(batch->getDescendants()); }

CCArray* getFrames(CCAnimation* animation) { return copyOfKept(animation->getFrames()); }

void setFrames(CCAnimation* animation, CCArray* frames) {
    animation->setFrames(checkedCopy<CCAnimationFrame>(frames, "setFrames", "CCAnimationFrame"));
}

CCArray* getSubItems(CCMenuItemToggle* toggle) { return copyOfKept(toggle->getSubItems()); }

void setSubItems(CCMenuItemToggle* toggle, CCArray* items) {
    toggle->setSubItems(checkedCopy<CCMenuItem>(items, "setSubItems", "CCMenuItem"));
}

CCArray* getObjects(CCTMXObjectGroup* group) { return copyOfKept(group->getObjects()); }

void setObjects(CCTMXObjectGroup* group, CCArray* objects) {
    group->setObjects(checkedCopy<CCDictionary>(objects, "setObjects", "CCDictionary"));
}

CCArray* getObjectGroups(CCTMXTiledMap* map) { return copyOfKept(map->getObjectGroups()); }

void setObjectGroups(CCTMXTiledMap* map, CCArray* groups) {
    map->setObjectGroups(checkedCopy<CCTMXObjectGroup>(groups, "setObjectGroups", "CCTMXObjectGroup"));
}

CCArray* getLayers(CCTMXMapInfo* info) { return copyOfKept(info->getLayers()); }

void setLayers(CCTMXMapInfo* info, CCArray* layers) {
    info->setLayers(checkedCopy<CCTMXLayerInfo>(layers, "setLayers", "CCTMXLayerInfo"));
}

CCArray* getTilesets(CCTMXMapInfo* info) { return copyOfKept(info->getTilesets()); }

void setTilesets(CCTMXMapInfo* info, CCArray* tilesets) {
    info->setTilesets(checkedCopy<CCTMXTilesetInfo>(tilesets, "setTilesets", "CCTMXTilesetInfo"));
}

// Overloads getObjectGroups for the map info, next to the tiled map's version, with the same
// CCTMXObjectGroup check when set.
CCArray* getObjectGroups(CCTMXMapInfo* info) { return copyOfKept(info->getObjectGroups()); }

void setObjectGroups(CCTMXMapInfo* info, CCArray* groups) {
    info->setObjectGroups(checkedCopy<CCTMXObjectGroup>(groups, "setObjectGroups", "CCTMXObjectGroup"));
}

}  // namespace luabind
}  // namespace engine
