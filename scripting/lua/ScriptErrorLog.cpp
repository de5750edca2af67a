// Script errors without a handler, written once each with their repeats counted (see ScriptErrorLog.h).
#include "scripting/lua/ScriptErrorLog.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccCountedNoun.h"
#include "host/Clock.h"

namespace engine {

namespace {
constexpr int64_t kRepeatIntervalMicros = 1000000;
// Messages that carry changing values would otherwise grow the table without end; when it is
// full it starts again (after writing the counts it held), and those messages are written
// once more.
constexpr size_t kMaxMessages = 256;

void writeRepeats(const char* message, int repeats)
{
    CCLogError("[LUA ERROR] %d more %s: %s", repeats, ccCountedNoun(repeats, "time", "times"), message);
}
} // namespace

ScriptErrorLog::~ScriptErrorLog()
{
    writePendingRepeats();
}

void ScriptErrorLog::writePendingRepeats()
{
    for (const auto& [message, seen] : m_seen)
        if (seen.repeats > 0)
            writeRepeats(message.c_str(), seen.repeats);
}

void ScriptErrorLog::add(const char* message, const char* report)
{
    const int64_t now = host::Clock::nowMicros();
    auto found = m_seen.find(message);
    if (found == m_seen.end()) {
        if (m_seen.size() >= kMaxMessages) {
            writePendingRepeats();
            m_seen.clear();
        }
        m_seen.emplace(message, Seen{now, 0});
        CCLogError("[LUA ERROR] %s", report ? report : message);
        return;
    }
    Seen& seen = found->second;
    ++seen.repeats;
    // A clock set back (a manual clock started again) counts as due rather than never.
    if (now - seen.writtenMicros < kRepeatIntervalMicros && now >= seen.writtenMicros)
        return;
    writeRepeats(message, seen.repeats);
    seen = Seen{now, 0};
}

} // namespace engine
