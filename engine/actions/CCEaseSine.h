// Sine eases: quarter and half cosine waves.
#pragma once

#include "engine/actions/CCActionEase.h"

namespace engine {

// Follows a quarter cosine wave, slow at the start. Its reverse is the sine-out ease on the
// reversed inner action.
class CCEaseSineIn : public CCActionEase
{
  public:
    static CCEaseSineIn* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Follows a quarter sine wave, slow at the end. Its reverse is the sine-in ease.
class CCEaseSineOut : public CCActionEase
{
  public:
    static CCEaseSineOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Follows half a cosine wave, slow at both ends; its reverse keeps this type.
class CCEaseSineInOut : public CCActionEase
{
  public:
    static CCEaseSineInOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace engine
