// Grid installation, mesh access of the grid actions, the amplitude wrappers, stop and reuse.
#include "engine/actions/CCActionGrid.h"

#include <cmath>

#include "engine/actions/CCReverseTime.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCGrid.h"
#include "engine/runtime/CCNode.h"

namespace engine {

namespace {

// On a refused init the creation reference is released and null is returned; otherwise the object
// is handed out autoreleased.
template <class T> T* autoreleasedOrNull(T* object, bool ok)
{
    if (!ok) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

template <class Wrapper> Wrapper* createWrapper(CCAction* action, float duration)
{
    Wrapper* wrapper = new Wrapper();
    return autoreleasedOrNull(wrapper, wrapper->initWithAction(action, duration));
}

} // namespace

CCGridAction* CCGridAction::create(float duration, const CCSize& gridSize)
{
    CCGridAction* action = new CCGridAction();
    return autoreleasedOrNull(action, action->initWithGridSize(duration, gridSize));
}

bool CCGridAction::initWithGridSize(float duration, const CCSize& gridSize)
{
    // A size the grid would refuse leaves the effect without a mesh; refused here, a script
    // gets nil instead of an effect that walks a vast grid of nothing every frame.
    if (!acceptsGridSize(gridSize) || !initDuration(duration))
        return false;
    m_sGridSize = gridSize;
    return true;
}

CCObject* CCGridAction::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCGridAction* copy = ccCopyTarget<CCGridAction>(zone, local);
    // Interval-level state is copied through the base before the duration and grid size are given
    // again.
    CCActionInterval::copyInto(zone);
    copy->initWithGridSize(m_fDuration, m_sGridSize);
    return copy;
}

void CCGridAction::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // getGrid runs first, so a new grid of this action's kind is made even when a reused one is
    // then taken.
    CCGridBase* fresh = getGrid();
    CCGridBase* current = target->getGrid();
    // A grid left for reuse is taken over only when it is live and of this action's size;
    // otherwise the action draws through a grid of its own.
    if (current && current->getReuseGrid() > 0 && current->isActive() &&
        current->getGridSize().width == m_sGridSize.width && current->getGridSize().height == m_sGridSize.height) {
        // The previous effect's mesh stays in place and this effect moves it on from there;
        // consumeReuse accounts for the take-over.
        current->consumeReuse();
        return;
    }
    // A plain grid action makes no grid, so the target's grid is left as it was.
    if (!fresh)
        return;
    // The old grid is switched off before the new one replaces it on the node.
    if (current && current->isActive())
        current->setActive(false);
    target->setGrid(fresh);
    fresh->setActive(true);
}

CCActionInterval* CCGridAction::reverse()
{
    // The reverse plays this same effect with time running backwards.
    return CCReverseTime::create(this);
}

// ---- mesh kinds ----

namespace {

template <class Grid> Grid* targetGrid(CCAction* action)
{
    // Both a missing target and a grid of another kind count as no mesh, because the dynamic_cast
    // gives null.
    CCNode* target = action->getTarget();
    return target ? dynamic_cast<Grid*>(target->getGrid()) : nullptr;
}

} // namespace

CCGridBase* CCGrid3DAction::getGrid()
{
    return CCGrid3D::create(m_sGridSize);
}

bool CCGrid3DAction::acceptsGridSize(const CCSize& gridSize) const
{
    return CCGrid3D::fits(gridSize);
}

bool CCGrid3DAction::hasMesh()
{
    return targetGrid<CCGrid3D>(this) != nullptr;
}

ccVertex3F CCGrid3DAction::vertex(const CCPoint& position)
{
    CCGrid3D* grid = targetGrid<CCGrid3D>(this);
    return grid ? grid->vertexAt(position) : ccVertex3F{0, 0, 0};
}

ccVertex3F CCGrid3DAction::originalVertex(const CCPoint& position)
{
    CCGrid3D* grid = targetGrid<CCGrid3D>(this);
    return grid ? grid->originalVertexAt(position) : ccVertex3F{0, 0, 0};
}

void CCGrid3DAction::setVertex(const CCPoint& position, const ccVertex3F& vertex)
{
    if (CCGrid3D* grid = targetGrid<CCGrid3D>(this))
        grid->setVertexAt(position, vertex);
}

CCGridBase* CCTiledGrid3DAction::getGrid()
{
    return CCTiledGrid3D::create(m_sGridSize);
}

bool CCTiledGrid3DAction::acceptsGridSize(const CCSize& gridSize) const
{
    return CCTiledGrid3D::fits(gridSize);
}

bool CCTiledGrid3DAction::hasMesh()
{
    return targetGrid<CCTiledGrid3D>(this) != nullptr;
}

