// CCDouble: a double boxed as an engine object, so it can live in arrays and dictionaries.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCDouble : public CCObject
{
  public:
    explicit CCDouble(double value) : m_value(value) {}

    static CCDouble* create(double value)
    {
        CCDouble* boxed = new CCDouble(value);
        boxed->autorelease();
        return boxed;
    }

    double getValue() const { return m_value; }

    void receiveVisitor(CCDataVisitor& visitor) override;

  private:
    const double m_value;
};

} // namespace engine
