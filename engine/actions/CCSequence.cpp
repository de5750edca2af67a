// CCSequence: the split point and the hand-over from the first action to the second.
#include "engine/actions/CCSequence.h"

#include "engine/actions/CCActionFold.h"
#include "engine/base/CCLog.h"

namespace engine {

CCSequence::~CCSequence()
{
    for (CCFiniteTimeAction* action : m_pActions) {
        if (action)
            action->release();
    }
}

void CCSequence::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    for (CCFiniteTimeAction* action : m_pActions)
        visitor.visitHeld(action);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second)
{
    CCSequence* sequence = new CCSequence();
    if (!sequence->initWithTwoActions(first, second)) {
        sequence->release();
        return nullptr;
    }
    sequence->autorelease();
    return sequence;
}

CCSequence* CCSequence::create(CCArray* actions)
{
    return ccFoldActions<CCSequence>(actions, "Sequence");
}

CCSequence* CCSequence::create(CCFiniteTimeAction* first, ...)
{
    va_list args;
    va_start(args, first);
    CCSequence* sequence = createWithActionList(first, args);
    va_end(args);
    return sequence;
}

CCSequence* CCSequence::createWithActionList(CCFiniteTimeAction* first, va_list args)
{
    return ccFoldActionList<CCSequence>(first, args, "Sequence");
}

// nestAround is checked before anything is retained, so a refused nesting returns false and leaves
// any previous pair untouched.
bool CCSequence::initWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second)
{
    if (!first || !second) {
        CCLogError("Sequence: needs two actions");
        return false;
    }
    if (!nestAround("Sequence", first, second))
        return false;
    // Total length is the sum of the sanitized child durations, so children of 1 and 3 seconds
    // give 4.
    initDuration(ccSaneDuration(first->getDuration()) + ccSaneDuration(second->getDuration()));
    // The new pair is retained before the old pair is released, so re-initializing with an action
    // already held cannot drop it to zero references.
    first->retain();
    second->retain();
    for (CCFiniteTimeAction* old : m_pActions) {
        if (old)
            old->release();
    }
    m_pActions[0] = first;
    m_pActions[1] = second;
    return true;
}

CCObject* CCSequence::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCSequence* copy = ccCopyTarget<CCSequence>(zone, local);
    CCActionInterval::copyInto(zone);
    // Each child is copied; the autorelease balances copy() because initWithTwoActions retains its
    // arguments.
    copy->initWithTwoActions(static_cast<CCFiniteTimeAction*>(m_pActions[0]->copy()->autorelease()),
                             static_cast<CCFiniteTimeAction*>(m_pActions[1]->copy()->autorelease()));
    return copy;
}

void CCSequence::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // The split is the first child's share of the total: durations 1 and 3 give 0.25. m_last of -1
    // marks that no child has started yet.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    m_last = -1;
}

void CCSequence::onStop()
{
    // Only the child currently running is stopped; a finished first child was already stopped by
    // switchTo.
    if (m_last != -1)
        m_pActions[m_last]->onStop();
    CCActionInterval::onStop();
}

void CCSequence::update(float t)
{
    if (updateEndlessAt(t))
        return;
    int found = 0;
    // local stays 1.0 when the split is 0 or 1, so no division by zero happens and the selected
    // child is simply given its end.
    float local = 1.0f;
    // With split 0.25, t 0.1 maps to the first child at 0.4, and t 0.625 maps to the second at
    // (0.625 - 0.25) / 0.75 = 0.5.
    if (t < m_split) {
        if (m_split != 0.0f)
            local = t / m_split;
    } else {
        found = 1;
        if (m_split != 1.0f)
            local = (t - m_split) / (1.0f - m_split);
    }
    if (switchTo(found))
        m_pActions[found]->update(local);
}

// An endless sequence splits by time: its ratio would put the split at 0 or at no number.
void CCSequence::updateEndless(float elapsed)
{
    const float first = ccSaneDuration(m_pActions[0]->getDuration());
    // An endless first child keeps index 0 forever; otherwise, with a first child of 1 second,
    // elapsed 2.5 hands the second child 1.5.
    const int found = m_pActions[0]->isEndless() || elapsed < first ? 0 : 1;
    if (switchTo(found))
        m_pActions[found]->updateElapsed(found == 0 ? elapsed : elapsed - first);
}

bool CCSequence::switchTo(int found)
{
    if (found == 1) {
        // The first action ends before the second begins, even when a frame jumped past it.
        if (m_last == -1) {
            // On a jump straight into the second half the first child is started, set to its end
            // and stopped, so its final state is applied before the second child begins.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->onStop();
        } else if (m_last == 0) {
            m_pActions[0]->update(1.0f);
            m_pActions[0]->onStop();
        }
    } else if (m_last == 1) {
        // Time runs backwards (inside a reverse-time action).
        m_pActions[1]->update(0.0f);
        m_pActions[1]->onStop();
    }

    // A child that is already done and still current gets no more updates.
    if (found == m_last && m_pActions[found]->isDone())
        return false;
    if (found != m_last)
        m_pActions[found]->startWithTarget(m_pTarget);
    m_last = found;
    return true;
}

CCSequence* CCSequence::reverse()
{
    // The order is swapped and each child reversed: A then B becomes reverse B then reverse A; a
    // null reverse from either child makes the result null.
    return createWithTwoActions(m_pActions[1]->reverse(), m_pActions[0]->reverse());
}

} // namespace engine
