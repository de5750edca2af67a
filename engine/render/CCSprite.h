// CCSprite: a node that shows a rectangle of a texture as one coloured quad. Alone it draws
// its quad itself, from its slot of the shared sprite quad buffer, or joins its siblings in
// one draw when its parent visits it as part of a sprite run; inside a CCSpriteBatchNode
// it keeps the quad in the batch node's space, writes it into the batch's atlas and never
// draws on its own. Handles frames stored rotated in a sheet, flipping and the offset of
// trimmed frames.
#pragma once

#include "engine/base/CCAffineTransform.h"
#include "engine/render/CCProtocols.h"
#include "engine/render/CCSpriteQuadBuffer.h"
#include "engine/render/ccVertexTypes.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

// Atlas index of a sprite that is in no atlas.
constexpr unsigned int kCCSpriteIndexNotInitialized = 0xFFFFFFFF;

// Key of the 2 x 2 opaque white texture used by sprites without a texture.
#define kCCSpriteWhiteTextureKey "cc_2x2_white_image"

class CCSprite : public CCNodeRGBA, public CCTextureProtocol
{
  public:
    CCSprite() = default;
    ~CCSprite() override;

    // Factories: null when the initialiser fails.
    static CCSprite* create();
    static CCSprite* create(const char* file);
    static CCSprite* create(const char* file, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* texture);
    static CCSprite* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* frame);
    static CCSprite* createWithSpriteFrameName(const char* frameName);

    bool init() override;
    virtual bool initFromTexture(CCTexture2D* texture);
    virtual bool initFromTextureRect(CCTexture2D* texture, const CCRect& rect);
    // The designated initialiser; rect in points.
    virtual bool initFromTextureRectRotated(CCTexture2D* texture, const CCRect& rect, bool rotated);
    virtual bool initFromSpriteFrame(CCSpriteFrame* frame);
    virtual bool initFromSpriteFrameName(const char* frameName);
    virtual bool initFromFile(const char* file);
    virtual bool initFromFileRect(const char* file, const CCRect& rect);

    // Texture and blending. A batched sprite always uses the batch's texture.
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture() override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual CCSpriteBatchNode* getBatchNode() { return m_pobBatchNode; }
    virtual void setBatchNode(CCSpriteBatchNode* batchNode);

    // Rects in points.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect) { m_obRect = rect; }
    virtual void setDisplayFrame(CCSpriteFrame* frame);
    virtual bool isFrameDisplayed(CCSpriteFrame* frame);
    // A new autoreleased frame describing what the sprite shows now.
    virtual CCSpriteFrame* displayFrame();
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);
    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool dirty) { m_bDirty = dirty; }
    virtual void setTextureCoordsFromRect(const CCRect& rect);
    virtual void updateBlendFromTexture();
    virtual void markReorderUpward();
    virtual void markDirtyRecursively(bool dirty);

    // Transform setters also mark a batched sprite's quad for recomputation.
    void setVertexZ(float z) override;
    void setScaleX(float sx) override;
    void setScaleY(float sy) override;
    void setScale(float s) override;
    // Marks a batched sprite dirty too, like the single-factor setters.
    void setScaleXY(float sx, float sy) override;
    void setPosition(const CCPoint& position) override;
    using CCNode::setPosition;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    void setXAxisRotation(float degrees) override;
    void setYAxisRotation(float degrees) override;
    void ignoreAnchorPointForPosition(bool ignore) override;

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int z) override;
    void addChild(CCNode* child, int z, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int z) override;
    void sortAllChildren() override;

    void draw() override;
    // Recomputes a dirty batched sprite's quad in batch space and writes it to the atlas.
    void updateTransform() override;
    // Where a batched sprite's quad corners go: its rectangle of `size` at `offset`, under
    // the transform to its batch, at depth z.
    static void placeQuadCorners(ccV3F_C4B_T2F_Quad& quad, const CCAffineTransform& t, const CCPoint& offset,
                                 const CCSize& size, float z);

    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    void setFlipX(bool flipX);
    void setFlipY(bool flipY);
    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }

    const ccV3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }
    const CCRect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    // The batch's atlas (null when not batched): the sprite keeps no pointer of its own,
    // which would dangle once the batch replaced its atlas. Another atlas is refused.
    CCTextureAtlas* getTextureAtlas() const;
    void setTextureAtlas(CCTextureAtlas* atlas);
    const CCPoint& getOffsetPosition() const { return m_obOffsetPosition; }
    bool isReorderChildDirty() const { return m_bReorderChildDirty; }

  protected:
    bool visitInSpriteRun() override;
    // Joins the current sprite run in place of visit() when nothing needs a visit of its own;
    // for subclasses whose drawing is a plain sprite's.
    bool addToSpriteRun();

    void applyColorToQuad();
    // Marks a batched sprite and its sprite children dirty after a transform change.
    void markTransformChanged();
    // The quad's vertices in the sprite's own space, from the offset position and rect size.
    void setQuadVerticesFromRect();

    unsigned int m_uAtlasIndex = kCCSpriteIndexNotInitialized;
    CCSpriteBatchNode* m_pobBatchNode = nullptr;
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    bool m_bHasChildren = false;
    bool m_bShouldBeHidden = false;
    CCAffineTransform m_transformToBatch;
    ccBlendFunc m_sBlendFunc{1, 0x0303};
    CCTexture2D* m_pobTexture = nullptr;
    CCRect m_obRect;
    bool m_bRectRotated = false;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad{};
    bool m_bOpacityModifyRGB = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    // Slot of the shared quad buffer the sprite draws from while unbatched; taken on the
    // first draw.
    unsigned int m_uQuadSlot = CCSpriteQuadBuffer::kNoSlot;

  private:
    void releaseQuadSlot();
};

} // namespace engine
