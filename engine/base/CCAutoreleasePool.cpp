// Autorelease pools and the process-wide pool stack.
#include "engine/base/CCAutoreleasePool.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"

namespace engine {

namespace {
unsigned long long s_searchedEntries = 0;
unsigned long long s_autoreleasedInDestructions = 0;
} // namespace

CCAutoreleasePool::CCAutoreleasePool() : m_pManagedObjectArray(new CCArray()) {}

CCAutoreleasePool::~CCAutoreleasePool()
{
    delete m_pManagedObjectArray;
}

void CCAutoreleasePool::addObject(CCObject* object)
{
    m_pManagedObjectArray->addObject(object);
    ++object->m_uAutoReleaseCount;
    object->release();
}

void CCAutoreleasePool::removeObject(CCObject* object)
{
    // Each removal takes one of the object's listings; an object listed in several pools
    // keeps the count of the listings that remain elsewhere.
    ccObjectList* list = m_pManagedObjectArray->data;
    while (object->m_uAutoReleaseCount > 0) {
        unsigned int index = ccObjectListIndexOf(list, object);
        s_searchedEntries += index == UINT_MAX ? list->count : index + 1;
        if (index == UINT_MAX)
            break;
        ccObjectListRemoveAt(list, index, false);
        --object->m_uAutoReleaseCount;
    }
}

void CCAutoreleasePool::clear()
{
    // Each entry loses its listing as it is taken, just before its reference goes. So does an
    // object autoreleased while the clear runs (a destructor's temporary), which lands behind
    // the entry being released and is taken next: none is destroyed still counted as listed,
    // which would have its destruction search the whole rest of the pool for it.
    const bool outerClear = m_bClearing;
    m_bClearing = true;
    ccObjectList* list = m_pManagedObjectArray->data;
    while (list->count > 0) {
        CCObject* object = list->slots[--list->count];
        if (!object)
            continue;
        --object->m_uAutoReleaseCount;
        object->releaseFromPool();
    }
    // Also inside another destruction (the director's, the pool stack's), what the pool let go
    // is gone when it returns, as its owners expect before they pop or purge the pools.
    ccFinishPendingDestructions();
    m_bClearing = outerClear;
}

unsigned int CCAutoreleasePool::count() const
{
    return m_pManagedObjectArray->count();
}

bool CCAutoreleasePool::contains(CCObject* object) const
{
    return m_pManagedObjectArray->containsObject(object);
}

namespace {
CCAutoreleasePoolStack* s_pPoolStack = nullptr;
} // namespace

CCAutoreleasePoolStack::CCAutoreleasePoolStack() : m_pReleasePoolStack(new CCArray()), m_pCurReleasePool(nullptr) {}

CCAutoreleasePoolStack::~CCAutoreleasePoolStack()
{
    clearAll();
    m_pCurReleasePool = nullptr;
    // Normally only the bottom pool is left; any others go too, top first.
    while (m_pReleasePoolStack->count() > 0) {
        m_pReleasePoolStack->removeLastObject(true);
    }
    delete m_pReleasePoolStack;
}

CCAutoreleasePoolStack* CCAutoreleasePoolStack::sharedPoolStack()
{
    if (!s_pPoolStack)
        s_pPoolStack = new CCAutoreleasePoolStack();
    return s_pPoolStack;
}

void CCAutoreleasePoolStack::purgePoolStack()
{
    if (!s_pPoolStack)
        return;
    delete s_pPoolStack;
    s_pPoolStack = nullptr;
}

void CCAutoreleasePoolStack::push()
{
    CCAutoreleasePool* pool = new CCAutoreleasePool();
    m_pCurReleasePool = pool;
    m_pReleasePoolStack->addObject(pool);
    pool->release();
}

void CCAutoreleasePoolStack::pop()
{
    if (!m_pCurReleasePool)
        return;
    if (m_pCurReleasePool->isClearing()) {
        CCLogError("AutoreleasePool: pop refused: the pool is being cleared");
        return;
    }
    unsigned int pools = m_pReleasePoolStack->count();
    m_pCurReleasePool->clear();
    if (pools >= 2) {
        m_pReleasePoolStack->removeObjectAtIndex(pools - 1, true);
        m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(pools - 2));
    }
}

void CCAutoreleasePoolStack::addObject(CCObject* object)
{
    if (ccDestructionUnderWay())
        ++s_autoreleasedInDestructions;
    if (!m_pCurReleasePool)
        push();
    m_pCurReleasePool->addObject(object);
}

void CCAutoreleasePoolStack::removeObject(CCObject* object)
{
    // The current pool first, then older pools, so an object deleted directly while listed
    // below the current pool is never reached by a later clear.
    ccObjectList* pools = m_pReleasePoolStack->data;
    for (unsigned int i = pools->count; i-- > 0;) {
        auto* pool = static_cast<CCAutoreleasePool*>(pools->slots[i]);
        if (!pool)
            break;
        pool->removeObject(object);
    }
}

void CCAutoreleasePoolStack::clearAll()
{
    ccObjectList* pools = m_pReleasePoolStack->data;
    for (unsigned int i = 0; i < pools->count; ++i) {
        auto* pool = static_cast<CCAutoreleasePool*>(pools->slots[i]);
        if (!pool)
            break;
        pool->clear();
    }
}

unsigned long long CCAutoreleasePoolStack::searchedEntries() const
{
    return s_searchedEntries;
}

unsigned long long CCAutoreleasePoolStack::autoreleasedInDestructions() const
{
    return s_autoreleasedInDestructions;
}

unsigned int CCAutoreleasePoolStack::poolCount() const
{
    return m_pReleasePoolStack->count();
}

} // namespace engine
