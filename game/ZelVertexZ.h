// ZelVertexZBy and ZelVertexZTo: animate a node's vertex z (its depth) by a change or to a
// value over a duration.
#pragma once

#include "engine/actions/CCActionInterval.h"

class ZelVertexZBy : public engine::CCActionInterval
{
  public:
    static ZelVertexZBy* create(float duration, float deltaZ);
    bool initWithDuration(float duration, float deltaZ);

    engine::CCObject* copyInto(engine::CCCopyZone* zone) override;
    void startWithTarget(engine::CCNode* target) override;
    void update(float t) override;
    // The same change again (not its opposite): a reverse run moves further the same way.
    engine::CCActionInterval* reverse() override;

  private:
    float m_fDeltaZ = 0.0f;
    float m_fStartZ = 0.0f;
};

class ZelVertexZTo : public engine::CCActionInterval
{
  public:
    static ZelVertexZTo* create(float duration, float z);
    bool initWithDuration(float duration, float z);

    engine::CCObject* copyInto(engine::CCCopyZone* zone) override;
    void startWithTarget(engine::CCNode* target) override;
    void update(float t) override;
    // The same target z again.
    engine::CCActionInterval* reverse() override;

  private:
    float m_fEndZ = 0.0f;
    float m_fStartZ = 0.0f;
};
