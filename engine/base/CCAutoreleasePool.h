// Autorelease pools and the process-wide stack of them. The director pushes one pool at start
// and pops (clears) it after every frame; code that wants objects released earlier pushes a
// pool of its own and pops it.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCArray;

class CCAutoreleasePool : public CCObject
{
  public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    // Takes over the caller's reference: the object is listed once more and released at clear.
    void addObject(CCObject* object);
    // Unlists the object without releasing it (used while the object is being destroyed).
    void removeObject(CCObject* object);
    // Gives back every listed reference, last listed first.
    void clear();

    unsigned int count() const;
    bool contains(CCObject* object) const;
    bool isClearing() const { return m_bClearing; }

  private:
    CCArray* m_pManagedObjectArray;
    bool m_bClearing = false;
};

class CCAutoreleasePoolStack
{
  public:
    static CCAutoreleasePoolStack* sharedPoolStack();
    static void purgePoolStack();

    void push();
    // Clears the current pool; removes it unless it is the bottom pool. Refused (with a log
    // line) while that pool is being cleared: a destructor run by the clear must not free the
    // pool under it, and the clear under way takes everything anyway.
    void pop();
    // Adds to the current pool, pushing a first pool when there is none.
    void addObject(CCObject* object);
    // Unlists an object that is being destroyed from the pools that list it.
    void removeObject(CCObject* object);
    void clearAll();

    CCAutoreleasePool* getCurrentPool() const { return m_pCurReleasePool; }
    unsigned int poolCount() const;

    // Work counters, for tests and benchmarks. Pool entries looked at to unlist objects that
    // were destroyed while listed: only an object released more often than it was retained
    // should cost any. Objects autoreleased while a destruction was under way: the engine's
    // own destruction paths make no such temporaries (a script handler run by one may).
    unsigned long long searchedEntries() const;
    unsigned long long autoreleasedInDestructions() const;

  private:
    CCAutoreleasePoolStack();
    ~CCAutoreleasePoolStack();
    CCAutoreleasePoolStack(const CCAutoreleasePoolStack&) = delete;
    CCAutoreleasePoolStack& operator=(const CCAutoreleasePoolStack&) = delete;

    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;
};

} // namespace engine
