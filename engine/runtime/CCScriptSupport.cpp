// The script-engine holder and the script handler entries.
#include "engine/runtime/CCScriptSupport.h"

#include "engine/runtime/CCScheduler.h"

namespace engine {

namespace {

// The process-wide holder, created on first use by sharedInstance and deleted and reset to null by
// purgeInstance.
CCScriptEngineHolder* s_holder = nullptr;
// Shared by all entry kinds; pre-incremented, so the first entry gets 1.
int s_entryCounter = 0;

}  // namespace

// ---------------------------------------------------------------------------------------
// CCScriptEngineHolder

CCScriptEngineHolder* CCScriptEngineHolder::sharedInstance() {
    // Lazy creation: after purgeInstance the next call builds a fresh holder with no engine
    // installed.
    if (!s_holder) {
        s_holder = new CCScriptEngineHolder();
    }
    return s_holder;
}

void CCScriptEngineHolder::purgeInstance() {
    // Deleting the holder runs its destructor, which destroys the installed engine through
    // setEngine(nullptr).
    delete s_holder;
    s_holder = nullptr;
}

// Going through setEngine keeps the engine pointer null while the old engine is being deleted.
CCScriptEngineHolder::~CCScriptEngineHolder() { setEngine(nullptr); }

void CCScriptEngineHolder::setEngine(CCScriptEngineProtocol* engine) {
    // Installing the engine that is already installed does nothing; without this check the engine
    // would be deleted and then stored again.
    if (engine == m_pScriptEngine) {
        return;
    }
    // Clear the pointer first: objects destroyed with the old engine must not call it.
    CCScriptEngineProtocol* old = m_pScriptEngine;
    m_pScriptEngine = nullptr;
    delete old;
    m_pScriptEngine = engine;
}

// ---------------------------------------------------------------------------------------
// CCScriptHandlerEntry

CCScriptHandlerEntry::CCScriptHandlerEntry(int handler) : m_nHandler(handler), m_nEntryId(++s_entryCounter) {}

// A handler of 0 means nothing to release. With no engine installed the id is not handed back, but
// m_nHandler is zeroed either way.
CCScriptHandlerEntry::~CCScriptHandlerEntry() {
    if (m_nHandler != 0) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine()) {
            engine->releaseHandler(m_nHandler);
        }
        m_nHandler = 0;
    }
}

// Each create here returns an autoreleased object, so a caller that keeps the entry must retain
// it.
CCScriptHandlerEntry* CCScriptHandlerEntry::create(int handler) {
    CCScriptHandlerEntry* entry = new CCScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

// ---------------------------------------------------------------------------------------
// CCSchedulerScriptHandlerEntry

CCSchedulerScriptHandlerEntry::CCSchedulerScriptHandlerEntry(int handler, float interval, bool paused)
    : CCScriptHandlerEntry(handler), m_pTimer(nullptr), m_bPaused(paused) {
    // Autorelease followed by retain leaves one net reference with the entry once the pool drains;
    // the release in the destructor balances it.
    m_pTimer = new CCTimer();
    m_pTimer->initScriptTimer(handler, interval);
    m_pTimer->autorelease();
    m_pTimer->retain();
}

// Releasing the timer here does not touch the handler; the base destructor releases that
// afterwards.
CCSchedulerScriptHandlerEntry::~CCSchedulerScriptHandlerEntry() { m_pTimer->release(); }

CCSchedulerScriptHandlerEntry* CCSchedulerScriptHandlerEntry::create(int handler, float interval, bool paused) {
    CCSchedulerScriptHandlerEntry* entry = new CCSchedulerScriptHandlerEntry(handler, interval, paused);
    entry->autorelease();
    return entry;
}

// ---------------------------------------------------------------------------------------
// CCTouchScriptHandlerEntry

CCTouchScriptHandlerEntry::CCTouchScriptHandlerEntry(int handler, bool isMultiTouches, int priority,
                                                     bool swallowsTouches)
    : CCScriptHandlerEntry(handler),
      m_bIsMultiTouches(isMultiTouches),
      m_nPriority(priority),
      m_bSwallowsTouches(swallowsTouches) {}

CCTouchScriptHandlerEntry* CCTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                             bool swallowsTouches) {
    CCTouchScriptHandlerEntry* entry = new CCTouchScriptHandlerEntry(handler, isMultiTouches, priority,
                                                                     swallowsTouches);
    entry->autorelease();
    return entry;
}

}  // namespace engine
