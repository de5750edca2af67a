// The notification centre's observer index.
#include "engine/base/ccNotificationObserverIndex.h"

#include <functional>

#include "engine/base/CCNotificationCenter.h"

namespace engine {

namespace {
unsigned long long s_examined = 0;
} // namespace

size_t ccNotificationObserverIndex::KeyHash::operator()(const Key& key) const
{
    // Mixes the target pointer's hash with the hash of the name's text, so equal names held in
    // different buffers land in the same bucket for the same target.
    return std::hash<const void*>()(key.target) * 31 + std::hash<std::string_view>()(key.name);
}

bool ccNotificationObserverIndex::KeyEqual::operator()(const Key& a, const Key& b) const
{
    // Each key comparison counts as one observer looked at; this is how finds and erases add to
    // examined().
    ++s_examined;
    return a.target == b.target && a.name == b.name;
}

ccNotificationObserverIndex::Key ccNotificationObserverIndex::keyOf(CCNotificationObserver* observer)
{
    return {observer->m_pTargetKey, observer->getName()};
}

CCNotificationObserver* ccNotificationObserverIndex::find(CCObject* target, const char* name) const
{
    // A null name matches no observer and is never turned into a string_view.
    if (!name)
        return nullptr;
    const auto found = m_byKey.find({target, name});
    return found == m_byKey.end() ? nullptr : found->second;
}

void ccNotificationObserverIndex::add(CCNotificationObserver* observer)
{
    // The observer keeps its own slot index, so clearSlot can null that slot directly instead of
    // searching the list.
    observer->m_uSlot = m_slots.size();
    m_slots.push_back(observer);
    Observers& ofTarget = m_byTarget[observer->m_pTargetKey];
    observer->m_uTargetSlot = ofTarget.size();
    ofTarget.push_back(observer);
    m_byKey.emplace(keyOf(observer), observer);
}

void ccNotificationObserverIndex::remove(CCNotificationObserver* observer)
{
    m_byKey.erase(keyOf(observer));
    const auto found = m_byTarget.find(observer->m_pTargetKey);
    // The observer must be in the index, because its target's list is used without checking the
    // lookup.
    Observers& ofTarget = found->second;
    // The target's own list has no order to keep: the last one takes the removed one's place.
    CCNotificationObserver* last = ofTarget.back();
    // With [a, b, c] and a removed, c takes slot 0 and the list becomes [c, b]; when the last one
    // is removed, it is written over itself and then popped.
    last->m_uTargetSlot = observer->m_uTargetSlot;
    ofTarget[last->m_uTargetSlot] = last;
    ofTarget.pop_back();
    if (ofTarget.empty())
        m_byTarget.erase(found);
    clearSlot(observer);
    compactIfSparse();
}

void ccNotificationObserverIndex::removeTarget(CCObject* target, Observers& removed)
{
    const auto found = m_byTarget.find(target);
    if (found == m_byTarget.end())
        return;
    // Observers come out in the target list's order, which swap removals can make differ from
    // registration order.
    for (CCNotificationObserver* observer : found->second) {
        m_byKey.erase(keyOf(observer));
        clearSlot(observer);
        removed.push_back(observer);
    }
    m_byTarget.erase(found);
    compactIfSparse();
}

void ccNotificationObserverIndex::removeAll(Observers& removed)
{
    // Null slots belong to removed observers that are waiting for compaction.
    for (CCNotificationObserver* observer : m_slots) {
        if (observer)
            removed.push_back(observer);
    }
    m_slots.clear();
    m_emptySlots = 0;
    m_byTarget.clear();
    m_byKey.clear();
}

void ccNotificationObserverIndex::clearSlot(CCNotificationObserver* observer)
{
    ++s_examined;
    m_slots[observer->m_uSlot] = nullptr;
    ++m_emptySlots;
}

void ccNotificationObserverIndex::compactIfSparse()
{
    // Only once more than half the slots are empty: each walk is paid for by the removals
    // since the one before, and a removal never shifts the list.
    if (m_emptySlots * 2 <= m_slots.size())
        return;
    // With 10 slots, 6 empty gives 12 > 10, and the list compacts to 4 slots in the same order;
    // with 5 empty, the test above returns. Each kept observer's stored slot is renumbered.
    s_examined += m_slots.size();
    size_t kept = 0;
    for (CCNotificationObserver* observer : m_slots) {
        if (!observer)
            continue;
        observer->m_uSlot = kept;
        m_slots[kept++] = observer;
    }
    m_slots.resize(kept);
    m_emptySlots = 0;
}

unsigned long long ccNotificationObserverIndex::examined()
{
    return s_examined;
}

} // namespace engine
