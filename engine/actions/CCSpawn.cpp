// CCSpawn: both actions get the same progress; the shorter one ends early through a delay.
#include "engine/actions/CCSpawn.h"

#include <algorithm>

#include "engine/actions/CCActionFold.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"

namespace engine {

CCSpawn::~CCSpawn()
{
    if (m_pOne)
        m_pOne->release();
    if (m_pTwo)
        m_pTwo->release();
}

void CCSpawn::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pOne);
    visitor.visitHeld(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two)
{
    CCSpawn* spawn = new CCSpawn();
    if (!spawn->initWithTwoActions(one, two)) {
        spawn->release();
        return nullptr;
    }
    spawn->autorelease();
    return spawn;
}

CCSpawn* CCSpawn::create(CCArray* actions)
{
    return ccFoldActions<CCSpawn>(actions, "Spawn");
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* first, ...)
{
    va_list args;
    va_start(args, first);
    CCSpawn* spawn = createWithActionList(first, args);
    va_end(args);
    return spawn;
}

CCSpawn* CCSpawn::createWithActionList(CCFiniteTimeAction* first, va_list args)
{
    return ccFoldActionList<CCSpawn>(first, args, "Spawn");
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two)
{
    if (!one || !two) {
        CCLogError("Spawn: needs two actions");
        return false;
    }
    // Durations are sanitized before comparing, and the spawn lasts as long as the longer child.
    const float d1 = ccSaneDuration(one->getDuration());
    const float d2 = ccSaneDuration(two->getDuration());
    initDuration(std::max(d1, d2));
    // The shorter child is wrapped in a sequence with a delay of the difference: durations 2 and 5
    // turn the first child into a sequence of the action plus a 3-second delay, so both last 5.
    // Equal durations need no padding.
    if (d1 > d2) {
        two = CCSequence::createWithTwoActions(two, CCDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = CCSequence::createWithTwoActions(one, CCDelayTime::create(d2 - d1));
    }
    // The lengthening sequence nests one level more (and is refused at the bound).
    if (!one || !two || !nestAround("Spawn", one, two))
        return false;
    // The new pair is retained before the old pair is released, so re-initializing with a child
    // already held is harmless.
    one->retain();
    two->retain();
    if (m_pOne)
        m_pOne->release();
    if (m_pTwo)
        m_pTwo->release();
    m_pOne = one;
    m_pTwo = two;
    return true;
}

CCObject* CCSpawn::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCSpawn* copy = ccCopyTarget<CCSpawn>(zone, local);
    CCActionInterval::copyInto(zone);
    // Copying a padded child copies its sequence and delay; in the copy both children are then the
    // same length, so no second pad is added.
    copy->initWithTwoActions(static_cast<CCFiniteTimeAction*>(m_pOne->copy()->autorelease()),
                             static_cast<CCFiniteTimeAction*>(m_pTwo->copy()->autorelease()));
    return copy;
}

void CCSpawn::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // Both children start at once on the same node.
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void CCSpawn::onStop()
{
    m_pOne->onStop();
    m_pTwo->onStop();
    CCActionInterval::onStop();
}

void CCSpawn::update(float t)
{
    if (updateEndlessAt(t))
        return;
    // Both children get the same progress; a child padded from 2 to 5 seconds plays its action
    // over the first 0.4 and then idles in the delay.
    if (m_pOne)
        m_pOne->update(t);
    if (m_pTwo)
        m_pTwo->update(t);
}

// Beside an endless action the other one plays in its own time (its pad is endless too).
void CCSpawn::updateEndless(float elapsed)
{
    // Each child receives the raw elapsed time and keeps its own clock.
    m_pOne->updateElapsed(elapsed);
    m_pTwo->updateElapsed(elapsed);
}

CCSpawn* CCSpawn::reverse()
{
    // A padded child reverses as a sequence, so its padding comes first and its action plays at
    // the end; if a reverse is null, the result is null.
    return createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse());
}

} // namespace engine
