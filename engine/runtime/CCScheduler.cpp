// The scheduler and its timers. Everything runs on the main thread. While a tick walks the
// lists, removals of per-frame updates are only marked and carried out at the end of the
// tick; a timer or timer entry removed during its own step is kept alive ("salvaged") until
// the step returns.
#include "engine/runtime/CCScheduler.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <uthash.h>
#include <utlist.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccDuration.h"
#include "engine/base/ccObjectList.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

// One per-frame update in one of the three priority lists.
struct _listEntry
{
    _listEntry* prev;
    _listEntry* next;
    CCObject* target;
    // Orders entries inside the negative and positive lists; entries in the zero list keep
    // registration order.
    int priority;
    bool paused;
    // Set when the target is unregistered during a tick. The entry is then skipped and later
    // unlinked by purgeMarkedUpdates.
    bool markedForDeletion;
};

// Finds a target's list entry; holds the scheduler's reference to the target.
struct _hashUpdateEntry
{
    // The head of whichever of the three lists holds `entry`, so removal unlinks from the right
    // one.
    _listEntry** list;
    _listEntry* entry;
    CCObject* target;
    UT_hash_handle hh;
};

// The timers of one target; holds the scheduler's reference to the target.
struct _hashSelectorEntry
{
    ccObjectList* timers;
    CCObject* target;
    // The index tickTimers is stepping. unscheduleTimerCallback shifts it when it removes a timer
    // at or before it.
    unsigned int timerIndex;
    CCTimer* currentTimer;
    // True once an unschedule call has taken an extra reference on currentTimer. That keeps the
    // timer alive until its update returns, and tickTimers then releases it.
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

namespace {

// A broken update list is a programming error the scheduler cannot recover from.
void checkListLink(bool ok)
{
    if (!ok) {
        std::fprintf(stderr, "Assert failed: %s (engine/CCScheduler:%d)\n", "(element->entry)->prev != NULL", 502);
        // Ends the process instead of unlinking through a broken list.
        std::abort();
    }
}

// Whether `elapsed` seconds cover a span a script or caller gave: a zero-like span (NaN too)
// at once, an endless one never, whatever the time scale.
bool covers(float elapsed, float span)
{
    const float sane = ccSaneDuration(span);
    // Ordinary spans fire once `elapsed` reaches the span value returned by ccSaneDuration.
    return !std::isinf(sane) && elapsed >= sane;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CCTimer

CCTimer* CCTimer::timerWithScriptHandler(int handler, float interval)
{
    CCTimer* timer = new CCTimer();
    // The clock starts at -1, so the first update only starts it and does not fire.
    timer->initScriptTimer(handler, interval);
    timer->autorelease();
    return timer;
}

bool CCTimer::initWithTarget(CCObject* target, SEL_SCHEDULE callback, float interval, unsigned int repeat, float delay)
{
    m_pTarget = target;
    m_pfnSelector = callback;
    // -1 is the "not started" mark tested in update.
    m_fElapsed = -1.0f;
    m_fInterval = interval;
    m_fDelay = delay;
    // A delay of zero or less means no delay phase, and the first firing waits for one interval.
    m_bUseDelay = delay > 0.0f;
    m_uRepeat = repeat;
    m_bRunForever = repeat == kCCRepeatForever;
    return true;
}

bool CCTimer::initScriptTimer(int handler, float interval)
{
    m_nScriptHandler = handler;
    m_fInterval = interval;
    m_fElapsed = -1.0f;
    return true;
}

void CCTimer::fire()
{
    // A timer with both a native callback and a script handler runs the callback first. Both
    // receive the elapsed time, not the frame step.
    if (m_pTarget && m_pfnSelector) {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
    }
    if (m_nScriptHandler) {
        // Without a script engine the script tick is dropped.
        if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine()) {
            engine->sendScheduleTick(m_nScriptHandler, m_fElapsed, nullptr);
        }
    }
}

void CCTimer::update(float dt)
{
    // The first tick's step is discarded; counting starts on the second tick.
    if (m_fElapsed == -1.0f) {
        // The first tick only starts the clock.
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }
    // A step that is not a number leaves the clock where it was, as it does for actions;
    // otherwise the timer would never fire again.
    const float elapsed = m_fElapsed + dt;
    if (std::isnan(elapsed)) {
        return;
    }
    m_fElapsed = elapsed;
    // Leftover time past the interval is dropped. With interval 1.0 and elapsed 1.3, the timer
    // fires and restarts at 0, not 0.3.
    if (m_bRunForever && !m_bUseDelay) {
        if (covers(m_fElapsed, m_fInterval)) {
            fire();
            m_fElapsed = 0.0f;
        }
        return;
    }
    if (m_bUseDelay) {
        // The remainder is kept so the first interval counts from the end of the delay. With delay
        // 2 and elapsed 2.5, the timer fires and keeps 0.5, so an interval of 1 fires again 0.5 s
        // later.
        if (covers(m_fElapsed, m_fDelay)) {
            fire();
            m_fElapsed -= m_fDelay;
            ++m_uTimesExecuted;
            m_bUseDelay = false;
        }
    } else if (covers(m_fElapsed, m_fInterval)) {
        fire();
        m_fElapsed = 0.0f;
        ++m_uTimesExecuted;
    }
    // The count must exceed repeat, so a timer fires repeat + 1 times. For example, repeat 2 gives
    // three firings, counting the delayed one, before it is unscheduled.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) {
        // A script timer names no target, so this request does nothing for it.
        CCDirector::sharedDirector()->getScheduler()->unscheduleTimerCallback(m_pfnSelector, m_pTarget);
    }
}

// ---------------------------------------------------------------------------------------
// CCScheduler: construction

CCScheduler::CCScheduler() = default;

void CCScheduler::setTimeScale(float timeScale)
{
    // NaN would stop every timer for good, a negative scale would run their clocks backwards
    // and an endless one makes a frame without time NaN.
    if (!(timeScale >= 0.0f && std::isfinite(timeScale))) {
        CCLogError("Scheduler: time scale %g refused; it stays %g", double(timeScale), double(m_fTimeScale));
        return;
    }
    m_fTimeScale = timeScale;
}

CCScheduler::~CCScheduler()
{
    // Releases every target reference held for timers and updates, then the script entry array.
    unscheduleAllCallbacks();
    if (m_pScriptHandlerEntries) {
        m_pScriptHandlerEntries->release();
        m_pScriptHandlerEntries = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Per-frame updates

void CCScheduler::addUpdateRecord(_listEntry** list, _listEntry* entry, CCObject* target)
{
    _hashUpdateEntry* record = new _hashUpdateEntry();
    record->list = list;
    record->entry = entry;
    record->target = target;
    // Each registered target is retained until its record is removed.
    target->retain();
    HASH_ADD_PTR(m_pHashForUpdates, target, record);
}

void CCScheduler::appendFrameUpdate(_listEntry** list, CCObject* target, bool paused)
{
    _listEntry* entry = new _listEntry{nullptr, nullptr, target, 0, paused, false};
    DL_APPEND(*list, entry);
    addUpdateRecord(list, entry, target);
}

void CCScheduler::insertFrameUpdate(_listEntry** list, CCObject* target, int priority, bool paused)
{
    _listEntry* entry = new _listEntry{nullptr, nullptr, target, priority, paused, false};
    // Before the first entry of greater priority: equal priorities keep registration order.
    _listEntry* at = *list;
    // Walks past entries of lower or equal priority. Inserting -3 into -5, -3, -3, -1 stops at -1,
    // so the new entry lands after the existing -3 entries.
    while (at && at->priority <= priority) {
        at = at->next;
    }
    if (at) {
        DL_PREPEND_ELEM(*list, at, entry);
    } else {
        DL_APPEND(*list, entry);
    }
    addUpdateRecord(list, entry, target);
}

void CCScheduler::registerFrameUpdate(CCObject* target, int priority, bool paused)
{
    if (!target) {
        return;
    }
    _hashUpdateEntry* existing = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, existing);
    // A second registration keeps the first one's priority and paused state. It only clears a
    // pending deletion mark, so a target unregistered and registered again within one tick keeps
    // running.
    if (existing) {
        existing->entry->markedForDeletion = false;
        return;
    }
    if (priority == 0) {
        appendFrameUpdate(&m_pUpdates0List, target, paused);
    } else if (priority < 0) {
        insertFrameUpdate(&m_pUpdatesNegList, target, priority, paused);
    } else {
        insertFrameUpdate(&m_pUpdatesPosList, target, priority, paused);
    }
}

void CCScheduler::unregisterFrameUpdate(CCObject* target)
{
    if (!target) {
        return;
    }
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (!record) {
        return;
    }
    // Unlinking during a tick would change the list under tickUpdateList, so the entry is only
    // marked there.
    if (m_bUpdateHashLocked) {
        record->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(record->entry);
    }
}

void CCScheduler::removeUpdateFromHash(_listEntry* entry)
{
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, record);
    if (!record) {
        return;
    }
    // In utlist lists every linked element has a non-null prev, since the head's points to the
    // tail, so a null prev means the list is broken.
    checkListLink(record->entry->prev != nullptr);
    DL_DELETE(*record->list, record->entry);
    delete record->entry;
    CCObject* target = record->target;
    HASH_DEL(m_pHashForUpdates, record);
    delete record;
    // Last, so a target destroyed here may call back into the scheduler.
    target->release();
}

// ---------------------------------------------------------------------------------------
// Timers

void CCScheduler::scheduleTimerCallback(SEL_SCHEDULE callback, CCObject* target, float interval, bool paused)
{
    // Repeats forever with no delay.
    scheduleTimerCallback(callback, target, interval, kCCRepeatForever, 0.0f, paused);
}

void CCScheduler::scheduleTimerCallback(SEL_SCHEDULE callback, CCObject* target, float interval, unsigned int repeat,
                                        float delay, bool paused)
{
    if (!callback || !target) {
        CCLogError("Scheduler: a timer needs a callback and a target");
        return;
    }
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    // The first timer for a target creates its entry and retains the target. The paused flag comes
    // from that first call only.
    if (!element) {
        element = new _hashSelectorEntry();
        element->target = target;
        element->paused = paused;
        target->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, element);
    }
    if (!element->timers) {
        element->timers = ccObjectListCreate(10);
    } else {
        for (unsigned int i = 0; i < element->timers->count; ++i) {
            CCTimer* timer = static_cast<CCTimer*>(element->timers->slots[i]);
            // Scheduling a callback that already has a timer only changes its interval. Repeat,
            // delay and elapsed time stay as they were, and no second timer is made.
            if (timer->getSelector() == callback) {
                timer->setInterval(interval);
                return;
            }
        }
        ccObjectListEnsureExtraCapacity(element->timers, 1);
    }
    CCTimer* timer = new CCTimer();
    timer->initWithTarget(target, callback, interval, repeat, delay);
    ccObjectListAppend(element->timers, timer);
    // Drops the reference that `new` gave.
    timer->release();
}

