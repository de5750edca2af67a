// The process-wide notification centre: observers register for a name with a target and
// either a member callback or a script handler; posting a name reaches every matching one.
#pragma once

#include <cstddef>

#include "engine/base/CCObject.h"
#include "engine/base/ccNotificationObserverIndex.h"
#include "engine/base/ccWeakRef.h"

namespace engine {

// A member function of a target receiving one object.
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
#define callfuncO_selector(_SELECTOR) (engine::SEL_CallFuncO)(&_SELECTOR)

// One registration: (target, name) is its identity. Neither the target nor the object is
// retained; whoever registers removes the observer before the target goes away (a target
// deleted before that is called no more, and an object deleted is received no more). The script
// handler is the observer's own: it is released when the observer is destroyed, which a post
// delivering to it puts off until the post is over.
class CCNotificationObserver : public CCObject
{
  public:
    CCNotificationObserver(CCObject* target, SEL_CallFuncO callback, const char* name, CCObject* object);
    ~CCNotificationObserver() override;

    virtual CCObject* getTarget();
    virtual SEL_CallFuncO getSelector();
    virtual const char* getName();
    virtual CCObject* getObject();
    virtual int getHandler();
    virtual void setHandler(int handler);

    // Whether a post with this object reaches the observer: one without object, or with the
    // observer's own, reaches it; any reaches an observer registered without object.
    bool receives(CCObject* object) const { return !object || !m_bForObject || object == m_pObject; }
    // Calls the callback on the target with the object (the observer's own when null).
    void deliver(CCObject* object);

    // Its target is being destroyed: a post under way skips it from now on.
    void detach() { m_bDetached = true; }
    bool isDetached() const { return m_bDetached; }

  private:
    friend class ccNotificationObserverIndex;

    WeakRef<CCObject> m_pTarget;
    // The target as registered, part of the identity the centre finds the observer by: only
    // compared, also after the target went.
    const CCObject* m_pTargetKey;
    SEL_CallFuncO m_pfnSelector;
    char* m_pName;
    WeakRef<CCObject> m_pObject;
    bool m_bForObject; // registered with an object (which may be gone since)
    int m_nHandler = 0;
    bool m_bDetached = false;
    // Its places in the centre's registration order and among its target's observers.
    size_t m_uSlot = 0;
    size_t m_uTargetSlot = 0;
};

class CCNotificationCenter : public CCObject
{
  public:
    CCNotificationCenter();
    ~CCNotificationCenter() override;

    static CCNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    bool hasObserver(CCObject* target, const char* name);
    // Adds an observer with a member callback; nothing when (target, name) is registered.
    void addObserver(CCObject* target, SEL_CallFuncO callback, const char* name, CCObject* object);
    // Adds a script observer, which owns the handler from then on; nothing when (target, name)
    // is registered, and then the handler is released unless it is that observer's own.
    void registerScriptObserver(CCObject* target, int handler, const char* name);
    // Refuses a script registration that cannot be made (a script gave a target that was
    // destroyed, which reaches the engine as null, the target-less form): one line naming the
    // call, the notification and `reason`; the handler that came with it is released.
    void refuseScriptObserver(int handler, const char* name, const char* reason);
    void unregisterScriptObserver(CCObject* target, const char* name);
    // Removes every observer of the target; returns how many there were.
    int removeAllObservers(CCObject* target);
    // Removes every observer of a target that is being destroyed, from every centre alive.
    static void forgetTarget(CCObject* target);

    // Delivers to every observer of the name whose object is this one, or null, or when the
    // posted object is null.
    void postNotification(const char* name, CCObject* object);
    void postNotification(const char* name);

    // The script handler to run for a notification of this name: while a script observer of
    // the name is being notified, that observer's own handler; otherwise the handler of the
    // first observer of the name (0 when it has none). -1 for a null or empty name or when
    // no observer has it.
    int getObserverHandlerByName(const char* name);

    int getScriptHandler() const { return m_nScriptHandler; }

    // Work counter, for tests and benchmarks: observers looked at, over every centre, to
    // register, unregister and remove observers and to forget destroyed targets.
    static unsigned long long examinedObservers();

  private:
    void deliverToSnapshot(const char* name, CCObject* object);

    ccNotificationObserverIndex m_observers; // holds one reference to each
    int m_nScriptHandler = 0;
    // The script observer being notified during a post, else null.
    CCNotificationObserver* m_pDelivering = nullptr;
};

} // namespace engine
