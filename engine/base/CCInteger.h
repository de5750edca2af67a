// CCInteger: a int boxed as an engine object, so it can live in arrays and dictionaries.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCInteger : public CCObject
{
  public:
    explicit CCInteger(int value) : m_value(value) {}

    static CCInteger* create(int value)
    {
        CCInteger* boxed = new CCInteger(value);
        boxed->autorelease();
        return boxed;
    }

    int getValue() const { return m_value; }

    void receiveVisitor(CCDataVisitor& visitor) override;

  private:
    const int m_value;
};

} // namespace engine
