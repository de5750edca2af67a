// CCAnimate: plays a frame animation on a sprite over the animation's loops, optionally
// putting the sprite's original frame back when it stops.
#pragma once

#include <vector>

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCAnimation;
class CCSprite;
class CCSpriteFrame;

class CCAnimate : public CCActionInterval
{
  public:
    CCAnimate() = default;
    ~CCAnimate() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null animation.
    static CCAnimate* create(CCAnimation* animation);
    // Duration = one loop x loops; each frame's start within a loop is computed here, once.
    bool initWithAnimation(CCAnimation* animation);

    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    void update(float time) override;
    // The frames (copied) from last to first, same delay per unit and loops.
    CCAnimate* reverse() override;

    virtual CCAnimation* getAnimation();
    // A null animation is refused (logged); the current one stays.
    virtual void setAnimation(CCAnimation* animation);

    // Where in a loop (0..1) each frame begins.
    const std::vector<float>& getSplitTimes() const { return m_splitTimes; }

  protected:
    // An endless animation (an endless delay, delay unit count or loop length) is played by
    // time: its frames show at their start in seconds, the first loop never ends.
    void updateEndless(float elapsed) override;
    // Shows the frames from the next one on whose start (in `starts`) is not after `at`.
    void showFramesUpTo(CCSprite* sprite, const std::vector<float>& starts, float at);

    CCAnimation* m_pAnimation = nullptr;
    std::vector<float> m_splitTimes;
    // Where in seconds each frame begins within a loop.
    std::vector<float> m_startSeconds;
    int m_nNextFrame = 0;
    CCSpriteFrame* m_pOrigFrame = nullptr;
    unsigned int m_uExecutedLoops = 0;
};

} // namespace engine
