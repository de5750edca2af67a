// Lines written once and their repeats counted (see ccRepeatedLines.h).
#include "engine/base/ccRepeatedLines.h"

namespace engine {

namespace {
constexpr int64_t kRepeatIntervalMicros = 1000000;
// Lines that carry changing values would otherwise grow the table without end: when it is
// full its counts are written and it starts again, and those lines are written once more.
constexpr size_t kMaxLines = 256;

// A clock set back (a manual clock started again) counts as due rather than never.
bool isDue(int64_t writtenMicros, int64_t nowMicros)
{
    return nowMicros - writtenMicros >= kRepeatIntervalMicros || nowMicros < writtenMicros;
}
} // namespace

bool ccRepeatedLines::add(const std::string& key, int64_t nowMicros)
{
    auto found = m_seen.find(key);
    if (found == m_seen.end()) {
        if (m_seen.size() >= kMaxLines)
            writeAll();
        m_order.push_back(&*m_seen.emplace(key, Seen{nowMicros, 0}).first);
        return true;
    }
    Seen& seen = found->second;
    if (seen.repeats++ == 0)
        ++m_counted;
    if (isDue(seen.writtenMicros, nowMicros))
        writeCount(*found, nowMicros);
    return false;
}

void ccRepeatedLines::writeDue(int64_t nowMicros)
{
    if (m_counted == 0)
        return;
    for (Entry* entry : m_order)
        if (entry->second.repeats > 0 && isDue(entry->second.writtenMicros, nowMicros))
            writeCount(*entry, nowMicros);
}

void ccRepeatedLines::writeAll()
{
    for (Entry* entry : m_order)
        if (entry->second.repeats > 0)
            m_writeCount(entry->first, entry->second.repeats);
    m_seen.clear();
    m_order.clear();
    m_counted = 0;
}

void ccRepeatedLines::writeCount(Entry& entry, int64_t nowMicros)
{
    m_writeCount(entry.first, entry.second.repeats);
    entry.second = Seen{nowMicros, 0};
    --m_counted;
}

} // namespace engine