void CCScheduler::removeHashElement(_hashSelectorEntry* element)
{
    ccObjectListDestroy(element->timers);
    CCObject* target = element->target;
    HASH_DEL(m_pHashForTimers, element);
    delete element;
    // The target is released last, as in removeUpdateFromHash, after the entry is gone from the
    // hash.
    target->release();
}

void CCScheduler::unscheduleTimerCallback(SEL_SCHEDULE callback, CCObject* target)
{
    if (!callback || !target) {
        return;
    }
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (!element || !element->timers) {
        return;
    }
    for (unsigned int i = 0; i < element->timers->count; ++i) {
        CCTimer* timer = static_cast<CCTimer*>(element->timers->slots[i]);
        if (timer->getSelector() != callback) {
            continue;
        }
        // Removing the timer being stepped takes one extra reference, so its update can return
        // safely.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            timer->retain();
            element->currentTimerSalvaged = true;
        }
        ccObjectListRemoveAt(element->timers, i, true);
        // Keep the tick's index on the timer that followed the removed one.
        if (element->timerIndex >= i) {
            --element->timerIndex;
        }
        if (element->timers->count == 0) {
            // The entry being walked stays in the hash; tickTimers removes it once its step ends.
            if (element == m_pCurrentTarget) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

void CCScheduler::unscheduleEverythingForTarget(CCObject* target)
{
    if (!target) {
        return;
    }
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        // Salvages the current timer before all timers are released, as unscheduleTimerCallback
        // does.
        if (element->timers && ccObjectListContains(element->timers, element->currentTimer) &&
            !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        if (element->timers) {
            ccObjectListReleaseAll(element->timers);
        }
        if (element == m_pCurrentTarget) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    // Also drops the target's per-frame update; script entries are untouched.
    unregisterFrameUpdate(target);
}

void CCScheduler::unscheduleAllCallbacks()
{
    unscheduleAllFromPriority(INT_MIN);
}

void CCScheduler::unscheduleAllFromPriority(int minPriority)
{
    for (_hashSelectorEntry* element = m_pHashForTimers; element;) {
        // The next entry is read first because the call below may delete this one.
        _hashSelectorEntry* next = static_cast<_hashSelectorEntry*>(element->hh.next);
        unscheduleEverythingForTarget(element->target);
        element = next;
    }
    _listEntry* entry;
    _listEntry* tmp;
    // Timers go for every target regardless of priority. Updates go only where their priority is
    // at least `minPriority`, so a list whose priorities all lie below it is skipped.
    if (minPriority < 0) {
        DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp)
        {
            if (entry->priority >= minPriority) {
                unregisterFrameUpdate(entry->target);
            }
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp)
        {
            unregisterFrameUpdate(entry->target);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp)
    {
        if (entry->priority >= minPriority) {
            unregisterFrameUpdate(entry->target);
        }
    }
    if (m_pScriptHandlerEntries) {
        // Script entries are all removed, whatever their priority.
        m_pScriptHandlerEntries->removeAllObjects();
    }
}

// ---------------------------------------------------------------------------------------
// Script functions

unsigned int CCScheduler::scheduleScriptFunc(int handler, float interval, bool paused)
{
    CCSchedulerScriptHandlerEntry* entry = CCSchedulerScriptHandlerEntry::create(handler, interval, paused);
    if (!m_pScriptHandlerEntries) {
        // The array is created on first use and retained until the destructor.
        m_pScriptHandlerEntries = CCArray::createWithCapacity(20);
        m_pScriptHandlerEntries->retain();
    }
    m_pScriptHandlerEntries->addObject(entry);
    return static_cast<unsigned int>(entry->getEntryId());
}

void CCScheduler::unscheduleScriptEntry(unsigned int entryId)
{
    if (!m_pScriptHandlerEntries) {
        return;
    }
    // Searches from the end and only marks the first match. tickScriptEntries takes marked entries
    // out on its next pass.
    for (unsigned int i = m_pScriptHandlerEntries->count(); i-- > 0;) {
        auto* entry = static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (static_cast<unsigned int>(entry->getEntryId()) == entryId) {
            entry->markForDeletion();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Pausing

void CCScheduler::pauseTarget(CCObject* target)
{
    if (!target) {
        return;
    }
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        // Pausing affects the target's timers and its per-frame update, not script entries.
        element->paused = true;
    }
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) {
        record->entry->paused = true;
    }
}

void CCScheduler::resumeTarget(CCObject* target)
{
    if (!target) {
        return;
    }
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &target, element);
    if (element) {
        element->paused = false;
    }
    _hashUpdateEntry* record = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &target, record);
    if (record) {
        record->entry->paused = false;
    }
}

// ---------------------------------------------------------------------------------------
// The tick

void CCScheduler::tickUpdateList(_listEntry* list, float dt)
{
    _listEntry* entry;
    _listEntry* tmp;
    DL_FOREACH_SAFE(list, entry, tmp)
    {
        // Paused and marked entries are skipped. Marked ones stay linked until the purge at the
        // end of the tick.
        if (!entry->paused && !entry->markedForDeletion) {
            entry->target->update(dt);
        }
    }
}

void CCScheduler::tickTimers(float dt)
{
    for (_hashSelectorEntry* element = m_pHashForTimers; element;) {
        // Marks the entry being walked, so emptying it during the walk only sets
        // m_bCurrentTargetSalvaged.
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;
        if (!element->paused) {
            // The count is read on every pass: a timer added during the step runs in it.
            for (element->timerIndex = 0; element->timers && element->timerIndex < element->timers->count;
                 ++element->timerIndex) {
                element->currentTimer = static_cast<CCTimer*>(element->timers->slots[element->timerIndex]);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                // Releases the extra reference an unschedule call took while this timer was
                // running.
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        // Read before a possible removal of this entry.
        _hashSelectorEntry* next = static_cast<_hashSelectorEntry*>(element->hh.next);
        // Removes a salvaged entry only if it is still empty. If a timer was scheduled again
        // during the step, the entry is kept.
        if (m_bCurrentTargetSalvaged && (!element->timers || element->timers->count == 0)) {
            removeHashElement(element);
        }
        element = next;
    }
    // No entry is current outside the timer walk, so removals from script functions happen at once.
    m_pCurrentTarget = nullptr;
    m_bCurrentTargetSalvaged = false;
}

void CCScheduler::tickScriptEntries(float dt)
{
    if (!m_pScriptHandlerEntries) {
        return;
    }
    // Walks backwards so removeObjectAtIndex(i) shifts only entries already visited.
    for (unsigned int i = m_pScriptHandlerEntries->count(); i-- > 0;) {
        // A script function may have removed every entry meanwhile.
        if (i >= m_pScriptHandlerEntries->count()) {
            continue;
        }
        auto* entry = static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if (entry->isMarkedForDeletion()) {
            m_pScriptHandlerEntries->removeObjectAtIndex(i);
        } else if (!entry->isPaused()) {
            // Keeps the entry alive while its script function runs, even if that function removes
            // the entry from the array.
            entry->retain();
            entry->getTimer()->update(dt);
            entry->release();
        }
    }
}

void CCScheduler::purgeMarkedUpdates(_listEntry* list)
{
    _listEntry* entry;
    _listEntry* tmp;
    DL_FOREACH_SAFE(list, entry, tmp)
    {
        if (entry->markedForDeletion) {
            removeUpdateFromHash(entry);
        }
    }
}

void CCScheduler::update(float dt)
{
    m_bUpdateHashLocked = true;
    // Every phase sees the scaled step. With a scale of 0.5, a 0.016 frame counts as 0.008.
    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }
    tickUpdateList(m_pUpdatesNegList, dt);
    tickUpdateList(m_pUpdates0List, dt);
    tickUpdateList(m_pUpdatesPosList, dt);
    tickTimers(dt);
    tickScriptEntries(dt);
    // Purging happens after timers and script entries, so updates unregistered in any phase are
    // removed here while the hash is still marked locked.
    purgeMarkedUpdates(m_pUpdatesNegList);
    purgeMarkedUpdates(m_pUpdates0List);
    purgeMarkedUpdates(m_pUpdatesPosList);
    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

} // namespace engine
