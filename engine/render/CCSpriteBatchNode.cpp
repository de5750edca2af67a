// CCSpriteBatchNode: keeping the descendants and their quads in draw order, and drawing them
// all with one call.
#include "engine/render/CCSpriteBatchNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <utility>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCGrid.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "host/MatrixKit.h"

namespace engine {
namespace {

// Reads the array's slot directly, so callers must keep index below the array's count; the static
// cast relies on the batch's arrays holding only sprites.
CCSprite* spriteAt(CCArray* array, unsigned int index)
{
    return static_cast<CCSprite*>(array->data->slots[index]);
}

// The sprite's children in their current order (null-safe).
template <typename Fn> void forEachSpriteChild(CCNode* node, Fn fn)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(node->getChildren(), object)
    {
        // The cast is static, so this relies on the batch's tree holding only sprites, which
        // addChild checks through isSpriteTree.
        fn(static_cast<CCSprite*>(object));
    }
}

// The next capacity, kept within what 16-bit indices address so that the last step still
// succeeds instead of asking for more than an atlas can hold.
unsigned int grownCapacity(unsigned int capacity)
{
    // The +1 lets small capacities grow: capacity 1 gives 2*4/3 = 2 and capacity 29 gives 30*4/3 =
    // 40, where plain *4/3 would leave 1 stuck at 1. Once kMaxCapacity is reached, the same value
    // comes back.
    return std::min((capacity + 1) * 4 / 3, CCTextureAtlas::kMaxCapacity);
}

// Quads a sprite takes with all the sprites below it.
unsigned int quadsOfTree(CCNode* node)
{
    // The node itself counts as one quad, so a sprite with two childless children takes 3.
    unsigned int quads = 1;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(node->getChildren(), object)
    {
        quads += quadsOfTree(static_cast<CCNode*>(object));
    }
    return quads;
}

// Returns true, after logging, when the node or any node below it is not a sprite.
bool refusedAsNotSprites(CCNode* node)
{
    if (CCSpriteBatchNode::isSpriteTree(node))
        return false;
    CCLogError("SpriteBatchNode: children must be sprites");
    return true;
}

} // namespace

