// CCSpriteBatchNode: draws every sprite below it (children and their sprite children) with
// one texture, one program and one draw call. It keeps one atlas quad per descendant and the
// descendants in atlas order, which is draw order: a depth-first walk where a sprite's
// children with negative z come before it and the others after it.
#pragma once

#include "engine/render/CCProtocols.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCArray;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

// Capacity used when 0 is asked for.
constexpr unsigned int kDefaultSpriteBatchCapacity = 29;

class CCSpriteBatchNode : public CCNodeRGBA, public CCTextureProtocol
{
  public:
    CCSpriteBatchNode() = default;
    ~CCSpriteBatchNode() override;

    static CCSpriteBatchNode* createWithTexture(CCTexture2D* texture,
                                                unsigned int capacity = kDefaultSpriteBatchCapacity);
    // Null when the image does not load.
    static CCSpriteBatchNode* create(const char* imageFile, unsigned int capacity = kDefaultSpriteBatchCapacity);

    bool init() override;
    bool initWithTextureCapacity(CCTexture2D* texture, unsigned int capacity);
    bool initWithFileCapacity(const char* imageFile, unsigned int capacity);

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* atlas);
    CCArray* getDescendants() { return m_pobDescendants; }

    // Children must be sprites using this batch's texture.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int z) override;
    void addChild(CCNode* child, int z, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int z) override;
    void sortAllChildren() override;

    // True when the node and everything below it are sprites, the only nodes a batch draws.
    static bool isSpriteTree(CCNode* node);
    // False, with a log line, for a batch made without an init (no atlas yet).
    bool isInitialised() const;
    // True when the node's parents lead up to this batch.
    bool isInTree(CCNode* node);
    // True when the atlas can still take the tree's sprites; logs the limit when it cannot.
    bool hasRoomForTree(CCNode* tree);
    // Adds the sprite (and its children) at the end of the atlas; the next visit sorts it in.
    void appendChild(CCSprite* sprite);
    // Inserts the sprite (and its children) at a computed atlas position.
    void insertChild(CCSprite* sprite, unsigned int index);
    void removeSpriteFromAtlas(CCSprite* sprite);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }
    void increaseAtlasCapacity();
    // The index helpers take a sprite of this batch's tree; any other sprite (unparented,
    // elsewhere) is refused with a log line: the index is given back unchanged, or 0.
    unsigned int rebuildIndexInOrder(CCSprite* sprite, unsigned int index);
    unsigned int highestAtlasIndexInChild(CCSprite* sprite);
    unsigned int lowestAtlasIndexInChild(CCSprite* sprite);
    unsigned int atlasIndexForChild(CCSprite* sprite, int z);

    // For tile-map layers: a quad at a fixed index without making the sprite a child.
    void placeSpriteQuad(CCSprite* sprite, unsigned int index);
    // For tile-map layers: a child whose quad the caller manages (its atlas index is z).
    CCSpriteBatchNode* registerSpriteNoQuad(CCSprite* sprite, int z, int tag);

    void visit() override;
    void draw() override;

  protected:
    void renumberAtlasIndices(CCSprite* sprite, unsigned int& index);
    void assignAtlasIndex(CCSprite* sprite, unsigned int& index);
    // Grows the atlas when it is full; false when it cannot grow.
    bool ensureRoomForQuad();
    void updateBlendFromTexture();

    CCTextureAtlas* m_pobTextureAtlas = nullptr;
    ccBlendFunc m_blendFunc{1, 0x0303};
    CCArray* m_pobDescendants = nullptr;
};

} // namespace engine
