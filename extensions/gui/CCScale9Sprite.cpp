/*
 * Builds a nine-slice sprite. A texture rect is cut by cap insets into nine sprites held in one
 * batch-node child; the corners keep their size while the edges and centre stretch to the content
 * size. Every initialiser or setter that changes the image or the insets ends in placePieces,
 * which replaces the pieces and the batch. setContentSize only marks the layout dirty, and visit
 * lays the pieces out through arrangeSlices before drawing. Rebuilds take a snapshot of the
 * current children first and remove them only after the new batch is added. Colour, opacity and
 * opacity-modify settings are pushed to every piece in the batch.
 */
#include "extensions/gui/CCScale9Sprite.h"

#include <cfloat>
#include <cmath>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/ccChildrenNow.h"

namespace engine {
namespace extension {

namespace {

// Values within FLT_EPSILON of zero count as zero. A zero rect means the whole texture, and zero
// cap insets mean the default thirds.
bool isZeroRect(const CCRect& r)
{
    return std::fabs(r.origin.x) < FLT_EPSILON && std::fabs(r.origin.y) < FLT_EPSILON &&
           std::fabs(r.size.width) < FLT_EPSILON && std::fabs(r.size.height) < FLT_EPSILON;
}

// Every create function goes through this helper: on failure the new sprite is deleted and null is
// returned; on success it is autoreleased.
template <class Init> CCScale9Sprite* made(Init init)
{
    auto* sprite = new CCScale9Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// z order and tag of each piece in the batch node.
struct PieceSlot
{
    int z, tag;
};
constexpr PieceSlot kSlots[CCScale9Sprite::kPieceCount] = {
    {2, 6}, {1, 1}, {2, 5}, // top-left, top, top-right
    {1, 2}, {0, 0}, {1, 3}, // left, centre, right
    {2, 8}, {1, 4}, {2, 7}, // bottom-left, bottom, bottom-right
};
// Creation order: centre, top, bottom, left, right, top-left, top-right, bottom-left, bottom-right.
constexpr CCScale9Sprite::Piece kCreationOrder[CCScale9Sprite::kPieceCount] = {
    CCScale9Sprite::kCentre,   CCScale9Sprite::kTop,        CCScale9Sprite::kBottom,
    CCScale9Sprite::kLeft,     CCScale9Sprite::kRight,      CCScale9Sprite::kTopLeft,
    CCScale9Sprite::kTopRight, CCScale9Sprite::kBottomLeft, CCScale9Sprite::kBottomRight};

// The batch the pieces go into: `batch` itself, unless it is in use (the sprite's `current`
// one, one lent by another sprite, one with sprites of its own), which keeps what it has; then
// a new one on its texture. Null for none.
CCSpriteBatchNode* batchForPieces(CCSpriteBatchNode* batch, CCSpriteBatchNode* current)
{
    // Example: setCapInsets passes the sprite's own batch as both arguments, so it always gets a
    // fresh batch on the same texture, and the old pieces stay drawn until removeShown.
    if (batch && (batch == current || batch->getParent() || batch->getChildrenCount() > 0))
        return CCSpriteBatchNode::createWithTexture(batch->getTexture(), 9);
    return batch;
}

} // namespace

CCScale9Sprite::~CCScale9Sprite()
{
    releasePieces();
    if (m_batch)
        m_batch->release();
}

void CCScale9Sprite::releasePieces()
{
    // Each non-null piece is released once and its slot is cleared, so a later call from the
    // destructor does nothing to pieces already released.
    for (CCSprite*& piece : m_pieces) {
        if (piece)
            piece->release();
        piece = nullptr;
    }
}

CCScale9Sprite* CCScale9Sprite::create()
{
    return made([](CCScale9Sprite* s) { return s->init(); });
}
CCScale9Sprite* CCScale9Sprite::create(const char* file, const CCRect& rect, const CCRect& capInsets)
{
    return made([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}
CCScale9Sprite* CCScale9Sprite::create(const char* file, const CCRect& rect)
{
    return made([&](CCScale9Sprite* s) { return s->initWithFile(file, rect); });
}
CCScale9Sprite* CCScale9Sprite::create(const CCRect& capInsets, const char* file)
{
    return made([&](CCScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}
CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    return made([&](CCScale9Sprite* s) { return s->initWithFile(file); });
}
CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets)
{
    return made([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}
CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame)
{
    return made([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}
CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name, const CCRect& capInsets)
{
    return made([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}
CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name)
{
    // Only this overload logs a failure.
    CCScale9Sprite* sprite = made([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name); });
    if (!sprite)
        CCLogError("Could not allocate CCScale9Sprite()");
    return sprite;
}

bool CCScale9Sprite::init()
{
    // With no batch, init succeeds with no pieces, and arrangeSlices returns early until an image
    // is set.
    return initWithBatchNode(nullptr, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                       const CCRect& capInsets)
{
    if (batch) {
        updateWithBatchNode(batch, rect, rotated, capInsets);
        // The centre anchor is applied only when a batch was given.
        setAnchorPoint(CCPoint(0.5f, 0.5f));
    }
    m_positionsDirty = true;
    return true;
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, const CCRect& capInsets)
{
    return initWithBatchNode(batch, rect, false, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, const CCRect& rect, const CCRect& capInsets)
{
    // A null or empty path fails before anything is loaded.
    if (!file || !*file)
        return false;
    // The capacity is 9, one per piece.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::create(file, 9);
    if (!batch || !batch->getTexture())
        return false;
    return initWithBatchNode(batch, rect, capInsets);
}
bool CCScale9Sprite::initWithFile(const char* file, const CCRect& rect)
{
    return initWithFile(file, rect, CCRectZero);
}
bool CCScale9Sprite::initWithFile(const CCRect& capInsets, const char* file)
{
    return initWithFile(file, CCRectZero, capInsets);
}
bool CCScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets)
{
    if (!frame || !frame->getTexture())
        return false;
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(frame->getTexture(), 9);
    // The frame's rect and rotation are passed on, so the pieces are cut from the frame's region
    // of its texture.
    return initWithBatchNode(batch, frame->getRect(), frame->isRotated(), capInsets);
}
bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame)
{
    return initWithSpriteFrame(frame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name, const CCRect& capInsets)
{
    if (!name)
        return false;
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    // An unknown frame name fails without calling initWithSpriteFrame.
    return frame && initWithSpriteFrame(frame, capInsets);
}
bool CCScale9Sprite::initWithSpriteFrameName(const char* name)
{
    return initWithSpriteFrameName(name, CCRectZero);
}

bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                         const CCRect& capInsets)
{
    batch = batchForPieces(batch, m_batch);
    if (!batch)
        return false;
    // The snapshot is taken before placePieces adds the new batch, so it holds only the children
    // that were there before this rebuild.
    const std::vector<RetainedRef<CCNode>> shown = ccChildrenNow(this);
    placePieces(batch, rect, rotated, capInsets);
    removeShown(shown);
    return true;
}

void CCScale9Sprite::removeShown(const std::vector<RetainedRef<CCNode>>& shown)
{
    // Last, as their handlers may update this sprite again: the update made last stays.
    for (CCNode* child : shown)
        removeChild(child, true);
}

void CCScale9Sprite::placePieces(CCSpriteBatchNode* batch, const CCRect& givenRect, bool rotated,
                                 const CCRect& capInsets)
{
    // Opacity and colour are read before the old pieces go, so they can be reapplied to the new
    // ones.
    m_rotated = rotated;
    const unsigned char opacity = getOpacity();
    const ccColor3B color = getColor();

    releasePieces();
    // The new batch is retained before the old one is released.
    batch->retain();
    if (m_batch)
        m_batch->release();
    m_batch = batch;
    m_capInsets = capInsets;

    CCTexture2D* texture = m_batch->getTexture();
    CCRect rect = givenRect;
    // A zero rect is widened to the texture's full size.
    if (isZeroRect(rect) && texture) {
        const CCSize t = texture->getContentSize();
        rect = CCRect(0, 0, t.width, t.height);
    }
    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;

    const float w = rect.size.width, h = rect.size.height;
    // Zero insets default to thirds. Example: a 90x60 rect gives (30, 20, 30, 20), so the
    // remainders R and B are each 30 and 20.
    m_effectiveInsets = isZeroRect(capInsets) ? CCRect(w / 3, h / 3, w / 3, h / 3) : capInsets;
    const float L = m_effectiveInsets.origin.x, T = m_effectiveInsets.origin.y;
    const float C = m_effectiveInsets.size.width, M = m_effectiveInsets.size.height;
    const float R = w - (L + C), B = h - (T + M);
    // Regions are laid out row by row from the rect's top-left corner, in the same index order as
    // kSlots and m_pieces.
    const CCRect regions[kPieceCount] = {
        CCRect(0, 0, L, T),     CCRect(L, 0, C, T),     CCRect(L + C, 0, R, T),
        CCRect(0, T, L, M),     CCRect(L, T, C, M),     CCRect(L + C, T, R, M),
        CCRect(0, T + M, L, B), CCRect(L, T + M, C, B), CCRect(L + C, T + M, R, B),
    };

    // The transform moves each region to the rect's origin in the texture. For a rotated frame it
    // also shifts x by the rect's height and applies the rotation.
    CCAffineTransform t = CCAffineTransformTranslate(CCAffineTransformMakeIdentity(),
                                                     rect.origin.x + (rotated ? rect.size.height : 0), rect.origin.y);
    if (rotated)
        t = CCAffineTransformRotate(t, 1.5707964f);
    for (Piece which : kCreationOrder) {
        const CCRect moved = CCRectApplyAffineTransform(regions[which], t);
        auto* piece = new CCSprite();
        // A rotated piece takes the moved origin but keeps the region's unrotated width and
        // height.
        if (rotated)
            piece->initFromTextureRectRotated(
                texture, CCRect(moved.origin.x, moved.origin.y, regions[which].size.width, regions[which].size.height),
                true);
        else
            piece->initFromTextureRect(texture, moved);
        m_batch->addChild(piece, kSlots[which].z, kSlots[which].tag);
        m_pieces[which] = piece;
    }

    // The content size is reset to the rect's size. setCapInsets restores its saved size after
    // this call.
    setContentSize(rect.size);
    addChild(m_batch);
    // The first build leaves the node's initial colour and opacity alone; later rebuilds copy the
    // saved values onto the new pieces.
    if (m_spritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
}

void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
        return;
    // The inset fields are zeroed, so later setInset calls start from zero, and the new frame is
    // cut into the default thirds.
    m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(frame->getTexture(), 9);
    updateWithBatchNode(batch, frame->getRect(), frame->isRotated(), CCRectZero);
}

// The batch already has this sprite as its parent, so batchForPieces gives the new sprite its own
// batch on the same texture.
CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(const CCRect& capInsets)
{
    CCSpriteBatchNode* batch = m_batch;
    const CCRect rect = m_spriteRect;
    return made([&](CCScale9Sprite* s) { return s->initWithBatchNode(batch, rect, capInsets); });
}

void CCScale9Sprite::setPreferredSize(const CCSize& size)
{
    setContentSize(size);
    m_preferredSize = size;
}

void CCScale9Sprite::setCapInsets(const CCRect& capInsets)
{
    // With no batch there is nothing to re-cut, and the insets are dropped.
    CCSpriteBatchNode* batch = batchForPieces(m_batch, m_batch);
    if (!batch)
        return;
    const std::vector<RetainedRef<CCNode>> shown = ccChildrenNow(this);
    // The size is saved because placePieces resets it to the rect's size.
    const CCSize size = getContentSize();
    placePieces(batch, m_spriteRect, m_rotated, capInsets);
    setContentSize(size);
    removeShown(shown);
}

void CCScale9Sprite::setInsetLeft(float value)
{
    m_insetLeft = value;
    applyInsetValues();
}
void CCScale9Sprite::setInsetTop(float value)
{
    m_insetTop = value;
    applyInsetValues();
}
void CCScale9Sprite::setInsetRight(float value)
{
    m_insetRight = value;
    applyInsetValues();
}
void CCScale9Sprite::setInsetBottom(float value)
{
    m_insetBottom = value;
    applyInsetValues();
}

void CCScale9Sprite::applyInsetValues()
{
    CCRect insets;
    const float w = m_spriteRect.size.width, h = m_spriteRect.size.height;
    // All-zero insets fall back to the default thirds. Example: a 90x60 rect with left 10, top 5,
    // right 20 and bottom 15 gives (10, 5, 60, 40); for a rotated frame, bottom and left become
    // the origin.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0)
        insets = CCRectZero;
    else if (!m_rotated)
        insets = CCRect(m_insetLeft, m_insetTop, w - m_insetLeft - m_insetRight, h - m_insetTop - m_insetBottom);
    else
        insets = CCRect(m_insetBottom, m_insetLeft, w - m_insetRight - m_insetLeft, h - m_insetTop - m_insetBottom);
    setCapInsets(insets);
}

void CCScale9Sprite::setContentSize(const CCSize& size)
{
    CCNode::setContentSize(size);
    // Layout is deferred to the next visit, so several size changes cost one arrangement.
    m_positionsDirty = true;
}

void CCScale9Sprite::visit()
{
    if (m_positionsDirty) {
        arrangeSlices();
        m_positionsDirty = false;
    }
    CCNode::visit();
}

void CCScale9Sprite::arrangeSlices()
{
    CCSprite* const* p = m_pieces;
    // The sprite has no pieces before its first build, for example after init().
    if (!p[kTopLeft] || !p[kTopRight] || !p[kBottomRight] || !p[kBottomLeft] || !p[kCentre])
        return;
    const CCSize size = getContentSize();
    const CCSize centre = p[kCentre]->getContentSize();
    // Example: a 200x100 content size with 30x20 corners and a 30x20 centre gives a sizable area
    // of 140x60, so scaleX is about 4.67 and scaleY is 3.
    const float sizableWidth = size.width - p[kTopLeft]->getContentSize().width - p[kTopRight]->getContentSize().width;
    const float sizableHeight =
        size.height - p[kTopLeft]->getContentSize().height - p[kBottomRight]->getContentSize().height;
    // An empty centre row or column has nothing to stretch.
    const float scaleX = centre.width > 0 ? sizableWidth / centre.width : 1;
    const float scaleY = centre.height > 0 ? sizableHeight / centre.height : 1;
    p[kCentre]->setScaleX(scaleX);
    p[kCentre]->setScaleY(scaleY);
    const float rescaledWidth = centre.width * scaleX;
    const float rescaledHeight = centre.height * scaleY;
    const float leftWidth = p[kBottomLeft]->getContentSize().width;
    const float bottomHeight = p[kBottomLeft]->getContentSize().height;

    // Every piece is anchored at its bottom-left, so each position below is that piece's
    // lower-left corner.
    for (CCSprite* piece : m_pieces)
        piece->setAnchorPoint(CCPoint(0, 0));
    // Continuing the example, right = 30 + 140 = 170 and top = 20 + 60 = 80.
    const float right = leftWidth + rescaledWidth, top = bottomHeight + rescaledHeight;
    p[kBottomLeft]->setPosition(CCPoint(0, 0));
    p[kBottomRight]->setPosition(CCPoint(right, 0));
    p[kTopLeft]->setPosition(CCPoint(0, top));
    p[kTopRight]->setPosition(CCPoint(right, top));
    p[kLeft]->setPosition(CCPoint(0, bottomHeight));
    p[kLeft]->setScaleY(scaleY);
    p[kRight]->setPosition(CCPoint(right, bottomHeight));
    p[kRight]->setScaleY(scaleY);
    p[kBottom]->setPosition(CCPoint(leftWidth, 0));
    p[kBottom]->setScaleX(scaleX);
    p[kTop]->setPosition(CCPoint(leftWidth, top));
    p[kTop]->setScaleX(scaleX);
    p[kCentre]->setPosition(CCPoint(leftWidth, bottomHeight));
}

template <class Apply> void CCScale9Sprite::forEachRGBAPiece(Apply apply)
{
    // The pieces are reached through the batch's children; each caller returns early when m_batch
    // is null.
    CCArray* children = m_batch->getChildren();
    if (!children)
        return;
    // Children that do not take colour and opacity are skipped.
    for (unsigned i = 0; i < children->count(); ++i)
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i)))
            apply(rgba);
}

void CCScale9Sprite::setOpacity(unsigned char opacity)
{
    if (!m_batch)
        return;
    // The value is stored only when a batch exists, and it is what placePieces reapplies on the
    // next rebuild.
    m_opacity = opacity;
    forEachRGBAPiece([&](CCRGBAProtocol* piece) { piece->setOpacity(opacity); });
}

void CCScale9Sprite::setColor(const ccColor3B& color)
{
    if (!m_batch)
        return;
    m_color = color;
    forEachRGBAPiece([&](CCRGBAProtocol* piece) { piece->setColor(color); });
}

void CCScale9Sprite::setOpacityModifyRGB(bool modify)
{
    if (!m_batch)
        return;
    m_opacityModifyRGB = modify;
    forEachRGBAPiece([&](CCRGBAProtocol* piece) { piece->setOpacityModifyRGB(modify); });
}

void CCScale9Sprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    // The parent's displayed opacity becomes each piece's own opacity, and it replaces m_opacity.
    setOpacity(parentOpacity);
}

void CCScale9Sprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    // Likewise, the parent's displayed colour becomes each piece's own colour, and it replaces
    // m_color.
    setColor(parentColor);
}

} // namespace extension
} // namespace engine
