// ZelVertexZBy and ZelVertexZTo.
#include "game/ZelVertexZ.h"

#include "engine/runtime/CCNode.h"

using namespace engine;

ZelVertexZBy* ZelVertexZBy::create(float duration, float deltaZ)
{
    auto* action = new ZelVertexZBy();
    action->initWithDuration(duration, deltaZ);
    action->autorelease();
    return action;
}

bool ZelVertexZBy::initWithDuration(float duration, float deltaZ)
{
    initDuration(duration);
    m_fDeltaZ = deltaZ;
    return true;
}

CCObject* ZelVertexZBy::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    auto* copy = ccCopyTarget<ZelVertexZBy>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fDeltaZ);
    return copy;
}

// Reads the node's depth here, not at creation, so the change is added to wherever the node stands
// when the action starts; a null target keeps the previous start value.
void ZelVertexZBy::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (target)
        m_fStartZ = target->getVertexZ();
}

// t runs from 0 to 1 over the duration: with a start of 10 and a change of -4, t = 0.5 gives 8 and
// t = 1 gives 6.
void ZelVertexZBy::update(float t)
{
    if (m_pTarget)
        m_pTarget->setVertexZ(m_fStartZ + m_fDeltaZ * t);
}

CCActionInterval* ZelVertexZBy::reverse()
{
    return create(m_fDuration, m_fDeltaZ);
}

// ---- ZelVertexZTo ----

ZelVertexZTo* ZelVertexZTo::create(float duration, float z)
{
    auto* action = new ZelVertexZTo();
    action->initWithDuration(duration, z);
    action->autorelease();
    return action;
}

bool ZelVertexZTo::initWithDuration(float duration, float z)
{
    initDuration(duration);
    m_fEndZ = z;
    return true;
}

CCObject* ZelVertexZTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    auto* copy = ccCopyTarget<ZelVertexZTo>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithDuration(m_fDuration, m_fEndZ);
    return copy;
}

void ZelVertexZTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (target)
        m_fStartZ = target->getVertexZ();
}

// Blends linearly from the captured start to the end value: start 2, end 10, t = 0.25 gives 2 + 8
// × 0.25 = 4, and at t = 1 the node sits exactly at the end z.
void ZelVertexZTo::update(float t)
{
    if (m_pTarget)
        m_pTarget->setVertexZ(m_fStartZ + (m_fEndZ - m_fStartZ) * t);
}

CCActionInterval* ZelVertexZTo::reverse()
{
    return create(m_fDuration, m_fEndZ);
}
