// The observers of one notification centre: kept in registration order (the order posts
// deliver in) and indexed by target and by (target, name), so that finding, adding and
// removing an observer cost the same however many others there are, and removing a target's
// observers costs only those.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class CCObject;
class CCNotificationObserver;

class ccNotificationObserverIndex
{
  public:
    typedef std::vector<CCNotificationObserver*> Observers;

    // Takes no references: the centre holds the observers.
    CCNotificationObserver* find(CCObject* target, const char* name) const;
    void add(CCNotificationObserver* observer);
    void remove(CCNotificationObserver* observer);
    // Removes every observer of the target, appending them to `removed`.
    void removeTarget(CCObject* target, Observers& removed);
    // Removes every observer, appending them to `removed` in registration order.
    void removeAll(Observers& removed);

    // Registration order; a removed observer leaves a null slot until the next compaction.
    const Observers& slots() const { return m_slots; }

    // Observers looked at, over every index, to find, remove and compact: for tests and
    // benchmarks.
    static unsigned long long examined();

  private:
    struct Key
    {
        const CCObject* target;
        std::string_view name; // the observer's own copy
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    struct KeyEqual
    {
        bool operator()(const Key& a, const Key& b) const;
    };

    static Key keyOf(CCNotificationObserver* observer);
    void clearSlot(CCNotificationObserver* observer);
    void compactIfSparse();

    Observers m_slots;
    size_t m_emptySlots = 0;
    std::unordered_map<const CCObject*, Observers> m_byTarget;
    std::unordered_map<Key, CCNotificationObserver*, KeyHash, KeyEqual> m_byKey;
};

} // namespace engine
