// Tint actions on a node's colour: CCTintTo to a colour, CCTintBy by signed amounts (which
// wrap round in the byte, as the colour arithmetic does not clamp). A node without colour
// and opacity is left alone.
#pragma once

#include <cstdint>

#include "engine/actions/CCActionInterval.h"
#include "engine/base/ccTypes.h"

namespace engine {

class CCTintTo : public CCActionInterval
{
  public:
    static CCTintTo* create(float duration, unsigned char red, unsigned char green, unsigned char blue);
    bool initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

  protected:
    ccColor3B m_to{};
    ccColor3B m_from{};
};

class CCTintBy : public CCActionInterval
{
  public:
    static CCTintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    CCTintBy* reverse() override;

  protected:
    int16_t m_deltaR = 0;
    int16_t m_deltaG = 0;
    int16_t m_deltaB = 0;
    int16_t m_fromR = 0;
    int16_t m_fromG = 0;
    int16_t m_fromB = 0;
};

} // namespace engine
