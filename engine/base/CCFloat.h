// CCFloat: a float boxed as an engine object, so it can live in arrays and dictionaries.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCFloat : public CCObject
{
  public:
    explicit CCFloat(float value) : m_value(value) {}

    static CCFloat* create(float value)
    {
        CCFloat* boxed = new CCFloat(value);
        boxed->autorelease();
        return boxed;
    }

    float getValue() const { return m_value; }

    void receiveVisitor(CCDataVisitor& visitor) override;

  private:
    const float m_value;
};

} // namespace engine