ccQuad3 CCTiledGrid3DAction::tile(const CCPoint& position)
{
    CCTiledGrid3D* grid = targetGrid<CCTiledGrid3D>(this);
    // ccQuad3{} is value-initialised, so a missing mesh reads as a quad of zeros.
    return grid ? grid->quadAt(position) : ccQuad3{};
}

ccQuad3 CCTiledGrid3DAction::originalTile(const CCPoint& position)
{
    CCTiledGrid3D* grid = targetGrid<CCTiledGrid3D>(this);
    return grid ? grid->originalQuadAt(position) : ccQuad3{};
}

void CCTiledGrid3DAction::setTile(const CCPoint& position, const ccQuad3& coords)
{
    if (CCTiledGrid3D* grid = targetGrid<CCTiledGrid3D>(this))
        grid->setQuadAt(position, coords);
}

// ---- amplitude wrappers ----

CCAmplitudeAction::~CCAmplitudeAction()
{
    if (m_pOther)
        m_pOther->release();
}

void CCAmplitudeAction::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pOther);
}

bool CCAmplitudeAction::initWithAction(CCAction* action, float duration)
{
    // Only interval actions can be wrapped; an instant action fails the cast and is refused.
    auto* other = dynamic_cast<CCActionInterval*>(action);
    if (!other) {
        CCLogError("Amplitude: needs a timed action");
        return false;
    }
    // The wrapper's own duration is used, not the duration of the wrapped effect.
    if (!initDuration(duration) || !nestAround("Amplitude", other))
        return false;
    m_fRate = kDefaultRate;
    // The effect is retained only after every check has passed, so a refused init holds nothing.
    other->retain();
    m_pOther = other;
    return true;
}

void CCAmplitudeAction::setRate(float rate)
{
    m_fRate = ccSaneCurveParameter(rate, ccPowerCurveEnds(rate), kDefaultRate, "Amplitude: rate");
}

void CCAmplitudeAction::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // Both start on the same target; from then on, drive sets the effect's amplitude rate on each
    // frame.
    m_pOther->startWithTarget(target);
}

void CCAmplitudeAction::drive(float rate, float time)
{
    // The rate is set before the step, so this frame's update already uses it.
    m_pOther->setAmplitudeRate(rate);
    m_pOther->update(time);
}

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::create(CCAction* action, float duration)
{
    return createWrapper<CCAccelDeccelAmplitude>(action, duration);
}

void CCAccelDeccelAmplitude::update(float time)
{
    // Rises over the first half and falls over the second: time 0.25 and time 0.75 both give f =
    // 0.5, and time 0.5 gives 1. Rate 2 then turns 0.5 into 0.25.
    float f = time * 2;
    if (f > 1)
        f = 1 - (f - 1);
    drive(powf(f, m_fRate), time);
}

CCActionInterval* CCAccelDeccelAmplitude::reverse()
{
    return create(m_pOther->reverse(), m_fDuration);
}

CCAccelAmplitude* CCAccelAmplitude::create(CCAction* action, float duration)
{
    return createWrapper<CCAccelAmplitude>(action, duration);
}

void CCAccelAmplitude::update(float time)
{
    // Starts at no amplitude and grows: rate 2 at time 0.5 gives an amplitude rate of 0.25, and
    // time 1 gives 1.
    drive(powf(time, m_fRate), time);
}

CCActionInterval* CCAccelAmplitude::reverse()
{
    return create(m_pOther->reverse(), m_fDuration);
}

CCDeccelAmplitude* CCDeccelAmplitude::create(CCAction* action, float duration)
{
    return createWrapper<CCDeccelAmplitude>(action, duration);
}

void CCDeccelAmplitude::update(float time)
{
    // Starts at full amplitude and fades: rate 2 at time 0.5 gives 0.25, and time 1 gives 0.
    drive(powf(1 - time, m_fRate), time);
}

CCActionInterval* CCDeccelAmplitude::reverse()
{
    return create(m_pOther->reverse(), m_fDuration);
}

// ---- stop and reuse ----

CCStopGrid* CCStopGrid::create()
{
    CCStopGrid* action = new CCStopGrid();
    action->autorelease();
    return action;
}

void CCStopGrid::startWithTarget(CCNode* target)
{
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target->getGrid();
    // Only an active grid is switched off; the grid itself stays on the node.
    if (grid && grid->isActive())
        grid->setActive(false);
}

CCReuseGrid* CCReuseGrid::create(int times)
{
    CCReuseGrid* action = new CCReuseGrid();
    action->m_nTimes = times;
    action->autorelease();
    return action;
}

void CCReuseGrid::startWithTarget(CCNode* target)
{
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target->getGrid();
    if (grid && grid->isActive())
        grid->setReuseGrid(grid->getReuseGrid() + m_nTimes);
}

} // namespace engine
