// CCSpriteFrame: points and pixels kept in step by the director's content scale factor.
#include "engine/render/CCSpriteFrame.h"

#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// The factor is read on every call, so each conversion uses the director's factor at that moment;
// values already stored are not recomputed when the factor later changes.
float scaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// Origin and size are both multiplied, so with a factor of 2 the rect (10, 20, 30, 40) becomes
// (20, 40, 60, 80); the reverse conversion passes 1/f.
CCRect scaled(const CCRect& r, float f)
{
    return CCRect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

// The init's bool is not consulted; every init in this file returns true. The frame goes to the
// autorelease pool, so a caller that keeps it must retain it.
template <typename Init> CCSpriteFrame* made(Init init)
{
    CCSpriteFrame* frame = new CCSpriteFrame();
    init(frame);
    frame->autorelease();
    return frame;
}

} // namespace

// Only a texture given to setTexture is held and retained here; a frame built from a file name
// holds none.
CCSpriteFrame::~CCSpriteFrame()
{
    if (m_pobTexture)
        m_pobTexture->release();
}

CCSpriteFrame* CCSpriteFrame::create(const char* textureFile, const CCRect& rect)
{
    // The two-argument creators take the rect in points and scale it in their init; the
    // five-argument ones pass every value on as pixels.
    return made([&](CCSpriteFrame* f) { f->initWithFileName(textureFile, rect); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    return made([&](CCSpriteFrame* f) { f->initWithTextureRect(texture, rect); });
}

CCSpriteFrame* CCSpriteFrame::create(const char* textureFile, const CCRect& rect, bool rotated, const CCPoint& offset,
                                     const CCSize& originalSize)
{
    return made([&](CCSpriteFrame* f) { f->initWithFileNameFull(textureFile, rect, rotated, offset, originalSize); });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize)
{
    return made([&](CCSpriteFrame* f) { f->initWithTextureFull(texture, rect, rotated, offset, originalSize); });
}

bool CCSpriteFrame::initWithTextureRect(CCTexture2D* texture, const CCRect& rect)
{
    // With a factor of 2, the rect (0, 0, 32, 16) in points becomes (0, 0, 64, 32) in pixels and
    // also serves as the original size; initWithTextureFull then divides 64x32 back to 32x16
    // points.
    const CCRect inPixels = scaled(rect, scaleFactor());
    return initWithTextureFull(texture, inPixels, false, CCPoint(0.f, 0.f), inPixels.size);
}

bool CCSpriteFrame::initWithFileName(const char* textureFile, const CCRect& rect)
{
    const CCRect inPixels = scaled(rect, scaleFactor());
    return initWithFileNameFull(textureFile, inPixels, false, CCPoint(0.f, 0.f), inPixels.size);
}

bool CCSpriteFrame::initWithTextureFull(CCTexture2D* texture, const CCRect& rectInPixels, bool rotated,
                                        const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels)
{
    setTexture(texture);
    m_bRotated = rotated;
    // Each InPixels setter also fills the paired points field, so the frame holds both forms.
    setRectInPixels(rectInPixels);
    setOffsetInPixels(offsetInPixels);
    m_obOriginalSizeInPixels = originalSizeInPixels;
    const float f = scaleFactor();
    m_obOriginalSize = CCSize(originalSizeInPixels.width / f, originalSizeInPixels.height / f);
    return true;
}

bool CCSpriteFrame::initWithFileNameFull(const char* textureFile, const CCRect& rectInPixels, bool rotated,
                                         const CCPoint& offsetInPixels, const CCSize& originalSizeInPixels)
{
    // Any held texture is dropped, so getTexture falls back to the file path. A null file name is
    // stored as empty, and getTexture then returns null.
    setTexture(nullptr);
    m_strTextureFilename = textureFile ? textureFile : "";
    // Null is passed so that initWithTextureFull keeps the frame without a held texture.
    return initWithTextureFull(nullptr, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

void CCSpriteFrame::setRect(const CCRect& rect)
{
    m_obRect = rect;
    m_obRectInPixels = scaled(rect, scaleFactor());
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = scaled(rectInPixels, 1.f / scaleFactor());
}

void CCSpriteFrame::setOffset(const CCPoint& offset)
{
    m_obOffset = offset;
    const float f = scaleFactor();
    m_obOffsetInPixels = CCPoint(offset.x * f, offset.y * f);
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels)
{
    m_obOffsetInPixels = offsetInPixels;
    const float f = scaleFactor();
    m_obOffset = CCPoint(offsetInPixels.x / f, offsetInPixels.y / f);
}

CCTexture2D* CCSpriteFrame::getTexture()
{
    if (m_pobTexture)
        return m_pobTexture;
    // The cache's texture is returned without being retained by the frame, so every call goes
    // through the cache again.
    if (!m_strTextureFilename.empty())
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* texture)
{
    // The texture is retained before the old one is released, and assigning the same pointer again
    // changes nothing.
    if (texture == m_pobTexture)
        return;
    if (texture)
        texture->retain();
    if (m_pobTexture)
        m_pobTexture->release();
    m_pobTexture = texture;
}

CCObject* CCSpriteFrame::copyInto(CCCopyZone*)
{
    // The copy comes from new and is not autoreleased, so the caller owns it. Its points values
    // are recomputed from the pixel values with the current factor, and it retains the same held
    // texture.
    CCSpriteFrame* copy = new CCSpriteFrame();
    copy->initWithFileNameFull(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                               m_obOriginalSizeInPixels);
    copy->setTexture(m_pobTexture);
    return copy;
}

} // namespace engine
