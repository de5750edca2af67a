// CCSprite: initialisation, texture rects and coordinates, colour, the batched transform and
// the stand-alone draw.
#include "engine/render/CCSprite.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <typeinfo>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCSpriteRun.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// Assumes the director exists. It converts sizes in points to texture pixels.
float scaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// The shared 2 x 2 opaque white texture, made on first need.
CCTexture2D* whiteTexture()
{
    // Cached under a fixed key, so only the first call builds it.
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* texture = cache->textureForKey(kCCSpriteWhiteTextureKey))
        return texture;
    // 16 bytes make 2 x 2 pixels of 4 components at 8 bits each; filling them with 0xFF gives
    // opaque white.
    unsigned char pixels[16];
    std::memset(pixels, 0xFF, sizeof pixels);
    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    // If the image cannot be built, null is returned. setTexture then keeps whatever texture the
    // sprite already had.
    if (image->initWithImageData(pixels, sizeof pixels, CCImage::kFmtRawData, 2, 2, 8))
        texture = cache->addUIImage(image, kCCSpriteWhiteTextureKey);
    image->release();
    return texture;
}

// Common body of the factories: a successful init hands the sprite to the autorelease pool, and a
// failed one deletes it at once.
template <typename Init> CCSprite* made(Init init)
{
    CCSprite* sprite = new CCSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Axis-aligned quad: bl is (x1, y1), tr is (x2, y2), and all four corners share the depth z.
void setVertices(ccV3F_C4B_T2F_Quad& quad, float x1, float y1, float x2, float y2, float z)
{
    quad.bl.vertices = vertex3(x1, y1, z);
    quad.br.vertices = vertex3(x2, y1, z);
    quad.tl.vertices = vertex3(x1, y2, z);
    quad.tr.vertices = vertex3(x2, y2, z);
}

} // namespace

// Gives the shared quad buffer back its slot, if one was taken in draw, and drops the texture
// reference that setTexture took.
CCSprite::~CCSprite()
{
    releaseQuadSlot();
    if (m_pobTexture)
        m_pobTexture->release();
}

// ---- factories and initialisers ----

