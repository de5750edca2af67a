// Arrays an engine object keeps of one kind -- a node's children, an animation's frames, a
// toggle's items, a map's records -- are read by the engine as that kind without a check.
// Scripts therefore get copies of them, and arrays scripts hand in are checked to hold only
// that kind and are kept as copies, so no script can put another object into them later.
#pragma once

namespace engine {

class CCAnimation;
class CCArray;
class CCDictionary;
class CCMenuItemToggle;
class CCNode;
class CCSpriteBatchNode;
class CCTMXMapInfo;
class CCTMXObjectGroup;
class CCTMXTiledMap;

namespace luabind {

// The copy of a kept array or dictionary a script is given (nil for none); other layers'
// owners use it too.
CCArray* copyOfKept(CCArray* kept);
CCDictionary* copyOfKept(CCDictionary* kept);

CCArray* getChildren(CCNode* node);
CCArray* getDescendants(CCSpriteBatchNode* batch);
CCArray* getFrames(CCAnimation* animation);
void setFrames(CCAnimation* animation, CCArray* frames);
CCArray* getSubItems(CCMenuItemToggle* toggle);
void setSubItems(CCMenuItemToggle* toggle, CCArray* items);
CCArray* getObjects(CCTMXObjectGroup* group);
void setObjects(CCTMXObjectGroup* group, CCArray* objects);
CCArray* getObjectGroups(CCTMXTiledMap* map);
void setObjectGroups(CCTMXTiledMap* map, CCArray* groups);
CCArray* getLayers(CCTMXMapInfo* info);
void setLayers(CCTMXMapInfo* info, CCArray* layers);
CCArray* getTilesets(CCTMXMapInfo* info);
void setTilesets(CCTMXMapInfo* info, CCArray* tilesets);
CCArray* getObjectGroups(CCTMXMapInfo* info);
void setObjectGroups(CCTMXMapInfo* info, CCArray* groups);

}  // namespace luabind
}  // namespace engine
