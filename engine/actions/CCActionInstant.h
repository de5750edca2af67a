// Instant actions: CCActionInstant, the base of every action that does its whole work in
// one step, and the simple ones built on it (show, hide, toggle visibility, place).
#pragma once

#include "engine/actions/CCFiniteTimeAction.h"
#include "engine/base/CCGeometry.h"

namespace engine {

class CCActionInstant : public CCFiniteTimeAction
{
  public:
    CCActionInstant() = default;
    ~CCActionInstant() override = default;

    CCObject* copyInto(CCCopyZone* zone) override;
    bool isDone() override;
    // The one step: update with 1.
    void advance(float dt) override;
    // A copy, autoreleased; subclasses with a true reverse override it.
    CCActionInstant* reverse() override;
};

class CCShow : public CCActionInstant
{
  public:
    static CCShow* create();
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInstant* reverse() override;
};

class CCHide : public CCActionInstant
{
  public:
    static CCHide* create();
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInstant* reverse() override;
};

class CCToggleVisibility : public CCActionInstant
{
  public:
    static CCToggleVisibility* create();
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
};

class CCPlace : public CCActionInstant
{
  public:
    static CCPlace* create(const CCPoint& position);
    bool initWithPosition(const CCPoint& position);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  protected:
    CCPoint m_tPosition;
};

} // namespace engine
