// The per-frame scheduler: priority-ordered update lists, per-target timers and scheduled
// script functions, ticked once per frame by the director. CCTimer is one timed callback.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCArray;

// A member function of a target receiving the time since its previous call.
typedef void (CCObject::*SEL_SCHEDULE)(float);
#define schedule_selector(_SELECTOR) (engine::SEL_SCHEDULE)(&_SELECTOR)

// Repeat count meaning "until unscheduled".
const unsigned int kCCRepeatForever = 0xFFFFFFFFu - 1;

// Fires a member callback of a target, or a script handler, every interval seconds,
// optionally after a delay and a limited number of times (repeat n fires n + 1 times).
class CCTimer : public CCObject
{
  public:
    CCTimer() = default;

    // A new autoreleased script timer; null never (allocation failure aside).
    static CCTimer* timerWithScriptHandler(int handler, float interval);

    bool initWithTarget(CCObject* target, SEL_SCHEDULE callback, float interval, unsigned int repeat, float delay);
    bool initScriptTimer(int handler, float interval);

    float getInterval() const { return m_fInterval; }
    void setInterval(float interval) { m_fInterval = interval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    int getScriptHandler() const { return m_nScriptHandler; }

    void update(float dt) override;

  private:
    void fire();

    CCObject* m_pTarget = nullptr; // not retained: the scheduler's timer entry holds it
    float m_fElapsed = -1.0f;      // -1: not started yet
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
    int m_nScriptHandler = 0;
};

struct _listEntry;
struct _hashUpdateEntry;
struct _hashSelectorEntry;

class CCScheduler : public CCObject
{
  public:
    CCScheduler();
    ~CCScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    // Scales every dt handed to updates, timers and script functions (not the director's own).
    // A scale that is not a finite number of at least 0 is refused with a log line.
    void setTimeScale(float timeScale);

    // One tick: updates by priority (<0, 0, >0), then timers, then script entries.
    void update(float dt) override;

    // Calls target->update(dt) every frame. Re-registering only revives a pending removal.
    void registerFrameUpdate(CCObject* target, int priority, bool paused);
    void unregisterFrameUpdate(CCObject* target);

    void scheduleTimerCallback(SEL_SCHEDULE callback, CCObject* target, float interval, unsigned int repeat,
                               float delay, bool paused);
    void scheduleTimerCallback(SEL_SCHEDULE callback, CCObject* target, float interval, bool paused);
    void unscheduleTimerCallback(SEL_SCHEDULE callback, CCObject* target);
    void unscheduleEverythingForTarget(CCObject* target);
    void unscheduleAllFromPriority(int minPriority);
    void unscheduleAllCallbacks();

    // Returns the new entry's id, for unscheduleScriptEntry.
    unsigned int scheduleScriptFunc(int handler, float interval, bool paused);
    // Marks the entry for removal at the next tick; unknown ids are ignored.
    void unscheduleScriptEntry(unsigned int entryId);

    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);

  private:
    void insertFrameUpdate(_listEntry** list, CCObject* target, int priority, bool paused);
    void appendFrameUpdate(_listEntry** list, CCObject* target, bool paused);
    void addUpdateRecord(_listEntry** list, _listEntry* entry, CCObject* target);
    void removeUpdateFromHash(_listEntry* entry);
    void removeHashElement(_hashSelectorEntry* element);
    void tickUpdateList(_listEntry* list, float dt);
    void tickTimers(float dt);
    void tickScriptEntries(float dt);
    void purgeMarkedUpdates(_listEntry* list);

    float m_fTimeScale = 1.0f;
    _listEntry* m_pUpdatesNegList = nullptr;
    _listEntry* m_pUpdates0List = nullptr;
    _listEntry* m_pUpdatesPosList = nullptr;
    _hashUpdateEntry* m_pHashForUpdates = nullptr;
    _hashSelectorEntry* m_pHashForTimers = nullptr;
    _hashSelectorEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
    bool m_bUpdateHashLocked = false;
    CCArray* m_pScriptHandlerEntries = nullptr;
};

} // namespace engine
