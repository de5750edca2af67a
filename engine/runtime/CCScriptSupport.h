// The script-engine interface: the one way the engine core talks to scripts, the
// process-wide holder of the installed engine, and the handler-entry records that wrap a
// script handler id for the scheduler and for layers.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCNode;
class CCMenuItem;
class CCNotificationCenter;
class CCCallFunc;
class CCLayer;
class CCTouch;
class CCSet;
class CCArray;
class CCTimer;
struct CCAcceleration;

// Node life-cycle events passed to sendNodeEvent.
enum {
    kCCNodeOnEnter = 0,
    kCCNodeOnExit = 1,
    kCCNodeOnEnterTransitionDidFinish = 2,
    kCCNodeOnExitTransitionDidStart = 3,
    kCCNodeOnCleanup = 4,
};

// Keypad kinds passed to sendLayerKeypadEvent.
enum {
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

// Script kinds answered by getScriptKind. For kind 2 every destroyed object is reported to
// the engine, not only the ones scripts have seen; no engine of ours answers it.
enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
    kScriptTypeReportAllObjects = 2,
};

// Implemented by the installed script engine. Handler ids are opaque to the core: it stores
// them, passes them back and asks the engine to release them.
class CCScriptEngineProtocol
{
  public:
    virtual ~CCScriptEngineProtocol() {}

    virtual int getScriptKind() = 0;
    // The object is gone for scripts, for `cause`.
    virtual void dropObjectBinding(CCObject* object, ccDropCause cause) = 0;
    virtual void releaseHandler(int handler) = 0;
    // A new independent id for the same callback, or -1.
    virtual int copyHandler(int handler) = 0;
    virtual int runString(const char* code) = 0;
    virtual int runScriptFile(const char* path) = 0;
    virtual int callGlobalFunction(const char* name) = 0;
    virtual int sendNodeEvent(CCNode* node, int event) = 0;
    virtual int sendMenuItemEvent(CCMenuItem* item) = 0;
    virtual int sendNotificationEvent(CCNotificationCenter* center, const char* name) = 0;
    virtual int sendCallFuncEvent(CCCallFunc* action, CCNode* target) = 0;
    virtual int sendScheduleTick(int handler, float dt, CCNode* node) = 0;
    // phase: 0 began, 1 moved, 2 ended, 3 cancelled.
    virtual int sendLayerTouchesEvent(CCLayer* layer, int phase, CCSet* touches) = 0;
    virtual int sendLayerTouchEvent(CCLayer* layer, int phase, CCTouch* touch) = 0;
    virtual int sendLayerKeypadEvent(CCLayer* layer, int kind) = 0;
    virtual int sendAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration) = 0;
    virtual int sendNamedEvent(int handler, const char* name, CCObject* source, const char* sourceClassName) = 0;
    virtual int sendEventWithArgs(int handler, CCArray* args) = 0;
    virtual bool reportAssert(const char* message) = 0;
};

// Holds the installed script engine; null until the game installs one.
class CCScriptEngineHolder
{
  public:
    static CCScriptEngineHolder* sharedInstance();
    // Destroys the installed engine and the holder; the next sharedInstance starts empty.
    static void purgeInstance();

    CCScriptEngineProtocol* getScriptEngine() const { return m_pScriptEngine; }
    // Destroys the current engine (if any), then installs the new one.
    void setEngine(CCScriptEngineProtocol* engine);

  private:
    CCScriptEngineHolder() = default;
    ~CCScriptEngineHolder();
    CCScriptEngineHolder(const CCScriptEngineHolder&) = delete;
    CCScriptEngineHolder& operator=(const CCScriptEngineHolder&) = delete;

    CCScriptEngineProtocol* m_pScriptEngine = nullptr;
};

// A script handler id plus an entry id unique across all entry kinds (first id is 1).
// The entry owns the handler: destroying the entry releases it with the script engine.
class CCScriptHandlerEntry : public CCObject
{
  public:
    static CCScriptHandlerEntry* create(int handler);
    ~CCScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

  protected:
    explicit CCScriptHandlerEntry(int handler);

    int m_nHandler;
    int m_nEntryId;
};

// A script function scheduled on the scheduler: a script timer plus pause and deletion flags.
class CCSchedulerScriptHandlerEntry : public CCScriptHandlerEntry
{
  public:
    static CCSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
    ~CCSchedulerScriptHandlerEntry() override;

    CCTimer* getTimer() const { return m_pTimer; }
    bool isPaused() const { return m_bPaused; }
    void markForDeletion() { m_bMarkedForDeletion = true; }
    bool isMarkedForDeletion() const { return m_bMarkedForDeletion; }

  private:
    CCSchedulerScriptHandlerEntry(int handler, float interval, bool paused);

    CCTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion = false;
};

// The script touch handler a layer keeps while scripts receive its touches.
class CCTouchScriptHandlerEntry : public CCScriptHandlerEntry
{
  public:
    static CCTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

  private:
    CCTouchScriptHandlerEntry(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

} // namespace engine
