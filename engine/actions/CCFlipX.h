// Flip actions: CCFlipX and CCFlipY set a sprite's horizontal or vertical flip in one step.
// A target that is not a sprite is left alone.
#pragma once

#include "engine/actions/CCActionInstant.h"

namespace engine {

class CCFlipX : public CCActionInstant
{
  public:
    static CCFlipX* create(bool flip);
    bool initWithFlipX(bool flip);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInstant* reverse() override;

  protected:
    bool m_bFlipX = false;
};

class CCFlipY : public CCActionInstant
{
  public:
    static CCFlipY* create(bool flip);
    bool initWithFlipY(bool flip);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInstant* reverse() override;

  protected:
    bool m_bFlipY = false;
};

} // namespace engine
