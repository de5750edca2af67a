// CCSpriteFrame: a rectangle of a texture as packed in a sprite sheet (rotated or not, the
// trimmed image's offset from the untrimmed centre, the untrimmed size), kept both in points
// and in pixels. A frame read from a sheet holds its texture's file path rather than the
// texture, and asks the texture cache for it on demand.
#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {

class CCTexture2D;

class CCSpriteFrame : public CCObject
{
  public:
    CCSpriteFrame() = default;
    ~CCSpriteFrame() override;

    // Rect in points; not rotated, no offset, original size = the rect's size.
    static CCSpriteFrame* create(const char* textureFile, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect);
    // Every value in pixels.
    static CCSpriteFrame* create(const char* textureFile, const CCRect& rect, bool rotated, const CCPoint& offset,
                                 const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);

    bool initWithTextureRect(CCTexture2D* texture, const CCRect& rect);
    bool initWithFileName(const char* textureFile, const CCRect& rect);
    bool initWithTextureFull(CCTexture2D* texture, const CCRect& rectInPixels, bool rotated,
                             const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels);
    bool initWithFileNameFull(const char* textureFile, const CCRect& rectInPixels, bool rotated,
                              const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels);

    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);
    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool rotated) { m_bRotated = rotated; }
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offset);
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& size) { m_obOriginalSize = size; }
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& size) { m_obOriginalSizeInPixels = size; }
    const std::string& getTextureFileName() const { return m_strTextureFilename; }

    // The held texture; otherwise the texture cache's entry for the file (loaded when needed,
    // not kept); null when there is neither.
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* texture);

    CCObject* copyInto(CCCopyZone* zone) override;

  private:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated = false;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture = nullptr;
    std::string m_strTextureFilename;
};

} // namespace engine