CCSpriteBatchNode::~CCSpriteBatchNode()
{
    // Sprites kept alive elsewhere must not point at this batch or its atlas any more.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pobDescendants, object)
    {
        // Sprites go first, while the atlas still exists, because a sprite reaches its atlas only
        // through its batch.
        static_cast<CCSprite*>(object)->setBatchNode(nullptr);
    }
    if (m_pobTextureAtlas)
        m_pobTextureAtlas->release();
    if (m_pobDescendants)
        m_pobDescendants->release();
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    auto* batch = new CCSpriteBatchNode();
    // On failure the new batch is deleted rather than autoreleased, and null is returned.
    if (!batch->initWithTextureCapacity(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* imageFile, unsigned int capacity)
{
    auto* batch = new CCSpriteBatchNode();
    if (!batch->initWithFileCapacity(imageFile, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool CCSpriteBatchNode::init()
{
    // An empty texture with capacity 0, which becomes kDefaultSpriteBatchCapacity below.
    auto* texture = new CCTexture2D();
    texture->autorelease();
    return initWithTextureCapacity(texture, 0);
}

bool CCSpriteBatchNode::initWithFileCapacity(const char* imageFile, unsigned int capacity)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(imageFile);
    if (!texture) {
        CCLogError("SpriteBatchNode: cannot load image '%s'", imageFile ? imageFile : "");
        return false;
    }
    return initWithTextureCapacity(texture, capacity);
}

bool CCSpriteBatchNode::initWithTextureCapacity(CCTexture2D* texture, unsigned int capacity)
{
    if (!CCNodeRGBA::init())
        return false;
    // Starts with premultiplied-alpha blending; updateBlendFromTexture switches to straight alpha
    // when the texture lacks premultiplied alpha.
    m_blendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    if (capacity == 0)
        capacity = kDefaultSpriteBatchCapacity;
    auto* atlas = new CCTextureAtlas();
    if (!atlas->initWithTextureAndCapacity(texture, capacity)) {
        atlas->release();
        return false;
    }
    // setTextureAtlas retains the atlas, and the release below drops the creation reference, so
    // the batch holds the only one.
    setTextureAtlas(atlas);
    atlas->release();
    updateBlendFromTexture();

    // The arrays are created only when missing, so calling init again keeps the existing children
    // and descendants; their reserved size matches the atlas capacity.
    if (!m_pChildren) {
        m_pChildren = new CCArray();
        m_pChildren->initWithReservedCapacity(capacity);
    }
    if (!m_pobDescendants) {
        m_pobDescendants = new CCArray();
        m_pobDescendants->initWithReservedCapacity(capacity);
    }
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

// ---- texture and blending ----

CCTexture2D* CCSpriteBatchNode::getTexture()
{
    // The batch keeps no texture field of its own: the texture lives in the atlas.
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture)
{
    // Without an atlas the texture is dropped silently.
    if (!m_pobTextureAtlas)
        return;
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFromTexture();
}

void CCSpriteBatchNode::updateBlendFromTexture()
{
    CCTexture2D* texture = getTexture();
    // This only ever sets straight-alpha blending; a premultiplied texture leaves whatever blend
    // is current.
    if (!texture || !texture->hasPremultipliedAlpha())
        m_blendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* atlas)
{
    if (!atlas) {
        CCLogError("SpriteBatchNode: setTextureAtlas needs an atlas; the batch keeps its own");
        return;
    }
    // Returning early on the same atlas matters: otherwise it would be released while still in
    // use.
    if (atlas == m_pobTextureAtlas)
        return;
    if (atlas)
        atlas->retain();
    if (m_pobTextureAtlas)
        m_pobTextureAtlas->release();
    m_pobTextureAtlas = atlas;
}

// ---- children ----

void CCSpriteBatchNode::addChild(CCNode* child)
{
    // Uses the child's own z order and tag.
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void CCSpriteBatchNode::addChild(CCNode* child, int z)
{
    if (child)
        addChild(child, z, child->getTag());
}

bool CCSpriteBatchNode::isSpriteTree(CCNode* node)
{
    // A null node fails the cast and counts as not a sprite; every node below must also be a
    // sprite.
    if (!dynamic_cast<CCSprite*>(node))
        return false;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(node->getChildren(), object)
    {
        if (!isSpriteTree(static_cast<CCNode*>(object)))
            return false;
    }
    return true;
}

void CCSpriteBatchNode::addChild(CCNode* child, int z, int tag)
{
    // All refusals happen before anything changes, so a refused child leaves the batch, its atlas
    // and the child untouched.
    if (!canAdoptChild(child) || refusedAsNotSprites(child) || !hasRoomForTree(child))
        return;
    // In the atlas before it enters: its enter handler may take it out again, or let go of this
    // batch.
    appendChild(static_cast<CCSprite*>(child));
    CCNodeRGBA::addChild(child, z, tag);
}

bool CCSpriteBatchNode::isInitialised() const
{
    // Both the atlas and the descendants list are needed; these exist only after
    // initWithTextureCapacity succeeds.
    if (m_pobTextureAtlas && m_pobDescendants)
        return true;
    CCLogError("SpriteBatchNode: the batch was never initialised (no atlas)");
    return false;
}

bool CCSpriteBatchNode::hasRoomForTree(CCNode* tree)
{
    if (!isInitialised())
        return false;
    // The whole subtree is counted: with 10 quads in the atlas, adding a sprite that has two
    // children needs 13 to fit within kMaxCapacity.
    if (m_pobTextureAtlas->getTotalQuads() + quadsOfTree(tree) <= CCTextureAtlas::kMaxCapacity)
        return true;
    CCLogError("SpriteBatchNode: a batch holds at most %u sprites", CCTextureAtlas::kMaxCapacity);
    return false;
}

bool CCSpriteBatchNode::ensureRoomForQuad()
{
    if (!isInitialised())
        return false;
    if (m_pobTextureAtlas->getTotalQuads() < m_pobTextureAtlas->getCapacity())
        return true;
    // Grows only once; at kMaxCapacity growth adds nothing, so the final check returns false.
    increaseAtlasCapacity();
    return m_pobTextureAtlas->getTotalQuads() < m_pobTextureAtlas->getCapacity();
}

void CCSpriteBatchNode::increaseAtlasCapacity()
{
    if (!isInitialised())
        return;
    const unsigned int capacity = grownCapacity(m_pobTextureAtlas->getCapacity());
    if (!m_pobTextureAtlas->resizeCapacity(capacity))
        CCLogError("SpriteBatchNode: cannot grow the atlas to %u quads", capacity);
}

void CCSpriteBatchNode::appendChild(CCSprite* sprite)
{
    if (refusedAsNotSprites(sprite))
        return;
    // Appending puts the parent before its children whatever their z, so the flag makes the next
    // sortAllChildren renumber them into draw order.
    m_bReorderChildDirty = true;
    // The batch is set before the room check and undone on failure, so a sprite that cannot get a
    // quad is left unbatched.
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    if (!ensureRoomForQuad()) {
        sprite->setBatchNode(nullptr);
        return;
    }
    m_pobDescendants->addObject(sprite);
    // Descendants and atlas grow together at the same end, so a sprite's list position and its
    // quad index stay equal.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    // Children follow their parent depth-first, each taking the next index.
    forEachSpriteChild(sprite, [this](CCSprite* child) { appendChild(child); });
}

void CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned int index)
{
    if (refusedAsNotSprites(sprite))
        return;
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);
    // An index past the end is refused, like a full atlas, after the atlas index has already been
    // set.
    if (!ensureRoomForQuad() || index > m_pobDescendants->count()) {
        sprite->setBatchNode(nullptr);
        return;
    }
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    m_pobDescendants->insertObject(sprite, index);
    // Everything after the insertion point moves up one: inserting at 2 among 5 descendants moves
    // the sprites at 2..4 to 3..5.
    for (unsigned int i = index + 1; i < m_pobDescendants->count(); ++i) {
        CCSprite* after = spriteAt(m_pobDescendants, i);
        after->setAtlasIndex(after->getAtlasIndex() + 1);
    }
    forEachSpriteChild(sprite,
                       [this](CCSprite* child) { insertChild(child, atlasIndexForChild(child, child->getZOrder())); });
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup)
{
    auto* sprite = dynamic_cast<CCSprite*>(child);
    // Sprites this batch does not hold are ignored.
    if (!sprite || !holdsChild(sprite))
        return;
    // The quads go first, while the sprite is still a child, so its parent links are intact during
    // removal.
    removeSpriteFromAtlas(sprite);
    CCNodeRGBA::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool cleanup)
{
    // An index out of range does nothing.
    if (m_pChildren && index < m_pChildren->count())
        removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), cleanup);
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pobDescendants, object)
    {
        // Every descendant is detached before the nodes leave, then both the list and the atlas
        // are emptied wholesale rather than quad by quad.
        static_cast<CCSprite*>(object)->setBatchNode(nullptr);
    }
    CCNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    if (m_pobDescendants)
        m_pobDescendants->removeAllObjects();
    if (m_pobTextureAtlas)
        m_pobTextureAtlas->removeAllQuads();
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite)
{
    if (!isInitialised())
        return;
    // The atlas shifts later quads down by one; the loop below shifts their sprites' indices to
    // match.
    m_pobTextureAtlas->removeQuadAtIndex(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);
    const unsigned int position = m_pobDescendants->indexOfObject(sprite);
    // The descendants list and later indices change only when the sprite is found in the list.
    if (position != static_cast<unsigned int>(-1)) {
        m_pobDescendants->removeObjectAtIndex(position);
        for (unsigned int i = position; i < m_pobDescendants->count(); ++i) {
            CCSprite* after = spriteAt(m_pobDescendants, i);
            after->setAtlasIndex(after->getAtlasIndex() - 1);
        }
    }
    // Children are removed after the shift, so their indices already point at their quads' new
    // slots.
    forEachSpriteChild(sprite, [this](CCSprite* child) { removeSpriteFromAtlas(child); });
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int z)
{
    // A null child or an unchanged z does nothing.
    if (!child || z == child->getZOrder())
        return;
    CCNodeRGBA::reorderChild(child, z);
}

// ---- atlas indices ----

bool CCSpriteBatchNode::isInTree(CCNode* node)
{
    // Starts from the parent, so the batch itself is not in its own tree; null gives false.
    for (CCNode* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent()) {
        if (parent == this)
            return true;
    }
    return false;
}

namespace {
bool refusedAsForeign(bool inTree, const char* helper)
{
    // Returns true, after logging, when the sprite lies outside this batch.
    if (!inTree)
        CCLogError("SpriteBatchNode: %s takes a sprite of this batch", helper);
    return !inTree;
}

// The sprite's first or last child, when that is a sprite (a batch's tree holds only sprites).
CCSprite* endChild(CCSprite* sprite, bool last)
{
    CCArray* children = sprite->getChildren();
    if (!children || children->count() == 0)
        return nullptr;
    // Null when there are no children or the end child is not a sprite.
    return dynamic_cast<CCSprite*>(last ? children->lastObject() : children->objectAtIndex(0));
}
} // namespace

// Assigns indices in draw order: children with negative z, then the sprite, then children with
// non-negative z. A null sprite starts at the batch, which takes no index. Returns the next free
// index. Example from 0: A with B (z -1) and C (z 1) gives B 0, A 1, C 2, and returns 3.
unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCSprite* sprite, unsigned int index)
{
    if (sprite && refusedAsForeign(isInTree(sprite), "rebuildIndexInOrder"))
        return index;
    CCNode* node = sprite ? static_cast<CCNode*>(sprite) : this;
    forEachSpriteChild(node, [&](CCSprite* child) {
        if (child->getZOrder() < 0)
            index = rebuildIndexInOrder(child, index);
    });
    if (sprite) {
        sprite->setAtlasIndex(index);
        ++index;
    }
    forEachSpriteChild(node, [&](CCSprite* child) {
        if (child->getZOrder() >= 0)
            index = rebuildIndexInOrder(child, index);
    });
    return index;
}

unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite)
{
    if (refusedAsForeign(isInTree(sprite), "highestAtlasIndexInChild"))
        return 0;
    // Follows the last child down to a leaf and returns that leaf's index.
    while (CCSprite* last = endChild(sprite, true))
        sprite = last;
    return sprite->getAtlasIndex();
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite)
{
    if (refusedAsForeign(isInTree(sprite), "lowestAtlasIndexInChild"))
        return 0;
    // Follows the first child down to a leaf and returns that leaf's index.
    while (CCSprite* first = endChild(sprite, false))
        sprite = first;
    return sprite->getAtlasIndex();
}

unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int z)
{
    // Picks an insertion index from the previous sibling. With the parent sprite at 4 and no
    // previous sibling, z -1 gives 4 (before the parent) and z 0 gives 5. A previous sibling on
    // the other side of zero also gives 5. Otherwise the index comes right after the previous
    // sibling's highest index.
    if (refusedAsForeign(isInTree(sprite), "atlasIndexForChild"))
        return 0;
    CCNode* parent = sprite->getParent();
    // The parent exists, because isInTree found this batch above the sprite.
    CCArray* siblings = parent->getChildren();
    const unsigned int i = siblings->indexOfObject(sprite);
    CCSprite* previous = nullptr;
    // indexOfObject yields -1 as unsigned when the sprite is missing, so the sprite is treated as
    // first.
    if (i >= 1 && i != static_cast<unsigned int>(-1))
        previous = dynamic_cast<CCSprite*>(siblings->objectAtIndex(i - 1));

    if (parent == this)
        return previous ? highestAtlasIndexInChild(previous) + 1 : 0;

    auto* parentSprite = static_cast<CCSprite*>(parent);
    if (!previous)
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    if ((previous->getZOrder() < 0) != (z < 0))
        return parentSprite->getAtlasIndex() + 1;
    return highestAtlasIndexInChild(previous) + 1;
}

