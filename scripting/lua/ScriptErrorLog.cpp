// Script errors without a handler, written once each with their repeats counted (see ScriptErrorLog.h).
#include "scripting/lua/ScriptErrorLog.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccCountedNoun.h"
#include "host/Clock.h"

namespace engine {

namespace {
void writeRepeats(const std::string& message, unsigned long long repeats)
{
    CCLogScriptError("[LUA ERROR] %llu more %s: %s", repeats, ccCountedNoun(repeats, "time", "times"), message.c_str());
}
} // namespace

ScriptErrorLog::ScriptErrorLog() : m_messages(writeRepeats) {}

ScriptErrorLog::~ScriptErrorLog()
{
    m_messages.writeAll();
}

void ScriptErrorLog::add(const char* message, const char* report)
{
    if (m_messages.add(message, host::Clock::nowMicros()))
        CCLogScriptError("[LUA ERROR] %s", report ? report : message);
}

} // namespace engine