CCSprite* CCSprite::create()
{
    return made([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* file)
{
    return made([&](CCSprite* s) { return s->initFromFile(file); });
}

CCSprite* CCSprite::create(const char* file, const CCRect& rect)
{
    return made([&](CCSprite* s) { return s->initFromFileRect(file, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture)
{
    return made([&](CCSprite* s) { return s->initFromTexture(texture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    return made([&](CCSprite* s) { return s->initFromTextureRect(texture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame)
{
    // A null frame returns null before any sprite is allocated.
    if (!frame)
        return nullptr;
    return made([&](CCSprite* s) { return s->initFromSpriteFrame(frame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* frameName)
{
    // The cache logs a name it does not hold.
    return createWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
}

bool CCSprite::init()
{
    // No texture and an empty rect. setTexture substitutes the shared white texture.
    return initFromTextureRectRotated(nullptr, CCRect(), false);
}

bool CCSprite::initFromTexture(CCTexture2D* texture)
{
    if (!texture)
        return false;
    CCRect rect;
    // The rect covers the whole texture: origin zero, size the texture's content size in points.
    rect.size = texture->getContentSize();
    return initFromTextureRect(texture, rect);
}

bool CCSprite::initFromTextureRect(CCTexture2D* texture, const CCRect& rect)
{
    return initFromTextureRectRotated(texture, rect, false);
}

bool CCSprite::initFromTextureRectRotated(CCTexture2D* texture, const CCRect& rect, bool rotated)
{
    // Every field is reset here, so a sprite can be initialised again.
    if (!CCNodeRGBA::init())
        return false;
    // Must be cleared before setTexture, which returns early for a batched sprite.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    // Premultiplied default; setTexture replaces it through updateBlendFromTexture whenever the
    // texture changes.
    m_sBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPoint(0.f, 0.f);
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof m_sQuad);
    const ccColor4B white{255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    // The texture must be set before the rect, because setTextureCoordsFromRect divides by the
    // texture's pixel size. setBatchNode(nullptr) comes last to build the local vertices and mark
    // the sprite as outside any atlas.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initFromSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame)
        return false;
    // The plain rect init sets up texture and shader. setDisplayFrame then applies the frame's
    // offset, rotation and untrimmed size. Only the init result decides success.
    const bool ok = initFromTextureRect(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool CCSprite::initFromSpriteFrameName(const char* frameName)
{
    return initFromSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName));
}

bool CCSprite::initFromFile(const char* file)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture)
        return false;
    CCRect rect;
    rect.size = texture->getContentSize();
    return initFromTextureRect(texture, rect);
}

bool CCSprite::initFromFileRect(const char* file, const CCRect& rect)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture)
        return false;
    return initFromTextureRect(texture, rect);
}

// ---- texture and blending ----

void CCSprite::setTexture(CCTexture2D* texture)
{
    // A batched sprite draws with its atlas's texture, so a change here is ignored. A null texture
    // means the white one.
    if (m_pobBatchNode)
        return;
    if (!texture)
        texture = whiteTexture();
    if (texture == m_pobTexture)
        return;
    // The new texture is retained before the old one is released, and the equality check above
    // keeps a texture from being released while it is still the current one.
    if (texture)
        texture->retain();
    if (m_pobTexture)
        m_pobTexture->release();
    m_pobTexture = texture;
    updateBlendFromTexture();
}

CCTexture2D* CCSprite::getTexture()
{
    return m_pobTexture;
}

void CCSprite::updateBlendFromTexture()
{
    // Premultiplied texels need source factor ONE and opacity folded into RGB. Straight alpha uses
    // SRC_ALPHA and leaves RGB untouched.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

// ---- frames and rects ----

void CCSprite::setTextureRect(const CCRect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    // Content size is the untrimmed size; the vertex rect is the trimmed region actually drawn.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoordsFromRect(rect);

    CCPoint relative = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX)
        relative.x = -relative.x;
    if (m_bFlipY)
        relative.y = -relative.y;
    // The trimmed rect is centred in the content and then shifted by the frame offset. Example:
    // content 100 x 80, rect 60 x 40, offset (5, -3) gives (5 + 20, -3 + 20) = (25, 17); with
    // flipX set, x becomes -5 + 20 = 15.
    m_obOffsetPosition.x = relative.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relative.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // A batched sprite rebuilds its quad in updateTransform because of the dirty flag. A
    // stand-alone sprite writes local vertices at once.
    if (m_pobBatchNode)
        setDirty(true);
    else
        setQuadVerticesFromRect();
}

void CCSprite::setQuadVerticesFromRect()
{
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    // Local vertices at depth 0, with the origin at the sprite's lower-left content corner.
    setVertices(m_sQuad, x1, y1, x1 + m_obRect.size.width, y1 + m_obRect.size.height, 0.f);
}

void CCSprite::setTextureCoordsFromRect(const CCRect& pointRect)
{
    // The rect in points is turned into texture pixels. Example: factor 2 turns (10, 20, 30, 40)
    // into (20, 40, 60, 80); on a 256 x 128 texture left = 20 / 256 and right = 80 / 256.
    const float f = scaleFactor();
    const CCRect rect(pointRect.origin.x * f, pointRect.origin.y * f, pointRect.size.width * f,
                      pointRect.size.height * f);
    CCTexture2D* texture = m_pobBatchNode ? getTextureAtlas()->getTexture() : m_pobTexture;
    // With no texture or a zero dimension, the coordinates are left as they were, which also
    // avoids dividing by zero.
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0)
        return;
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());

    // The region is stored turned a quarter turn in the texture, so its horizontal span is its
    // height and its vertical span its width. For the same reason, flipX swaps top and bottom and
    // flipY swaps left and right.
    if (m_bRectRotated) {
        float left = rect.origin.x / w;
        float right = (rect.origin.x + rect.size.height) / w;
        float top = rect.origin.y / h;
        float bottom = (rect.origin.y + rect.size.width) / h;
        if (m_bFlipX)
            std::swap(top, bottom);
        if (m_bFlipY)
            std::swap(left, right);
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    } else {
        float left = rect.origin.x / w;
        float right = (rect.origin.x + rect.size.width) / w;
        float top = rect.origin.y / h;
        float bottom = (rect.origin.y + rect.size.height) / h;
        if (m_bFlipX)
            std::swap(left, right);
        if (m_bFlipY)
            std::swap(top, bottom);
        // v grows with the rect's y, so the rect's origin row maps onto the top corners of the
        // quad.
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame)
{
    if (!frame)
        return;
    // Stored before setTextureRect, which reads it to compute the offset position.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    CCTexture2D* texture = frame->getTexture();
    if (texture != m_pobTexture)
        setTexture(texture);
    m_bRectRotated = frame->isRotated();
    // The frame's rect is the trimmed region and its original size becomes the content size.
    setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame)
{
    if (!frame)
        return false;
    CCTexture2D* texture = frame->getTexture();
    // Textures are compared by GL name rather than by object, and rect and offset must match too.
    // Rotation and flips are not compared.
    return frame->getRect().equals(m_obRect) && texture && m_pobTexture &&
           texture->getName() == m_pobTexture->getName() &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame()
{
    // The rect, offset and size kept in points are multiplied by the content scale factor before a
    // new frame is built from them. The texture is the sprite's own, even when batched.
    const float f = scaleFactor();
    const CCRect rect(m_obRect.origin.x * f, m_obRect.origin.y * f, m_obRect.size.width * f, m_obRect.size.height * f);
    const CCPoint offset(m_obUnflippedOffsetPositionFromCenter.x * f, m_obUnflippedOffsetPositionFromCenter.y * f);
    const CCSize size(m_obContentSize.width * f, m_obContentSize.height * f);
    return CCSpriteFrame::createWithTexture(m_pobTexture, rect, m_bRectRotated, offset, size);
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    if (!animation) {
        CCLogError("Sprite: no animation named '%s'", animationName ? animationName : "");
        return;
    }
    CCArray* frames = animation->getFrames();
    // The negative check comes before the cast to unsigned, so -1 cannot wrap into a large
    // valid-looking index.
    if (frameIndex < 0 || !frames || static_cast<unsigned int>(frameIndex) >= frames->count()) {
        CCLogError("Sprite: animation '%s' has no frame %d", animationName, frameIndex);
        return;
    }
    auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(frameIndex)));
    if (!frame) {
        CCLogError("Sprite: frame %d of animation '%s' is not an animation frame", frameIndex, animationName);
        return;
    }
    setDisplayFrame(frame->getSpriteFrame());
}

// ---- colour ----

void CCSprite::applyColorToQuad()
{
    // With opacity 128 the alpha is about 0.502, so a red of 200 becomes 100 after truncation;
    // with opacity 255 the colour is unchanged.
    ccColor4B colour{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    if (m_bOpacityModifyRGB) {
        const float alpha = colour.a / 255.f;
        colour.r = static_cast<unsigned char>(alpha * colour.r);
        colour.g = static_cast<unsigned char>(alpha * colour.g);
        colour.b = static_cast<unsigned char>(alpha * colour.b);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = colour;

    // A batched sprite already placed in the atlas overwrites its atlas quad now. One not yet
    // placed is marked dirty so updateTransform writes it later.
    if (!m_pobBatchNode)
        return;
    if (m_uAtlasIndex != kCCSpriteIndexNotInitialized)
        getTextureAtlas()->updateQuad(&m_sQuad, m_uAtlasIndex);
    else
        setDirty(true);
}

void CCSprite::setOpacity(unsigned char opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    applyColorToQuad();
}

void CCSprite::updateDisplayedOpacity(unsigned char parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    applyColorToQuad();
}

void CCSprite::setColor(const ccColor3B& color)
{
    CCNodeRGBA::setColor(color);
    applyColorToQuad();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    applyColorToQuad();
}

void CCSprite::setOpacityModifyRGB(bool modify)
{
    // Recolouring happens only on a real change. updateBlendFromTexture calls this, so a texture
    // change refreshes premultiplication.
    if (modify == m_bOpacityModifyRGB)
        return;
    m_bOpacityModifyRGB = modify;
    applyColorToQuad();
}

void CCSprite::setFlipX(bool flipX)
{
    if (flipX == m_bFlipX)
        return;
    m_bFlipX = flipX;
    // Re-running the current rect applies the flip twice: the offset's sign changes and the
    // texture coordinates swap.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool flipY)
{
    if (flipY == m_bFlipY)
        return;
    m_bFlipY = flipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

// ---- batching ----

CCTextureAtlas* CCSprite::getTextureAtlas() const
{
    return m_pobBatchNode ? m_pobBatchNode->getTextureAtlas() : nullptr;
}

void CCSprite::setTextureAtlas(CCTextureAtlas* atlas)
{
    // The atlas always comes from the batch node; a different one is only logged.
    if (atlas != getTextureAtlas())
        CCLogError("Sprite: a sprite draws from its batch's atlas; another one is ignored");
}

void CCSprite::setBatchNode(CCSpriteBatchNode* batchNode)
{
    // Joining a batch frees the sprite's slot in the shared buffer, since the atlas holds its quad
    // from then on. Leaving resets the atlas index and dirty flags and rebuilds the local
    // vertices.
    m_pobBatchNode = batchNode;
    if (batchNode) {
        releaseQuadSlot();
        m_transformToBatch = CCAffineTransformIdentity;
        return;
    }
    m_uAtlasIndex = kCCSpriteIndexNotInitialized;
    m_bRecursiveDirty = false;
    setDirty(false);
    setQuadVerticesFromRect();
}

void CCSprite::markTransformChanged()
{
    // Only batched sprites track this. The flag stops repeated setters from walking the subtree
    // again before the next updateTransform.
    if (!m_pobBatchNode || m_bRecursiveDirty)
        return;
    m_bRecursiveDirty = true;
    setDirty(true);
    if (m_bHasChildren)
        markDirtyRecursively(true);
}

void CCSprite::markDirtyRecursively(bool dirty)
{
    m_bRecursiveDirty = dirty;
    setDirty(dirty);
    // Non-sprite children are skipped; every sprite below is marked dirty whatever value this call
    // received.
    if (!m_bHasChildren || !m_pChildren)
        return;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        if (auto* sprite = dynamic_cast<CCSprite*>(object))
            sprite->markDirtyRecursively(true);
    }
}

void CCSprite::markReorderUpward()
{
    // The walk upward stops at the first ancestor already marked, at the batch node, or at a
    // parent that is not a sprite.
    if (m_bReorderChildDirty)
        return;
    m_bReorderChildDirty = true;
    if (m_pParent && m_pParent != m_pobBatchNode) {
        if (auto* parent = dynamic_cast<CCSprite*>(m_pParent.get()))
            parent->markReorderUpward();
    }
}

void CCSprite::placeQuadCorners(ccV3F_C4B_T2F_Quad& quad, const CCAffineTransform& t, const CCPoint& offset,
                                const CCSize& size, float z)
{
    const float x1 = offset.x;
    const float y1 = offset.y;
    const float x2 = x1 + size.width;
    const float y2 = y1 + size.height;
    // Applies the affine transform: x' = a x + c y + tx, y' = b x + d y + ty. A pure translation
    // by (50, 30) with offset (0, 0) and size 10 x 20 gives bl (50, 30) and tr (60, 50).
    auto at = [&](float x, float y) { return vertex3(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, z); };
    quad.bl.vertices = at(x1, y1);
    quad.br.vertices = at(x2, y1);
    quad.tl.vertices = at(x1, y2);
    quad.tr.vertices = at(x2, y2);
}

void CCSprite::updateTransform()
{
    // Only a dirty sprite recomputes its quad; CCNode::updateTransform still runs for every sprite
    // at the end.
    if (isDirty()) {
        // Checked: a script may call this on a sprite under any node.
        auto* parentSprite =
            (m_pParent && m_pParent != m_pobBatchNode) ? dynamic_cast<CCSprite*>(m_pParent.get()) : nullptr;
        // A hidden sprite gets a zero-area quad at the origin, so the atlas draws nothing for it.
        // m_bShouldBeHidden lets child sprites see that they are hidden too.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            setVertices(m_sQuad, 0.f, 0.f, 0.f, 0.f, 0.f);
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            // Nesting composes the sprite's node-to-parent transform with its parent sprite's
            // transform to the batch, so every corner ends up in the batch node's space.
            m_transformToBatch =
                parentSprite ? CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch)
                             : nodeToParentTransform();
            placeQuadCorners(m_sQuad, m_transformToBatch, m_obOffsetPosition, m_obRect.size, m_fVertexZ);
        }
        // A sprite under no batch has no atlas, and only its dirty flags are cleared.
        if (CCTextureAtlas* atlas = getTextureAtlas())
            atlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    CCNode::updateTransform();
}

// ---- transform setters ----

void CCSprite::setVertexZ(float z)
{
    CCNodeRGBA::setVertexZ(z);
    // Each transform setter ends this way, so a batched sprite rebuilds its atlas quad at the next
    // updateTransform. A stand-alone sprite ignores the call.
    markTransformChanged();
}
void CCSprite::setScaleX(float sx)
{
    CCNodeRGBA::setScaleX(sx);
    markTransformChanged();
}
void CCSprite::setScaleY(float sy)
{
    CCNodeRGBA::setScaleY(sy);
    markTransformChanged();
}
void CCSprite::setScale(float s)
{
    CCNodeRGBA::setScale(s);
    markTransformChanged();
}
void CCSprite::setScaleXY(float sx, float sy)
{
    CCNodeRGBA::setScaleXY(sx, sy);
    markTransformChanged();
}
void CCSprite::setPosition(const CCPoint& position)
{
    CCNodeRGBA::setPosition(position);
    markTransformChanged();
}
void CCSprite::setSkewX(float degrees)
{
    CCNodeRGBA::setSkewX(degrees);
    markTransformChanged();
}
void CCSprite::setSkewY(float degrees)
{
    CCNodeRGBA::setSkewY(degrees);
    markTransformChanged();
}
void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNodeRGBA::setAnchorPoint(anchor);
    markTransformChanged();
}
void CCSprite::setVisible(bool visible)
{
    CCNodeRGBA::setVisible(visible);
    markTransformChanged();
}
void CCSprite::setRotation(float degrees)
{
    CCNodeRGBA::setRotation(degrees);
    markTransformChanged();
}
void CCSprite::setXAxisRotation(float degrees)
{
    CCNodeRGBA::setXAxisRotation(degrees);
    markTransformChanged();
}
void CCSprite::setYAxisRotation(float degrees)
{
    CCNodeRGBA::setYAxisRotation(degrees);
    markTransformChanged();
}
void CCSprite::ignoreAnchorPointForPosition(bool ignore)
{
    CCNodeRGBA::ignoreAnchorPointForPosition(ignore);
}

// ---- children ----

void CCSprite::addChild(CCNode* child)
{
    // The child keeps its own z-order and tag.
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void CCSprite::addChild(CCNode* child, int z)
{
    if (child)
        addChild(child, z, child->getTag());
}

void CCSprite::addChild(CCNode* child, int z, int tag)
{
    if (!canAdoptChild(child))
        return;
    // A batched sprite accepts only a tree made entirely of sprites that fits in the atlas. The
    // child is appended to the batch before the node-level add.
    if (m_pobBatchNode) {
        auto* sprite = dynamic_cast<CCSprite*>(child);
        if (!CCSpriteBatchNode::isSpriteTree(child)) {
            CCLogError("Sprite: a batched sprite takes only sprites as children");
            return;
        }
        if (!m_pobBatchNode->hasRoomForTree(child))
            return;
        m_pobBatchNode->appendChild(sprite);
        if (!m_bReorderChildDirty)
            markReorderUpward();
    }
    m_bHasChildren = true;
    CCNodeRGBA::addChild(child, z, tag); // last: the child's enter handler may let go of this sprite
}

void CCSprite::reorderChild(CCNode* child, int z)
{
    // A null child or an unchanged z does nothing.
    if (!child || z == child->getZOrder())
        return;
    // The reorder flags are raised up to the batch and the batch is told to reorder; this is
    // skipped when a reorder is already pending.
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        markReorderUpward();
        m_pobBatchNode->reorderBatch(true);
    }
    CCNodeRGBA::reorderChild(child, z);
}

void CCSprite::removeChild(CCNode* child, bool cleanup)
{
    // Only a child of this sprite leaves the atlas: another sprite's child stays batched.
    if (m_pobBatchNode && child && child->getParent() == this) {
        if (auto* sprite = dynamic_cast<CCSprite*>(child))
            m_pobBatchNode->removeSpriteFromAtlas(sprite);
    }
    CCNodeRGBA::removeChild(child, cleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool cleanup)
{
    // Each sprite child leaves the atlas before the node-level removal clears the list;
    // m_bHasChildren is reset afterwards.
    if (m_pobBatchNode && m_pChildren) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pChildren, object)
        {
            if (auto* sprite = dynamic_cast<CCSprite*>(object))
                m_pobBatchNode->removeSpriteFromAtlas(sprite);
        }
    }
    CCNodeRGBA::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

void CCSprite::sortAllChildren()
{
    // Runs only when a reorder is pending. In a batch, each child's own children are sorted here
    // too.
    if (!m_bReorderChildDirty)
        return;
    CCNodeRGBA::sortAllChildren();
    if (m_pobBatchNode && m_pChildren) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pChildren, object)
        {
            static_cast<CCNode*>(object)->sortAllChildren();
        }
    }
    m_bReorderChildDirty = false;
}

// ---- drawing ----

void CCSprite::releaseQuadSlot()
{
    // kNoSlot means no slot is held, so there is nothing to give back.
    if (m_uQuadSlot == CCSpriteQuadBuffer::kNoSlot)
        return;
    CCSpriteQuadBuffer::shared().releaseSlot(m_uQuadSlot);
    m_uQuadSlot = CCSpriteQuadBuffer::kNoSlot;
}

// The quad comes from the sprite's slot of the shared buffer rather than from client memory:
// the driver then neither copies nor allocates per draw, and the slot is uploaded only when
// the quad changed since the sprite last drew.
// A plain sprite without children, camera or grid, drawn with the default shader, joins
// its parent's run; subclasses draw in their own ways unless they join through addToSpriteRun.
bool CCSprite::visitInSpriteRun()
{
    // An invisible sprite counts as handled, and nothing is added to the run.
    if (!m_bVisible)
        return true;
    // An exact type match: any subclass returns false and draws its own way.
    if (typeid(*this) != typeid(CCSprite))
        return false;
    return addToSpriteRun();
}

bool CCSprite::addToSpriteRun()
{
    // A batched sprite, or one with a camera, grid or children, cannot be reduced to a single quad
    // in the run.
    if (m_pobBatchNode || m_pCamera || m_pGrid || (m_pChildren && m_pChildren->count() > 0))
        return false;
    CCGLProgram* program = getShaderProgram();
    // Without a program or a texture there is nothing to draw, yet the sprite still counts as
    // handled.
    if (program && m_pobTexture) {
        CCSpriteRun& run = CCSpriteRun::shared();
        // A run that refuses this program returns false, and the caller falls back to a normal
        // visit.
        if (!run.accepts(program))
            return false;
        run.add(program, m_pobTexture->getName(), m_sBlendFunc, m_sQuad, nodeToParentTransform(), m_fVertexZ);
    }
    m_uOrderOfArrival = 0;
    return true;
}

void CCSprite::draw()
{
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_pobTexture)
        return;
    CCSpriteQuadBuffer& buffer = CCSpriteQuadBuffer::shared();
    // The slot is taken on the first draw and kept until the destructor or joining a batch gives
    // it back. If no slot is free, the frame is skipped.
    if (m_uQuadSlot == CCSpriteQuadBuffer::kNoSlot) {
        m_uQuadSlot = buffer.acquireSlot();
        if (m_uQuadSlot == CCSpriteQuadBuffer::kNoSlot)
            return;
    }
    // The GL state is set up in a fixed order before the quad in the slot is drawn: enabled state,
    // program, built-in uniforms, blending, texture.
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccCachedBindTexture(m_pobTexture->getName());
    buffer.drawQuad(m_uQuadSlot, m_sQuad);
    // Counts one draw call for this sprite.
    CC_INCREMENT_GL_DRAWS(1);
}

} // namespace engine
