// The notification centre and its observers.
#include "engine/base/CCNotificationCenter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

namespace {

CCNotificationCenter* s_sharedCenter = nullptr;
unsigned long long s_examinedObservers = 0;

// Every centre alive, so that a destroyed target can leave all of them.
std::vector<CCNotificationCenter*>& liveCenters()
{
    static std::vector<CCNotificationCenter*> centers;
    return centers;
}

char* copyText(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

bool sameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

} // namespace

// ---- CCNotificationObserver ----

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO callback, const char* name,
                                               CCObject* object)
    : m_pTarget(target), m_pfnSelector(callback), m_pName(copyText(name)), m_pObject(object)
{
}

CCNotificationObserver::~CCNotificationObserver()
{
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
    if (!m_pTarget || !m_pfnSelector)
        return;
    (m_pTarget->*m_pfnSelector)(object ? object : m_pObject);
}

// ---- CCNotificationCenter ----

CCNotificationCenter::CCNotificationCenter() : m_pObservers(CCArray::createWithCapacity(3))
{
    m_pObservers->retain();
    liveCenters().push_back(this);
}

CCNotificationCenter::~CCNotificationCenter()
{
    auto& centers = liveCenters();
    centers.erase(std::remove(centers.begin(), centers.end(), this), centers.end());
    if (s_sharedCenter == this) // released by someone else than purgeNotificationCenter
        s_sharedCenter = nullptr;
    m_pObservers->release();
}

void CCNotificationCenter::forgetTarget(CCObject* target)
{
    if (!target)
        return;
    // Removing observers never destroys a centre: the list stays as it is.
    for (CCNotificationCenter* center : liveCenters()) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(center->m_pObservers, object)
        {
            auto* observer = static_cast<CCNotificationObserver*>(object);
            ++s_examinedObservers;
            if (observer->getTarget() == target)
                observer->detach();
        }
        center->removeAllObservers(target);
    }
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
    s_sharedCenter->release();
    s_sharedCenter = nullptr;
}

bool CCNotificationCenter::hasObserver(CCObject* target, const char* name)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pObservers, object)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(object);
        ++s_examinedObservers;
        if (sameName(observer->getName(), name) && observer->getTarget() == target)
            return true;
    }
    return false;
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO callback, const char* name, CCObject* object)
{
    if (!name || hasObserver(target, name))
        return;
    CCNotificationObserver* observer = new CCNotificationObserver(target, callback, name, object);
    m_pObservers->addObject(observer);
    observer->release();
}

void CCNotificationCenter::registerScriptObserver(CCObject* target, int handler, const char* name)
{
    if (!name || hasObserver(target, name))
        return;
    CCNotificationObserver* observer = new CCNotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    m_pObservers->addObject(observer);
    observer->release();
}

void CCNotificationCenter::unregisterScriptObserver(CCObject* target, const char* name)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pObservers, object)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(object);
        ++s_examinedObservers;
        if (sameName(observer->getName(), name) && observer->getTarget() == target) {
            m_pObservers->removeObject(observer);
            return;
        }
    }
}

int CCNotificationCenter::removeAllObservers(CCObject* target)
{
    // In place, with no temporary list: this runs inside destructions (forgetTarget), where an
    // autoreleased temporary would be one more object for the pool being drained.
    int removed = 0;
    ccObjectList* list = m_pObservers->data;
    for (unsigned int i = list->count; i-- > 0;) {
        if (i >= list->count) // a removal's destructor shortened the list
            continue;
        ++s_examinedObservers;
        if (static_cast<CCNotificationObserver*>(list->slots[i])->getTarget() != target)
            continue;
        m_pObservers->removeObjectAtIndex(i);
        ++removed;
    }
    return removed;
}

void CCNotificationCenter::postNotification(const char* name, CCObject* object)
{
    if (!name)
        return;
    // Receivers may add or remove observers: deliver to the set as it was at the post.
    CCArray* snapshot = CCArray::createWithCapacity(m_pObservers->count());
    snapshot->addObjectsFromArray(m_pObservers);
    CCObject* element = nullptr;
    CCARRAY_FOREACH(snapshot, element)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(element);
        if (!sameName(observer->getName(), name))
            continue;
        // Its target was destroyed by an earlier receiver of this post.
        if (observer->isDetached())
            continue;
        if (observer->getObject() != object && observer->getObject() && object)
            continue;
        if (observer->getHandler() == 0) {
            observer->deliver(object);
            continue;
        }
        CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine();
        if (!engine)
            continue;
        // The engine asks getObserverHandlerByName which handler to run; answer with this
        // observer's own, so that every script observer of the name gets its own call.
        CCNotificationObserver* outer = m_pDelivering;
        m_pDelivering = observer;
        engine->sendNotificationEvent(this, name);
        m_pDelivering = outer;
    }
}

void CCNotificationCenter::postNotification(const char* name)
{
    postNotification(name, nullptr);
}

unsigned long long CCNotificationCenter::examinedObservers()
{
    return s_examinedObservers;
}

int CCNotificationCenter::getObserverHandlerByName(const char* name)
{
    if (!name || !*name)
        return -1;
    if (m_pDelivering && sameName(m_pDelivering->getName(), name))
        return m_pDelivering->getHandler();
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pObservers, object)
    {
        CCNotificationObserver* observer = static_cast<CCNotificationObserver*>(object);
        if (sameName(observer->getName(), name))
            return observer->getHandler();
    }
    return -1;
}

} // namespace engine
