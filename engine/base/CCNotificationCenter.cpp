// The notification centre and its observers.
#include "engine/base/CCNotificationCenter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

namespace {

// Created on first request; holds the reference from new until purgeNotificationCenter or the
// centre's destructor clears it.
CCNotificationCenter* s_sharedCenter = nullptr;

// Every centre alive, so that a destroyed target can leave all of them.
std::vector<CCNotificationCenter*>& liveCenters()
{
    // Constructors add each centre here and destructors remove it, so the list holds only live
    // centres.
    static std::vector<CCNotificationCenter*> centers;
    return centers;
}

char* copyText(const char* text)
{
    // A null name becomes an empty string, so m_pName is never null; it is freed with delete[] in
    // the destructor.
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

bool sameName(const char* a, const char* b)
{
    // Null matches nothing, not even another null.
    return a && b && std::strcmp(a, b) == 0;
}

void releaseScriptHandler(int handler)
{
    // 0 means the observer has no script handler.
    if (handler == 0)
        return;
    // Without a script engine, the handler is left unreleased.
    if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

void releaseAll(const std::vector<CCNotificationObserver*>& observers)
{
    for (CCNotificationObserver* observer : observers)
        observer->release();
}

// Holds a post's receivers: the set as it was when the post began.
class Snapshot
{
  public:
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    // Releasing only after the delivery loop ends keeps an observer that a receiver unregisters
    // alive, and its handler held, until the post is over.
    ~Snapshot() { releaseAll(m_observers); }

    void add(CCNotificationObserver* observer)
    {
        observer->retain();
        m_observers.push_back(observer);
    }
    const std::vector<CCNotificationObserver*>& observers() const { return m_observers; }

  private:
    std::vector<CCNotificationObserver*> m_observers;
};

} // namespace

// ---- CCNotificationObserver ----

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO callback, const char* name,
                                               CCObject* object)
    : m_pTarget(target), m_pTargetKey(target), m_pfnSelector(callback), m_pName(copyText(name)), m_pObject(object),
      m_bForObject(object != nullptr)
{
}

// Releasing the handler here ties its lifetime to the observer, including the extra references a
// post's snapshot takes.
CCNotificationObserver::~CCNotificationObserver()
{
    releaseScriptHandler(m_nHandler);
    delete[] m_pName;
}

CCObject* CCNotificationObserver::getTarget()
{
    return m_pTarget;
}
SEL_CallFuncO CCNotificationObserver::getSelector()
{
    return m_pfnSelector;
}
const char* CCNotificationObserver::getName()
{
    return m_pName;
}
CCObject* CCNotificationObserver::getObject()
{
    return m_pObject;
}
int CCNotificationObserver::getHandler()
{
    return m_nHandler;
}
void CCNotificationObserver::setHandler(int handler)
{
    m_nHandler = handler;
}

void CCNotificationObserver::deliver(CCObject* object)
{
    // A target that has gone reads as null through the weak reference, so it is never called.
    if (!m_pTarget || !m_pfnSelector)
        return;
    (m_pTarget->*m_pfnSelector)(object ? object : m_pObject.get());
}

// ---- CCNotificationCenter ----

CCNotificationCenter::CCNotificationCenter()
{
    liveCenters().push_back(this);
}

CCNotificationCenter::~CCNotificationCenter()
{
    auto& centers = liveCenters();
    // Leaving the list first keeps forgetTarget from reaching a centre that is being torn down.
    centers.erase(std::remove(centers.begin(), centers.end(), this), centers.end());
    if (s_sharedCenter == this) // released by someone else than purgeNotificationCenter
        s_sharedCenter = nullptr;
    ccNotificationObserverIndex::Observers observers;
    m_observers.removeAll(observers);
    // Observers are taken out of the index before any is released, so a release cannot reach an
    // index that is still being changed.
    releaseAll(observers);
}

void CCNotificationCenter::forgetTarget(CCObject* target)
{
    if (!target)
        return;
    // Nothing is released until every centre is done: a released observer's handler goes back
    // to the script engine, whose collector may then destroy objects, centres included.
    ccNotificationObserverIndex::Observers removed;
    // Collects from every centre before releasing any, because a release can destroy centres and
    // change the list being walked.
    for (CCNotificationCenter* center : liveCenters())
        center->m_observers.removeTarget(target, removed);
    for (CCNotificationObserver* observer : removed)
        observer->detach();
    releaseAll(removed);
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter()
{
    if (!s_sharedCenter)
        s_sharedCenter = new CCNotificationCenter();
    return s_sharedCenter;
}

void CCNotificationCenter::purgeNotificationCenter()
{
    if (!s_sharedCenter)
        return;
    // Drops the shared reference; a post under way holds its own, so the centre may outlive this
    // call.
    s_sharedCenter->release();
    s_sharedCenter = nullptr;
}

bool CCNotificationCenter::hasObserver(CCObject* target, const char* name)
{
    return m_observers.find(target, name) != nullptr;
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO callback, const char* name, CCObject* object)
{
    // A null name is refused silently; for a (target, name) pair that is already registered, the
    // first callback and object stay.
    if (!name || hasObserver(target, name))
        return;
    m_observers.add(new CCNotificationObserver(target, callback, name, object));
}

void CCNotificationCenter::registerScriptObserver(CCObject* target, int handler, const char* name)
{
    CCNotificationObserver* existing = m_observers.find(target, name);
    // A null name finds no existing observer and falls through to the release below.
    if (name && !existing) {
        CCNotificationObserver* observer = new CCNotificationObserver(target, nullptr, name, nullptr);
        observer->setHandler(handler);
        m_observers.add(observer);
        return;
    }
    // Refused: the handler came with the registration, unless it is the one already there.
    if (!existing || existing->getHandler() != handler)
        releaseScriptHandler(handler);
}

void CCNotificationCenter::refuseScriptObserver(int handler, const char* name, const char* reason)
{
    if (name)
        CCLogError("NotificationCenter: registerScriptObserver for '%s' refused: %s", name, reason);
    else
        CCLogError("NotificationCenter: registerScriptObserver for no name (nil) refused: %s", reason);
    releaseScriptHandler(handler);
}

void CCNotificationCenter::unregisterScriptObserver(CCObject* target, const char* name)
{
    CCNotificationObserver* observer = m_observers.find(target, name);
    if (!observer)
        return;
    // Removed from the index first; the release may leave destruction to a post's snapshot that
    // still holds it.
    m_observers.remove(observer);
    observer->release();
}

int CCNotificationCenter::removeAllObservers(CCObject* target)
{
    ccNotificationObserverIndex::Observers removed;
    m_observers.removeTarget(target, removed);
    releaseAll(removed);
    // The count of observers removed, 0 when the target had none.
    return static_cast<int>(removed.size());
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object)
{
    if (!name)
        return;
    // Keeps the centre alive even if a receiver purges the shared centre mid-post.
    retain(); // a receiver may purge this centre
    deliverToSnapshot(name, object);
    release();
}

void CCNotificationCenter::deliverToSnapshot(const char* name, CCObject* object)
{
    // Receivers may add or remove observers: deliver to the set as it was at the post.
    Snapshot snapshot;
    for (CCNotificationObserver* observer : m_observers.slots()) {
        // Slots may hold nulls where observers were removed; those are skipped.
        if (observer && sameName(observer->getName(), name))
            snapshot.add(observer);
    }
    for (CCNotificationObserver* observer : snapshot.observers()) {
        // Its target was destroyed by an earlier receiver of this post.
        if (observer->isDetached())
            continue;
        if (!observer->receives(object))
            continue;
        // 0 means a member-callback observer, delivered directly.
        if (observer->getHandler() == 0) {
            observer->deliver(object);
            continue;
        }
        CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine();
        // With no script engine, script observers are skipped without a log line.
        if (!engine)
            continue;
        // The engine asks getObserverHandlerByName which handler to run; answer with this
        // observer's own, so that every script observer of the name gets its own call.
        CCNotificationObserver* outer = m_pDelivering;
        m_pDelivering = observer;
        engine->sendNotificationEvent(this, name);
        // Saved and restored, so a handler that posts again gets its inner observer answered and
        // the outer one is back afterwards.
        m_pDelivering = outer;
    }
}

void CCNotificationCenter::postNotification(const char* name)
{
    postNotification(name, nullptr);
}

unsigned long long CCNotificationCenter::examinedObservers()
{
    // One counter shared by every centre, not per instance.
    return ccNotificationObserverIndex::examined();
}

int CCNotificationCenter::getObserverHandlerByName(const char* name)
{
    if (!name || !*name)
        return -1;
    // During a script delivery this returns the observer being notified; otherwise the first in
    // registration order wins, so two script observers of one name outside a post both report the
    // first's handler.
    if (m_pDelivering && sameName(m_pDelivering->getName(), name))
        return m_pDelivering->getHandler();
    for (CCNotificationObserver* observer : m_observers.slots()) {
        if (observer && sameName(observer->getName(), name))
            return observer->getHandler();
    }
    return -1;
}

} // namespace engine
