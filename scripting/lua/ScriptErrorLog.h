// ScriptErrorLog: run-time errors of script calls that no "__G__TRACKBACK__" took, written to
// the engine's error log so that a failing handler is never silent. Each distinct message is
// written once with its traceback; when it comes again it is counted, and the count is
// written at most once a second of the engine's clock, so a function that fails on every
// frame cannot flood the log.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class ScriptErrorLog
{
  public:
    // `report` is the message with its traceback, written the first time `message` is seen.
    void add(const char* message, const char* report);

  private:
    struct Seen
    {
        int64_t writtenMicros = 0; // when the message or its count was last written
        int repeats = 0;           // arrivals since then
    };
    std::unordered_map<std::string, Seen> m_seen;
};

} // namespace engine