// ---- sorting ----

void CCSpriteBatchNode::sortAllChildren()
{
    // Runs only after something marked the order dirty.
    if (!m_bReorderChildDirty)
        return;
    CCNodeRGBA::sortAllChildren();
    if (m_pChildren && m_pChildren->count() > 0) {
        // Each child's own children are sorted before indices are handed out, because renumbering
        // follows their order.
        forEachSpriteChild(this, [](CCSprite* child) { child->sortAllChildren(); });
        unsigned int index = 0;
        forEachSpriteChild(this, [&](CCSprite* child) { renumberAtlasIndices(child, index); });
    }
    m_bReorderChildDirty = false;
}

void CCSpriteBatchNode::assignAtlasIndex(CCSprite* sprite, unsigned int& index)
{
    const unsigned int old = sprite->getAtlasIndex();
    sprite->setAtlasIndex(index);
    // The order of arrival is reset to 0 as each sprite is renumbered.
    sprite->setOrderOfArrival(0);
    // When the sprite moves from old 5 to index 2, the sprite at 2 goes to 5 and quads 2 and 5
    // swap, so list and atlas stay in step. The displaced sprite is read before the exchange;
    // out-of-range indices only set the number.
    if (old != index && old < m_pobDescendants->count() && index < m_pobDescendants->count()) {
        CCSprite* displaced = spriteAt(m_pobDescendants, index);
        m_pobDescendants->exchangeObjectAtIndex(old, index);
        ccV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();
        std::swap(quads[old], quads[index]);
        displaced->setAtlasIndex(old);
    }
    ++index;
}

