// CCAnimationFrame (one sprite frame shown for a number of delay units, with optional user
// info sent as a notification when reached) and CCAnimation (an ordered list of them, the
// length of one delay unit, a loop count and whether the original frame comes back at the end).
#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

class CCAnimationFrame : public CCObject
{
  public:
    CCAnimationFrame() = default;
    ~CCAnimationFrame() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Always true.
    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

    virtual CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual float getDelayUnits() { return m_fDelayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
    virtual CCDictionary* getUserInfo() { return m_pUserInfo; }
    virtual void setUserInfo(CCDictionary* userInfo);

    // A frame with copies of the sprite frame and the user info.
    CCObject* copyInto(CCCopyZone* zone) override;

  private:
    CCSpriteFrame* m_pSpriteFrame = nullptr;
    float m_fDelayUnits = 0.f;
    CCDictionary* m_pUserInfo = nullptr;
};

class CCAnimation : public CCObject
{
  public:
    CCAnimation() = default;
    ~CCAnimation() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Empty: one loop, no delay.
    static CCAnimation* create();
    // One delay unit per sprite frame; a null array gives no frames.
    static CCAnimation* createWithSpriteFrames(CCArray* spriteFrames, float delay = 0.f);
    static CCAnimation* create(CCArray* animationFrames, float delayPerUnit, unsigned int loops);

    bool init();
    bool initWithSpriteFrameArray(CCArray* spriteFrames, float delay);
    bool initWithFrameArray(CCArray* animationFrames, float delayPerUnit, unsigned int loops);

    void addSpriteFrame(CCSpriteFrame* spriteFrame);
    // Whole image as one frame; logs and adds nothing when the image does not load.
    void addSpriteFrameWithFileName(const char* file);
    void addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect);

    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // One pass: total delay units x delay per unit, in seconds.
    virtual float getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual CCArray* getFrames() { return m_pFrames; }
    virtual void setFrames(CCArray* frames);
    virtual bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    virtual unsigned int getLoops() { return m_uLoops; }
    virtual void setLoops(unsigned int loops) { m_uLoops = loops; }

    // A new animation sharing the frame objects in a new array.
    CCObject* copyInto(CCCopyZone* zone) override;

  private:
    float m_fTotalDelayUnits = 0.f;
    float m_fDelayPerUnit = 0.f;
    CCArray* m_pFrames = nullptr;
    bool m_bRestoreOriginalFrame = false;
    unsigned int m_uLoops = 1;
};

} // namespace engine
