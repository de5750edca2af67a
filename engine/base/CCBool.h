// CCBool: a bool boxed as an engine object, so it can live in arrays and dictionaries.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCBool : public CCObject
{
  public:
    explicit CCBool(bool value) : m_value(value) {}

    static CCBool* create(bool value)
    {
        CCBool* boxed = new CCBool(value);
        boxed->autorelease();
        return boxed;
    }

    bool getValue() const { return m_value; }

    void receiveVisitor(CCDataVisitor& visitor) override;

  private:
    const bool m_value;
};

} // namespace engine
