// CCRepeat and CCRepeatForever.
#include "engine/actions/CCRepeat.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CCActionInstant.h"
#include "engine/base/CCLog.h"

namespace engine {

namespace {

// The most rounds one step runs, shared by a repeat and every repeat inside it (a repeat of
// repeats of zero-length rounds would otherwise multiply the bound). Rounds past it are
// counted, not run. Actions run on one thread; each thread keeps its own budget.
constexpr unsigned int kMaxRoundsPerStep = 4096;
thread_local unsigned int t_roundsLeft = 0;
thread_local unsigned int t_repeatDepth = 0;

// Open while a repeat ends rounds; the outermost one fills the budget.
class RoundBudget
{
  public:
    RoundBudget()
    {
        if (t_repeatDepth++ == 0)
            t_roundsLeft = kMaxRoundsPerStep;
    }
    ~RoundBudget() { --t_repeatDepth; }
    RoundBudget(const RoundBudget&) = delete;
    RoundBudget& operator=(const RoundBudget&) = delete;

    static void take()
    {
        if (t_roundsLeft > 0)
            --t_roundsLeft;
    }
};

} // namespace

CCRepeat::~CCRepeat()
{
    if (m_pInnerAction)
        m_pInnerAction->release();
}

void CCRepeat::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pInnerAction);
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* action, unsigned int times)
{
    CCRepeat* repeat = new CCRepeat();
    if (!repeat->initWithAction(action, times)) {
        repeat->release();
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* action, unsigned int times)
{
    if (!action) {
        CCLogError("Repeat: no action to repeat");
        return false;
    }
    const bool instant = dynamic_cast<CCActionInstant*>(action) != nullptr;
    if (instant && times == 0) {
        // The count is lowered by one for instant actions; from 0 it would wrap round and
        // the boundary loop would run billions of times in one frame.
        CCLogError("Repeat: an instant action must be repeated at least once");
        return false;
    }
    if (!nestAround("Repeat", action))
        return false;
    // Zero-length rounds add up to nothing, so all of them pass in the step that ends the first.
    initDuration(ccSaneDuration(action->getDuration()) * static_cast<float>(times));
    action->retain();
    if (m_pInnerAction)
        m_pInnerAction->release();
    m_pInnerAction = action;
    m_uTimes = instant ? times - 1 : times;
    m_bActionInstant = instant;
    m_uTotal = 0;
    return true;
}

CCObject* CCRepeat::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCRepeat* copy = ccCopyTarget<CCRepeat>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithAction(static_cast<CCFiniteTimeAction*>(m_pInnerAction->copy()->autorelease()), requestedTimes());
    return copy;
}

void CCRepeat::startWithTarget(CCNode* target)
{
    m_uTotal = 0;
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    CCActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void CCRepeat::update(float t)
{
    if (updateEndlessAt(t))
        return;
    const float step = m_pInnerAction->getDuration() / m_fDuration;
    if (t < m_fNextDt && t < 1.0f) {
        m_pInnerAction->update(fmodf(t * static_cast<float>(m_uTimes), 1.0f));
        return;
    }
    // Every repetition passed in this frame ends properly before the next one begins. At the
    // end every round but the last has passed, whatever rounding did to the boundaries.
    RoundBudget budget;
    while (roundPassed(t)) {
        skipRounds(t, step);
        if (!roundPassed(t))
            break;
        RoundBudget::take();
        m_pInnerAction->update(1.0f);
        m_uTotal++;
        m_pInnerAction->onStop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_fNextDt = boundary(m_uTotal, step);
    }
    if (t >= 1.0f && m_uTotal < m_uTimes)
        m_uTotal++;
    if (m_bActionInstant)
        return;
    if (m_uTotal == m_uTimes) {
        m_pInnerAction->update(1.0f);
        m_pInnerAction->onStop();
    } else {
        // The offset into the current round, scaled to the round's length so that the inner
        // action goes on from where the boundary restarted it (1 exactly on a boundary).
        const float roundStart = m_fNextDt - step;
        m_pInnerAction->update(step > 0 ? (t - roundStart) / step : 1.0f);
    }
}

// The first round never ends: either it is endless itself, or the repeat's length was too
// large for a float, which is taken as endless with everything in it.
void CCRepeat::updateEndless(float elapsed)
{
    m_pInnerAction->updateElapsed(elapsed);
}

float CCRepeat::boundary(unsigned int rounds, float step)
{
    return static_cast<float>((rounds + 1.0) * step);
}

bool CCRepeat::roundPassed(float t) const
{
    return m_uTotal < m_uTimes && (t > m_fNextDt || (t >= 1.0f && m_uTotal + 1 < m_uTimes));
}

// Rounds passed in one step beyond the budget (an instant action repeated four billion
// times, zero-length rounds, or rounds far shorter than a frame) are counted, not run: the
// step stays short. An even number is skipped, so that an action that toggles ends as it
// would have (with the budget spent, that may leave one more round to run).
void CCRepeat::skipRounds(float t, float step)
{
    const double passed = t >= 1.0f || step <= 0.0f ? m_uTimes : std::min<double>(m_uTimes, std::floor(t / step));
    if (passed - m_uTotal <= t_roundsLeft)
        return;
    const unsigned int skipped = static_cast<unsigned int>(passed - m_uTotal - t_roundsLeft) & ~1u;
    m_uTotal += skipped;
    m_fNextDt = boundary(m_uTotal, step);
}

bool CCRepeat::isDone()
{
    return m_uTotal == m_uTimes;
}

void CCRepeat::onStop()
{
    m_pInnerAction->onStop();
    CCActionInterval::onStop();
}

CCRepeat* CCRepeat::reverse()
{
    return create(m_pInnerAction->reverse(), requestedTimes());
}

// ---- CCRepeatForever ----

CCRepeatForever::~CCRepeatForever()
{
    if (m_pInnerAction)
        m_pInnerAction->release();
}

void CCRepeatForever::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* action)
{
    CCRepeatForever* repeat = new CCRepeatForever();
    if (!repeat->initWithAction(action)) {
        repeat->release();
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

bool CCRepeatForever::initWithAction(CCActionInterval* action)
{
    if (!action) {
        CCLogError("RepeatForever: no action to repeat");
        return false;
    }
    if (!nestAround("RepeatForever", action))
        return false;
    action->retain();
    if (m_pInnerAction)
        m_pInnerAction->release();
    m_pInnerAction = action;
    return true;
}

CCObject* CCRepeatForever::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCRepeatForever* copy = ccCopyTarget<CCRepeatForever>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithAction(static_cast<CCActionInterval*>(m_pInnerAction->copy()->autorelease()));
    return copy;
}

void CCRepeatForever::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void CCRepeatForever::advance(float dt)
{
    m_pInnerAction->advance(dt);
    if (!m_pInnerAction->isDone())
        return;
    const float overshoot = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
    m_pInnerAction->startWithTarget(m_pTarget);
    // The first advance only clears the restarted action's first tick; the second one
    // carries the time that ran past the end into the new round.
    m_pInnerAction->advance(0.0f);
    m_pInnerAction->advance(overshoot);
}

bool CCRepeatForever::isDone()
{
    return false;
}

CCRepeatForever* CCRepeatForever::reverse()
{
    return create(m_pInnerAction->reverse());
}

} // namespace engine
