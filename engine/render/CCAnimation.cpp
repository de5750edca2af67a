// CCAnimationFrame and CCAnimation: construction, frame lists and copies.
#include "engine/render/CCAnimation.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccAutoreleasedCopy.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"

namespace engine {
namespace {

// Retains the new object and releases the old one.
template <typename T> void assignRetained(T*& slot, T* value)
{
    // The same object in both places needs no change, so the retain and release below are skipped.
    if (slot == value)
        return;
    // Retain comes before release so that a new value held only by the old one (for example an
    // array that holds its own element) stays alive when the old one is released.
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

// The frame comes back still holding its creation reference, so the caller must release it once
// something else holds it, as addSpriteFrame does after adding it to the array.
CCAnimationFrame* newAnimationFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    auto* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    return frame;
}

} // namespace

// ---- CCAnimationFrame ----

CCAnimationFrame::~CCAnimationFrame()
{
    if (m_pSpriteFrame)
        m_pSpriteFrame->release();
    if (m_pUserInfo)
        m_pUserInfo->release();
}

// Reports the same two references that the destructor releases, passing each slot as it is, null
// included.
void CCAnimationFrame::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pSpriteFrame);
    visitor.visitHeld(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    // Each setter goes through assignRetained, so calling this again on an existing frame (as
    // copyInto does with a zone's object) releases the sprite frame and user info it held before.
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* spriteFrame)
{
    assignRetained(m_pSpriteFrame, spriteFrame);
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo)
{
    assignRetained(m_pUserInfo, userInfo);
}

CCObject* CCAnimationFrame::copyInto(CCCopyZone* zone)
{
    // The copies are autoreleased, so the retain in initWithSpriteFrame is the copied frame's only
    // lasting hold on them. A null member may stay null, and only a non-null member whose copy
    // fails makes the whole copy fail.
    CCSpriteFrame* spriteFrame = ccAutoreleasedCopy(m_pSpriteFrame);
    CCDictionary* userInfo = ccAutoreleasedCopy(m_pUserInfo);
    // A user info that holds itself has no copy, so neither has the frame.
    if ((m_pSpriteFrame && !spriteFrame) || (m_pUserInfo && !userInfo))
        return nullptr;
    CCAnimationFrame* copy = nullptr;
    // An object supplied by the zone is filled in place and returned. Otherwise the new frame
    // comes back with its creation reference, which the caller owns.
    if (zone && zone->m_pCopyObject)
        copy = static_cast<CCAnimationFrame*>(zone->m_pCopyObject);
    else
        copy = new CCAnimationFrame();
    copy->initWithSpriteFrame(spriteFrame, m_fDelayUnits, userInfo);
    return copy;
}

// ---- CCAnimation ----

CCAnimation::~CCAnimation()
{
    if (m_pFrames)
        m_pFrames->release();
}

void CCAnimation::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pFrames);
}

// Each factory hands back an autoreleased object, so a caller that keeps it must retain it.
CCAnimation* CCAnimation::create()
{
    auto* animation = new CCAnimation();
    animation->init();
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* spriteFrames, float delay)
{
    auto* animation = new CCAnimation();
    animation->initWithSpriteFrameArray(spriteFrames, delay);
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::create(CCArray* animationFrames, float delayPerUnit, unsigned int loops)
{
    auto* animation = new CCAnimation();
    animation->initWithFrameArray(animationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

bool CCAnimation::init()
{
    return initWithSpriteFrameArray(nullptr, 0.f);
}

bool CCAnimation::initWithSpriteFrameArray(CCArray* spriteFrames, float delay)
{
    // The loop count goes back to 1 here, while initWithFrameArray takes it from its caller.
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    m_fTotalDelayUnits = 0.f;
    // The frame list is replaced by a new empty array before the loop, because addSpriteFrame
    // appends to it. Each sprite frame that is kept adds one unit, so three sprite frames give a
    // total of 3.
    setFrames(CCArray::create());
    CCObject* object = nullptr;
    CCARRAY_FOREACH(spriteFrames, object)
    {
        // Scripts fill these arrays: anything but a sprite frame is left out.
        if (auto* spriteFrame = dynamic_cast<CCSpriteFrame*>(object))
            addSpriteFrame(spriteFrame);
        else
            CCLogError("Animation: an element that is not a sprite frame is left out");
    }
    return true;
}

bool CCAnimation::initWithFrameArray(CCArray* animationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    m_fTotalDelayUnits = 0.f;
    // A new array holding the same frame objects (an array copy would copy the frames too);
    // scripts fill these arrays, so anything but an animation frame is left out.
    CCArray* frames = CCArray::createWithCapacity(animationFrames ? animationFrames->count() : 0);
    CCObject* object = nullptr;
    CCARRAY_FOREACH(animationFrames, object)
    {
        if (auto* frame = dynamic_cast<CCAnimationFrame*>(object)) {
            frames->addObject(frame);
            // The total is the sum of the frames that are kept. Frames of 1, 2 and 0.5 units give
            // 3.5, and with a delayPerUnit of 0.1 getDuration returns 0.35 seconds.
            m_fTotalDelayUnits += frame->getDelayUnits();
        } else {
            CCLogError("Animation: an element that is not an animation frame is left out");
        }
    }
    // The new array is installed only after the loop, so passing this animation's own frame array
    // as the source still reads the old list while it is being copied.
    setFrames(frames);
    return true;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* spriteFrame)
{
    if (!m_pFrames)
        setFrames(CCArray::create());
    // The array retains the frame, and the release that follows leaves the array as its only
    // owner.
    CCAnimationFrame* frame = newAnimationFrame(spriteFrame, 1.f, nullptr);
    m_pFrames->addObject(frame);
    frame->release();
    // A sprite frame added this way always lasts one unit.
    m_fTotalDelayUnits += 1.f;
}

void CCAnimation::addSpriteFrameWithFileName(const char* file)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture) {
        CCLogError("Animation: cannot load image '%s'", file ? file : "");
        return;
    }
    // Only the size is set, to the texture's content size, so the frame covers the whole image
    // from the origin that CCRect starts with.
    CCRect rect;
    rect.size = texture->getContentSize();
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::setFrames(CCArray* frames)
{
    assignRetained(m_pFrames, frames);
}

CCObject* CCAnimation::copyInto(CCCopyZone* zone)
{
    CCAnimation* copy = nullptr;
    if (zone && zone->m_pCopyObject)
        copy = static_cast<CCAnimation*>(zone->m_pCopyObject);
    else
        copy = new CCAnimation();
    // The copy gets a new array of the same frame objects. A delay changed on one frame therefore
    // shows in both animations, but adding a frame to one does not change the other. The total is
    // recomputed from the frames.
    copy->initWithFrameArray(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

} // namespace engine