void CCSpriteBatchNode::renumberAtlasIndices(CCSprite* sprite, unsigned int& index)
{
    CCArray* children = sprite->getChildren();
    if (!children || children->count() == 0) {
        assignAtlasIndex(sprite, index);
        return;
    }
    bool assigned = false;
    // The parent comes before its first non-negative child. For A with B (z -1), C (0) and D (2),
    // the order is B's subtree, A, C, D. If every child is negative, A goes last.
    if (spriteAt(children, 0)->getZOrder() >= 0) {
        assignAtlasIndex(sprite, index);
        assigned = true;
    }
    forEachSpriteChild(sprite, [&](CCSprite* child) {
        if (!assigned && child->getZOrder() >= 0) {
            assignAtlasIndex(sprite, index);
            assigned = true;
        }
        renumberAtlasIndices(child, index);
    });
    if (!assigned)
        assignAtlasIndex(sprite, index);
}

// ---- tile-map support ----

void CCSpriteBatchNode::placeSpriteQuad(CCSprite* sprite, unsigned int index)
{
    if (!isInitialised())
        return;
    // Grows until the index fits and a free slot exists; gives up, leaving the sprite unbatched,
    // once growth no longer raises capacity.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        const unsigned int before = m_pobTextureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (m_pobTextureAtlas->getCapacity() <= before)
            return;
    }
    // Only the quad is placed: the sprite joins neither the descendants list nor the children.
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    m_pobTextureAtlas->insertQuad(&sprite->getQuad(), index);
    sprite->setDirty(true);
    // Dirty plus updateTransform writes the sprite's real quad over the one just inserted.
    sprite->updateTransform();
}

CCSpriteBatchNode* CCSpriteBatchNode::registerSpriteNoQuad(CCSprite* sprite, int z, int tag)
{
    sprite->setBatchNode(this);
    // The z value becomes the atlas index, and no quad is inserted.
    sprite->setAtlasIndex(static_cast<unsigned int>(z));
    // Kept in atlas-index order: after every descendant with a lower index.
    unsigned int position = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pobDescendants, object)
    {
        if (static_cast<CCSprite*>(object)->getAtlasIndex() < sprite->getAtlasIndex())
            ++position;
    }
    m_pobDescendants->insertObject(sprite, position);
    CCNodeRGBA::addChild(sprite, z, tag);
    // Clearing the flag stops sortAllChildren from renumbering the indices just taken from z.
    m_bReorderChildDirty = false;
    return this;
}

// ---- drawing ----

void CCSpriteBatchNode::visit()
{
    // An invisible batch skips its whole subtree.
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    CCGridBase* grid = getGrid() && getGrid()->isActive() ? getGrid() : nullptr;
    if (grid)
        grid->startCapture();
    // Children are never visited one by one: sorting fixes their atlas order, and draw sends every
    // quad at once.
    sortAllChildren();
    transform();
    draw();
    if (grid)
        grid->finishCapture(this);
    kmGLPopMatrix();
    // The order of arrival is reset to 0 after each visit.
    setOrderOfArrival(0);
}

void CCSpriteBatchNode::draw()
{
    // An empty atlas or a missing shader draws nothing.
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0)
        return;
    CCGLProgram* program = getShaderProgram();
    if (!program)
        return;
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    // Each direct child refreshes its quad in the atlas before the single draw call.
    forEachSpriteChild(this, [](CCSprite* child) { child->updateTransform(); });
    ccCachedBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

} // namespace engine
