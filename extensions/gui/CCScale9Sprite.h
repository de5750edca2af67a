// A nine-slice sprite: one image region cut into a 3 x 3 grid by four cap insets; corners keep
// their size, edges stretch along one axis, the centre along both. The nine pieces share one
// sprite batch node and are laid out lazily, in the first visit after a size change.
#pragma once

#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {
class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;

namespace extension {

class CCScale9Sprite : public CCNodeRGBA
{
  public:
    CCScale9Sprite() = default;
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file, const CCRect& rect, const CCRect& capInsets);
    static CCScale9Sprite* create(const char* file, const CCRect& rect);
    static CCScale9Sprite* create(const CCRect& capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* frame);
    static CCScale9Sprite* createWithSpriteFrameName(const char* name, const CCRect& capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* name);

    bool init() override;
    virtual bool initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated, const CCRect& capInsets);
    virtual bool initWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, const CCRect& capInsets);
    // Fails when the image cannot be loaded.
    virtual bool initWithFile(const char* file, const CCRect& rect, const CCRect& capInsets);
    virtual bool initWithFile(const char* file, const CCRect& rect);
    virtual bool initWithFile(const CCRect& capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(CCSpriteFrame* frame, const CCRect& capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name, const CCRect& capInsets);
    virtual bool initWithSpriteFrameName(const char* name);
    virtual bool updateWithBatchNode(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated,
                                     const CCRect& capInsets);
    virtual void setSpriteFrame(CCSpriteFrame* frame);
    CCScale9Sprite* resizableSpriteWithCapInsets(const CCRect& capInsets);

    virtual CCSize getOriginalSize() { return m_originalSize; }
    virtual CCSize getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(const CCSize& size);
    virtual CCRect getCapInsets() { return m_capInsets; }
    virtual void setCapInsets(const CCRect& capInsets);
    virtual float getInsetLeft() { return m_insetLeft; }
    virtual void setInsetLeft(float value);
    virtual float getInsetTop() { return m_insetTop; }
    virtual void setInsetTop(float value);
    virtual float getInsetRight() { return m_insetRight; }
    virtual void setInsetRight(float value);
    virtual float getInsetBottom() { return m_insetBottom; }
    virtual void setInsetBottom(float value);

    void setContentSize(const CCSize& size) override;
    void visit() override;
    unsigned char getOpacity() override { return m_opacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    const ccColor3B& getColor() override { return m_color; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

    // The nine pieces by position, row by row from the top; null before the first build.
    enum Piece { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight, kPieceCount };
    CCSprite* piece(Piece which) const { return m_pieces[which]; }

  private:
    // Cuts the image of `batch` (a free one: see batchForPieces) into the nine pieces and shows
    // them in place of what the sprite showed, which stays a child for the caller to remove.
    void placePieces(CCSpriteBatchNode* batch, const CCRect& rect, bool rotated, const CCRect& capInsets);
    void removeShown(const std::vector<RetainedRef<CCNode>>& shown);
    void releasePieces();
    void arrangeSlices();
    void applyInsetValues();
    template <class Apply> void forEachRGBAPiece(Apply apply);

    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCRect m_capInsets;
    float m_insetLeft = 0, m_insetTop = 0, m_insetRight = 0, m_insetBottom = 0;
    bool m_spritesGenerated = false;
    CCRect m_spriteRect;
    bool m_rotated = false;
    CCRect m_effectiveInsets;
    bool m_positionsDirty = false;
    CCSpriteBatchNode* m_batch = nullptr;
    CCSprite* m_pieces[kPieceCount] = {};
    bool m_opacityModifyRGB = false;
    unsigned char m_opacity = 255;
    ccColor3B m_color{255, 255, 255};
};

} // namespace extension
} // namespace engine
